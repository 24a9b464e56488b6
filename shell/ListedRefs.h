#ifndef LISTED_REFS_H
#define LISTED_REFS_H

#include <stddef.h>

#include <unordered_set>

struct entry_ref;

// The references of a list's entries, so that a duplicate is found without a search of the
// list. It holds the entries' own references, compared by what they refer to; an entry
// leaves it before its reference changes or goes.
class ListedRefs
{
public:
	bool Contains(const entry_ref& ref) const;
	void Add(const entry_ref* ref);
	void Remove(const entry_ref* ref);
	void Clear();

private:
	struct Hash
	{
		size_t operator()(const entry_ref* ref) const noexcept;
	};
	struct Equal
	{
		bool operator()(const entry_ref* a, const entry_ref* b) const noexcept;
	};

	std::unordered_set<const entry_ref*, Hash, Equal> fRefs;
};

#endif // LISTED_REFS_H
