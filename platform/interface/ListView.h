#ifndef _LIST_VIEW_H
#define _LIST_VIEW_H

#include <Invoker.h>
#include <View.h>

#include <deque>
#include <vector>

class BListItem;

// A column of rows with a single or multiple selection. The selection is one flag per
// row plus a count, so selecting or clearing a whole list of any length is one pass, and
// every change, by code or by the user, sends the selection message once.
class BListView : public BView, public BInvoker
{
public:
	BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
	          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	          uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	// A deep archive brings back the items, which are the caller's to delete as ever, and
	// the selected rows.
	BListView(BMessage* archive);
	virtual ~BListView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	// Hooks.
	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void FrameResized(float newWidth, float newHeight) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;
	virtual void MakeFocus(bool focus = true) override;
	// Runs after every change of the selection, before the selection message is sent.
	virtual void SelectionChanged();

	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL) override;

	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 index);
	virtual bool AddList(BList* newItems);
	virtual bool AddList(BList* newItems, int32 index);
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 index);
	virtual bool RemoveItems(int32 index, int32 count);
	void MakeEmpty();
	bool ReplaceItem(int32 index, BListItem* item);
	bool SwapItems(int32 a, int32 b);
	bool MoveItem(int32 from, int32 to);

	BListItem* ItemAt(int32 index) const;
	BListItem* FirstItem() const;
	BListItem* LastItem() const;
	int32 IndexOf(const BListItem* item) const;
	// The row under a point in the view's coordinates, or -1.
	int32 IndexOf(BPoint point) const;
	bool HasItem(const BListItem* item) const;
	int32 CountItems() const;
	bool IsEmpty() const;

	virtual void SetSelectionMessage(BMessage* message); // takes ownership
	BMessage* SelectionMessage() const;
	uint32 SelectionCommand() const;
	virtual void SetInvocationMessage(BMessage* message);
	BMessage* InvocationMessage() const;
	uint32 InvocationCommand() const;

	virtual void SetListType(list_view_type type);
	list_view_type ListType() const;

	void Select(int32 index, bool extend = false);
	void Select(int32 from, int32 to, bool extend = false);
	void Deselect(int32 index);
	void DeselectAll();
	void DeselectExcept(int32 from, int32 to);
	bool IsItemSelected(int32 index) const;
	// The list index of the index-th selected row, or -1 past the last one.
	int32 CurrentSelection(int32 index = 0) const;
	int32 CountSelected() const;

	void SortItems(int (*compare)(const void*, const void*));

	BRect ItemFrame(int32 index);
	void InvalidateItem(int32 index);
	void ScrollToSelection();

	virtual void GetPreferredSize(float* width, float* height) override;

	// For the display (no BeOS counterpart): a number that grows whenever rows are added,
	// removed, moved, sorted or invalidated, but not when only the selection changes.
	uint32 _ItemsChangeCount() const;
	// For the display: a number that grows whenever the selection changes.
	uint32 _SelectionChangeCount() const;
	// For the display, which alone calls it: the rows added, moved or invalidated since the
	// last call (from > to when none), so a sync copies only those.
	void _TakeChangedRows(int32* from, int32* to);
	// The selected items in list order, copied in one pass (no BeOS counterpart).
	void _GetSelectedItems(std::vector<BListItem*>* items) const;

protected:
	virtual void _ApplyInput(BMessage* input) override;
	void _SendSelectionMessage();
	// The same items in another order, as a sort leaves them.
	void _Reorder(const std::vector<BListItem*>& items);

private:
	void _InstantiateItems(BMessage* archive);
	void _SelectRows(const int32* rows, int32 count, bool extend);
	bool _SetFlag(int32 index, bool selected);
	bool _ClearAll();
	bool _ClearOutside(int32 from, int32 to);
	void _SelectionDidChange();
	void _UpdateItem(BListItem* item);
	void _ItemsChanged(int32 firstChanged);
	float _Top(int32 index) const;
	void _BuildTops(int32 upTo) const;
	void _BuildSelection() const;
	bool _IsValid(int32 index) const;

	std::deque<BListItem*> fItems;
	int32 fSelectedCount;
	list_view_type fListType;
	BMessage* fSelectionMessage;
	uint32 fItemsChangeCount;
	uint32 fSelectionChangeCount;
	int32 fChangedFrom;
	int32 fChangedTo;

	// Filled on demand: the top of each row (the first fTopsValid are right), and the
	// selected rows in order.
	mutable std::vector<float> fTops;
	mutable int32 fTopsValid;
	// The first rows all as high as row 0: their tops need no table.
	mutable int32 fSameHeightRows;
	mutable std::vector<int32> fSelection;
	mutable bool fSelectionValid;
};

#endif // _LIST_VIEW_H
