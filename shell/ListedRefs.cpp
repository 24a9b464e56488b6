#include "shell/ListedRefs.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include <Entry.h>

static const entry_ref sGone;
static const size_t kFirstSlots = 64;
// Old slots moved over with each addition or removal while the table grows.
static const size_t kMovesPerChange = 8;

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

ListedRefs::ListedRefs() : fMoved(0), fCount(0), fGone(0)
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
	if (!fSlots.empty() && holds_entry(fSlots[_Slot(fSlots, ref)]))
		return true;
	return _OldSlot(ref) != SIZE_MAX;
}

void
ListedRefs::Add(const entry_ref* ref)
{
	_MoveOver(false);
	if (_OldSlot(*ref) != SIZE_MAX)
		return;
	if ((fCount + fGone + 1) * 5 > fSlots.size() * 4)
		_Grow();
	size_t slot = _Slot(fSlots, *ref);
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
	_MoveOver(false);
	if (!fSlots.empty()) {
		size_t slot = _Slot(fSlots, *ref);
		if (holds_entry(fSlots[slot])) {
			fSlots[slot] = &sGone;
			fCount--;
			fGone++;
			return;
		}
	}
	size_t slot = _OldSlot(*ref);
	if (slot != SIZE_MAX) {
		fOld[slot] = &sGone;
		fCount--;
	}
}

void
ListedRefs::Clear()
{
	std::vector<const entry_ref*>().swap(fSlots);
	std::vector<const entry_ref*>().swap(fOld);
	fMoved = 0;
	fCount = 0;
	fGone = 0;
}

size_t
ListedRefs::_Slot(const std::vector<const entry_ref*>& slots, const entry_ref& ref)
{
	size_t mask = slots.size() - 1;
	size_t slot = hash_of(ref) & mask;
	size_t free = SIZE_MAX;
	for (;; slot = (slot + 1) & mask) {
		const entry_ref* held = slots[slot];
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

// The slots before fMoved are moved: a search passes over them as over held slots, so that
// an entry not yet moved is found past its home slot as before.
size_t
ListedRefs::_OldSlot(const entry_ref& ref) const
{
	if (fOld.empty())
		return SIZE_MAX;
	size_t mask = fOld.size() - 1;
	size_t slot = std::max(hash_of(ref) & mask, fMoved);
	for (size_t left = fOld.size() - fMoved; left > 0; left--) {
		const entry_ref* held = fOld[slot];
		if (held == NULL)
			return SIZE_MAX;
		if (held != &sGone && *held == ref)
			return slot;
		slot = std::max((slot + 1) & mask, fMoved);
	}
	return SIZE_MAX;
}

// Doubles while the entries alone fill more than half of the new table; the entries move
// over later, and gone slots are dropped on the way.
void
ListedRefs::_Grow()
{
	_MoveOver(true);
	size_t size = kFirstSlots;
	while (size < 2 * (fCount + 1))
		size *= 2;
	fOld.assign(size, NULL);
	fOld.swap(fSlots);
	fMoved = 0;
	fGone = 0;
}

void
ListedRefs::_MoveOver(bool all)
{
	if (fOld.empty())
		return;
	// Enough that the old table is empty long before the new one fills.
	size_t end = all ? fOld.size() : std::min(fOld.size(), fMoved + kMovesPerChange);
	for (; fMoved < end; fMoved++) {
		const entry_ref* ref = fOld[fMoved];
		if (!holds_entry(ref))
			continue;
		size_t slot = _Slot(fSlots, *ref);
		if (fSlots[slot] == &sGone)
			fGone--;
		fSlots[slot] = ref;
	}
	if (fMoved == fOld.size()) {
		std::vector<const entry_ref*>().swap(fOld);
		fMoved = 0;
	}
}
