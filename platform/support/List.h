/*
 * Declares an array-backed list of raw pointers that callers index, search, sort and edit in
 * place; a copied list shares the items with its source.
 */
#ifndef _LIST_H
#define _LIST_H

#include <SupportDefs.h>

// An ordered list of pointers; it never owns or deletes its items.
class BList
{
public:
	BList(int32 blockSize = 20);
	BList(const BList& other);
	virtual ~BList();

	BList& operator=(const BList& other);

	bool AddItem(void* item);
	bool AddItem(void* item, int32 index);
	bool AddList(const BList* list);
	bool RemoveItem(void* item);
	void* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count);
	bool ReplaceItem(int32 index, void* item);
	void MakeEmpty();

	void SortItems(int (*compare)(const void*, const void*));
	bool SwapItems(int32 indexA, int32 indexB);

	void* ItemAt(int32 index) const;
	void* FirstItem() const;
	void* LastItem() const;
	// The raw array, null until the first reservation; an add that grows the list may move it.
	void* Items() const;
	bool HasItem(void* item) const;
	int32 IndexOf(void* item) const;
	int32 CountItems() const;
	bool IsEmpty() const;

private:
	bool _Reserve(int32 count);

	void** fItems;
	int32 fCount;
	int32 fCapacity;
	// The step of growth; the constructor raises values below 1 to 1, because _Reserve divides by
	// it.
	int32 fBlockSize;
};

#endif // _LIST_H
