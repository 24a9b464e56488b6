#ifndef LISTED_REFS_H
#define LISTED_REFS_H

#include <stddef.h>

#include <vector>

struct entry_ref;

// The references of a list's entries, so that a duplicate is found without a search of the
// list. It holds the entries' own references, compared by what they refer to; an entry
// leaves it before its reference changes or goes. One open table of pointers (8 bytes a
// slot, at most four fifths full) rather than a node per entry: lists run to 100,000 rows.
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
	size_t _Slot(const entry_ref& ref) const;
	void _Grow();

	// A slot is empty (NULL), gone (a removed entry's, kept so searches run past it) or
	// holds an entry's reference.
	std::vector<const entry_ref*> fSlots;
	size_t fCount;
	size_t fGone;
};

#endif // LISTED_REFS_H
