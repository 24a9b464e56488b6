#ifndef LISTED_REFS_H
#define LISTED_REFS_H

#include <stddef.h>

#include <vector>

struct entry_ref;

// The references of a list's entries, so that a duplicate is found without a search of the
// list. It holds the entries' own references, compared by what they refer to; an entry
// leaves it before its reference changes or goes. One open table of pointers (8 bytes a
// slot, at most four fifths full) rather than a node per entry: lists run to 1,000,000 rows.
// The table grows a little at a time: the old table's entries move over a few with each
// addition or removal, so that no one addition holds the window for a whole list.
class ListedRefs
{
public:
	ListedRefs();

	bool Contains(const entry_ref& ref) const;
	void Add(const entry_ref* ref);
	void Remove(const entry_ref* ref);
	void Clear();

private:
	// The slot holding a reference equal to ref, else the first free one (empty or gone)
	// where it would go.
	static size_t _Slot(const std::vector<const entry_ref*>& slots, const entry_ref& ref);
	size_t _OldSlot(const entry_ref& ref) const;
	void _Grow();
	// Moves the next few entries of the old table over, all of them when all is true.
	void _MoveOver(bool all);

	// A slot is empty (NULL), gone (a removed entry's, kept so searches run past it) or
	// holds an entry's reference.
	std::vector<const entry_ref*> fSlots;
	// The table before the last growth; its slots before fMoved are moved.
	std::vector<const entry_ref*> fOld;
	size_t fMoved;
	// The entries of both tables; the gone slots of fSlots alone.
	size_t fCount;
	size_t fGone;
};

#endif // LISTED_REFS_H
