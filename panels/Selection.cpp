#include "panels/Selection.h"

Selection::Selection(std::vector<EntryRefItem*>&& entries) : fEntries(std::move(entries))
{
}

const std::shared_ptr<const Selection>&
Selection::Empty()
{
	static const std::shared_ptr<const Selection> sEmpty =
	    std::make_shared<const Selection>(std::vector<EntryRefItem*>());
	return sEmpty;
}

EntryRefItem*
Selection::EntryAt(int32 index) const
{
	if (index < 0 || index >= CountEntries())
		return NULL;
	return fEntries[size_t(index)];
}
