#include "shell/ListedRefs.h"

#include <functional>
#include <string_view>

#include <Entry.h>

static const entry_ref sGone;
static const size_t kFirstSlots = 64;

static const char*
name_of(const entry_ref* ref)
{
	return ref->name != NULL ? ref->name : "";
}

static size_t
hash_of(const entry_ref& ref)
{
	size_t hash = std::hash<dev_t>()(ref.device) * 31 + std::hash<ino_t>()(ref.directory);
	return hash * 31 + std::hash<std::string_view>()(name_of(&ref));
}

ListedRefs::ListedRefs() : fCount(0), fGone(0)
{
}

static bool
holds_entry(const entry_ref* slot)
{
	return slot != NULL && slot != &sGone;
}

bool
ListedRefs::Contains(const entry_ref& ref) const
{
	return !fSlots.empty() && holds_entry(fSlots[_Slot(ref)]);
}

void
ListedRefs::Add(const entry_ref* ref)
{
	if ((fCount + fGone + 1) * 5 > fSlots.size() * 4)
		_Grow();
	size_t slot = _Slot(*ref);
	if (holds_entry(fSlots[slot]))
		return;
	if (fSlots[slot] == &sGone)
		fGone--;
	fSlots[slot] = ref;
	fCount++;
}

void
ListedRefs::Remove(const entry_ref* ref)
{
	if (fSlots.empty())
		return;
	size_t slot = _Slot(*ref);
	if (!holds_entry(fSlots[slot]))
		return;
	fSlots[slot] = &sGone;
	fCount--;
	fGone++;
}

void
ListedRefs::Clear()
{
	std::vector<const entry_ref*>().swap(fSlots);
	fCount = 0;
	fGone = 0;
}

size_t
ListedRefs::_Slot(const entry_ref& ref) const
{
	size_t mask = fSlots.size() - 1;
	size_t slot = hash_of(ref) & mask;
	size_t free = SIZE_MAX;
	for (;; slot = (slot + 1) & mask) {
		const entry_ref* held = fSlots[slot];
		if (held == NULL)
			return free != SIZE_MAX ? free : slot;
		if (held == &sGone) {
			if (free == SIZE_MAX)
				free = slot;
		} else if (*held == ref) {
			return slot;
		}
	}
}

// Doubles while the entries alone fill more than half of the new table; gone slots are
// dropped on the way.
void
ListedRefs::_Grow()
{
	size_t size = kFirstSlots;
	while (size < 2 * (fCount + 1))
		size *= 2;
	std::vector<const entry_ref*> old(size, NULL);
	old.swap(fSlots);
	fGone = 0;
	for (const entry_ref* ref : old) {
		if (ref != NULL && ref != &sGone)
			fSlots[_Slot(*ref)] = ref;
	}
}
