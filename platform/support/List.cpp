/*
 * Keeps an array of pointers in one malloc block that grows on demand. The methods that add items
 * first ask _Reserve for room and return false when it reports failure; removal shifts the tail
 * down and leaves the block at its size. Index arguments are checked against fCount, so a bad one
 * yields false or a null pointer.
 */
#include <List.h>

#include <stdlib.h>
#include <string.h>

BList::BList(int32 blockSize)
    : fItems(nullptr), fCount(0), fCapacity(0), fBlockSize(blockSize > 0 ? blockSize : 1)
{
}

BList::BList(const BList& other) : BList(other.fBlockSize)
{
	*this = other;
}

BList::~BList()
{
	free(fItems);
}

BList&
BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;
	// Emptied before reserving, so a failed reservation leaves an empty list rather than the old
	// items.
	fCount = 0;
	if (!_Reserve(other.fCount))
		return *this;
	if (other.fCount > 0)
		memcpy(fItems, other.fItems, other.fCount * sizeof(void*));
	fCount = other.fCount;
	return *this;
}

bool
BList::AddItem(void* item)
{
	return AddItem(item, fCount);
}

bool
BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > fCount || !_Reserve(fCount + 1))
		return false;
	// With index equal to fCount nothing moves, and this is a plain append.
	memmove(fItems + index + 1, fItems + index, (fCount - index) * sizeof(void*));
	fItems[index] = item;
	fCount++;
	return true;
}

bool
BList::AddList(const BList* list)
{
	if (list == nullptr || !_Reserve(fCount + list->fCount))
		return false;
	// A list can be added to itself: its pointer is read after _Reserve may have moved the block,
	// and the copy lands behind the old items.
	if (list->fCount > 0)
		memmove(fItems + fCount, list->fItems, list->fCount * sizeof(void*));
	fCount += list->fCount;
	return true;
}

bool
BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}

void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fCount)
		return nullptr;
	void* item = fItems[index];
	RemoveItems(index, 1);
	return item;
}

bool
BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index >= fCount || count < 0)
		return false;
	// A count past the end means the rest: with 5 items, index 3 and count 10 remove 2.
	if (count > fCount - index)
		count = fCount - index;
	memmove(fItems + index, fItems + index + count, (fCount - index - count) * sizeof(void*));
	fCount -= count;
	return true;
}

bool
BList::ReplaceItem(int32 index, void* item)
{
	if (index < 0 || index >= fCount)
		return false;
	fItems[index] = item;
	return true;
}

void
BList::MakeEmpty()
{
	fCount = 0;
}

void
BList::SortItems(int (*compare)(const void*, const void*))
{
	// compare receives pointers to array slots, so it dereferences twice to reach an item.
	if (compare != nullptr && fCount > 1)
		qsort(fItems, fCount, sizeof(void*), compare);
}

bool
BList::SwapItems(int32 indexA, int32 indexB)
{
	if (indexA < 0 || indexA >= fCount || indexB < 0 || indexB >= fCount)
		return false;
	void* item = fItems[indexA];
	fItems[indexA] = fItems[indexB];
	fItems[indexB] = item;
	return true;
}

void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fCount)
		return nullptr;
	return fItems[index];
}

void*
BList::FirstItem() const
{
	return ItemAt(0);
}

void*
BList::LastItem() const
{
	// An empty list passes -1 here, which ItemAt answers with null.
	return ItemAt(fCount - 1);
}

void*
BList::Items() const
{
	return fItems;
}

bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}

int32
BList::IndexOf(void* item) const
{
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}

int32
BList::CountItems() const
{
	return fCount;
}

bool
BList::IsEmpty() const
{
	return fCount == 0;
}

bool
BList::_Reserve(int32 count)
{
	if (count <= fCapacity)
		return true;
	if (count < 0 || count > INT32_MAX - fBlockSize)
		return false;
	// Rounds to a block multiple above count, then at least doubles, so that repeated adding
	// rarely reallocates. With a block size of 20, asking for 41 at capacity 40 gives 60, raised
	// to 80.
	int32 capacity = (count / fBlockSize + 1) * fBlockSize;
	if (capacity < fCapacity * 2 && fCapacity < INT32_MAX / 2)
		capacity = fCapacity * 2;
	void** items = (void**)realloc(fItems, (size_t)capacity * sizeof(void*));
	if (items == nullptr)
		return false;
	// Stored only after success, since a failed realloc leaves the old block in place.
	fItems = items;
	fCapacity = capacity;
	return true;
}
