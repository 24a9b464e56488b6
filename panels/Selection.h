#ifndef SELECTION_H
#define SELECTION_H

#include <SupportDefs.h>

#include <memory>
#include <vector>

class BListItem;
class EntryRefItem;

// The entries selected in the list at one moment, in list order. It never changes once
// made, so that the window makes one per change of the selection and every panel shares
// it: a batch takes it as it stood at Apply, the form reads it a part at a time. It never
// owns the entries.
class Selection
{
public:
	// The items are the list's entries.
	explicit Selection(std::vector<BListItem*>&& entries);

	// The one empty selection, shared.
	static const std::shared_ptr<const Selection>& Empty();

	int32 CountEntries() const { return int32(fEntries.size()); }
	// NULL past the end.
	EntryRefItem* EntryAt(int32 index) const;

private:
	const std::vector<BListItem*> fEntries;
};

#endif // SELECTION_H
