/*
 * Keeps a fixed list of item pointers and hands them out by index.
 */
#include "panels/Selection.h"

#include "shell/EntryRefItem.h"

Selection::Selection(std::vector<BListItem*>&& entries) : fEntries(std::move(entries))
{
}

const std::shared_ptr<const Selection>&
Selection::Empty()
{
	static const std::shared_ptr<const Selection> sEmpty =
	    std::make_shared<const Selection>(std::vector<BListItem*>());
	return sEmpty;
}

EntryRefItem*
Selection::EntryAt(int32 index) const
{
	// With 3 entries, 0 to 2 pass, while -1 and 3 give NULL.
	if (index < 0 || index >= CountEntries())
		return NULL;
	return static_cast<EntryRefItem*>(fEntries[size_t(index)]);
}
