/*
 * Keeps an ordered list of items it does not own, with their selection, row positions and drawing.
 * The selected flags live in the items, and fSelectedCount must match them at all times. The table
 * of selected rows and the table of row tops are caches, marked stale by changes and rebuilt when
 * a query needs them. Changes to the order or number of rows end in _ItemsChanged and changes of
 * selection in _SelectionDidChange; both raise a change counter and redraw the list. The user's
 * row selections arrive through _ApplyInput.
 */
#include "ListView.h"

#include <math.h>

#include <algorithm>
#include <utility>

#include <InputMessages.h>
#include <List.h>
#include <ListItem.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

// Archive and the archive constructor share these names; renaming one would lose that part of
// lists archived before.
static const char* const kListTypeField = "_lv_type";
static const char* const kInvocationField = "_msg";
static const char* const kSelectionField = "_2nd_msg";
static const char* const kItemsField = "_l_items";
static const char* const kSelectedField = "_sel";
// How many rows ahead a pass over the rows' items asks for them.
static const int32 kPrefetchAhead = 16;

// The changed range starts as 0 to INT32_MAX, so the first _TakeChangedRows reports the whole
// list. The selection table starts valid because an empty table fits a count of 0.
BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), fSelectedCount(0), fListType(type),
      fSelectionMessage(NULL), fItemsChangeCount(0), fSelectionChangeCount(0), fChangedFrom(0),
      fChangedTo(INT32_MAX), fTopsValid(0), fSameHeightRows(0), fSelectionValid(true)
{
}

BListView::BListView(BMessage* archive)
    : BView(archive), fSelectedCount(0),
      fListType(list_view_type(archive->GetInt32(kListTypeField, B_SINGLE_SELECTION_LIST))),
      fSelectionMessage(NULL), fItemsChangeCount(0), fSelectionChangeCount(0), fChangedFrom(0),
      fChangedTo(INT32_MAX), fTopsValid(0), fSameHeightRows(0), fSelectionValid(true)
{
	BMessage message;
	if (archive->FindMessage(kInvocationField, &message) == B_OK)
		SetInvocationMessage(new BMessage(message));
	if (archive->FindMessage(kSelectionField, &message) == B_OK)
		SetSelectionMessage(new BMessage(message));
	_InstantiateItems(archive);
}

void
BListView::_InstantiateItems(BMessage* archive)
{
	BMessage itemArchive;
	for (int32 i = 0; archive->FindMessage(kItemsField, i, &itemArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&itemArchive);
		BListItem* item = dynamic_cast<BListItem*>(object);
		// AddItem takes the pointer only on success; otherwise the object is still owned here and
		// must be deleted. Deleting NULL does nothing.
		if (item == NULL || !AddItem(item))
			delete object;
	}
	// Flags only: nobody is listening yet, so no selection message goes out.
	int32 row;
	for (int32 i = 0; archive->FindInt32(kSelectedField, i, &row) == B_OK; i++) {
		if (!_IsValid(row) || (fListType == B_SINGLE_SELECTION_LIST && fSelectedCount > 0))
			continue;
		_SetFlag(row, true);
	}
}

BArchivable*
BListView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BListView"))
		return NULL;
	return new BListView(archive);
}

status_t
BListView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32(kListTypeField, fListType);
	if (status == B_OK && InvocationMessage() != NULL)
		status = archive->AddMessage(kInvocationField, InvocationMessage());
	if (status == B_OK && fSelectionMessage != NULL)
		status = archive->AddMessage(kSelectionField, fSelectionMessage);
	// A shallow archive stops here, without items and without selected rows, which would mean
	// nothing without them.
	if (status != B_OK || !deep)
		return status;
	for (int32 i = 0; status == B_OK && i < CountItems(); i++) {
		BMessage itemArchive;
		status = fItems[i]->Archive(&itemArchive, true);
		if (status == B_OK)
			status = archive->AddMessage(kItemsField, &itemArchive);
		if (status == B_OK && fItems[i]->fSelected)
			status = archive->AddInt32(kSelectedField, i);
	}
	return status;
}

BListView::~BListView()
{
	// The items are the caller's; only the message is the list's own.
	delete fSelectionMessage;
}

void
BListView::AttachedToWindow()
{
	BView::AttachedToWindow();
	// Without a target of its own, the list sends to its window.
	if (!Messenger().IsValid())
		SetTarget(Window());
}

void
BListView::Draw(BRect updateRect)
{
	if (fItems.empty())
		return;
	rgb_color low = LowColor();
	rgb_color highlight = ui_color(B_CONTROL_HIGHLIGHT_COLOR);
	rgb_color background = ViewColor() == B_TRANSPARENT_COLOR ? low : ViewColor();
	// IndexOf gives -1 when the update starts below the last row, and then nothing is drawn.
	int32 first = updateRect.top > 0 ? IndexOf(BPoint(updateRect.left, updateRect.top)) : 0;
	if (first < 0)
		return;
	for (int32 i = first; i < CountItems(); i++) {
		BRect frame = ItemFrame(i);
		// Frames run downwards, so the first one below the update ends the pass.
		if (frame.top > updateRect.bottom)
			break;
		// Rows draw on the owner's low colour, which shows the selection.
		SetLowColor(fItems[i]->fSelected ? highlight : background);
		fItems[i]->DrawItem(this, frame, true);
	}
	SetLowColor(low);
}

void
BListView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
}

void
BListView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || fItems.empty()) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	// This is the first selected row, or -1 for none. Both arrows then pick row 0, and at either
	// end of the list they stay: with 5 rows and row 4 current, down gives min(5, 4) = 4.
	int32 current = CurrentSelection(0);
	switch (bytes[0]) {
		case B_UP_ARROW:
			Select(current > 0 ? current - 1 : 0);
			ScrollToSelection();
			break;
		case B_DOWN_ARROW:
			Select(current < 0 ? 0 : std::min(current + 1, CountItems() - 1));
			ScrollToSelection();
			break;
		case B_ENTER:
			if (current >= 0 && Message() != NULL)
				Invoke();
			break;
		default:
			BView::KeyDown(bytes, numBytes);
	}
}

void
BListView::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	Invalidate();
}

void
BListView::SelectionChanged()
{
}

void
BListView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	BFont current;
	GetFont(&current);
	// A new font can change every height, so all items are measured again before the cached tops
	// are dropped from row 0 on.
	for (BListItem* item : fItems)
		item->Update(this, &current);
	_ItemsChanged(0);
}

bool
BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool
BListView::AddItem(BListItem* item, int32 index)
{
	// An index equal to the count is allowed and appends.
	if (item == NULL || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fSelected = false;
	// Rows after the insertion move down by one, so a table holding 2 and 5 would be wrong after
	// inserting at 3. An appended item moves no row and leaves the table valid.
	if (index < CountItems() - 1 && fSelectedCount > 0)
		fSelectionValid = false;
	_UpdateItem(item);
	_ItemsChanged(index);
	return true;
}

bool
BListView::AddList(BList* newItems)
{
	return AddList(newItems, CountItems());
}

bool
BListView::AddList(BList* newItems, int32 index)
{
	if (newItems == NULL || index < 0 || index > CountItems())
		return false;
	int32 count = newItems->CountItems();
	// All entries are checked before the first insertion, so a refused call leaves the list
	// untouched.
	for (int32 i = 0; i < count; i++) {
		if (newItems->ItemAt(i) == NULL)
			return false;
	}
	BFont font;
	GetFont(&font);
	for (int32 i = 0; i < count; i++) {
		BListItem* item = static_cast<BListItem*>(newItems->ItemAt(i));
		fItems.insert(fItems.begin() + index + i, item);
		item->fSelected = false;
		item->Update(this, &font);
	}
	if (fSelectedCount > 0)
		fSelectionValid = false;
	_ItemsChanged(index);
	return true;
}

bool
BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	return index >= 0 && RemoveItem(index) != NULL;
}

BListItem*
BListView::RemoveItem(int32 index)
{
	if (!_IsValid(index))
		return NULL;
	BListItem* item = fItems[index];
	RemoveItems(index, 1);
	return item;
}

bool
BListView::RemoveItems(int32 index, int32 count)
{
	// Comparing with CountItems() - index avoids the overflow that index + count could have.
	if (index < 0 || count < 0 || count > CountItems() - index)
		return false;
	if (count == 0)
		return true;
	int32 selectedGone = 0;
	// The flags are cleared while the items can still be reached, so a removed item does not leave
	// marked as selected.
	for (int32 i = index; i < index + count; i++) {
		selectedGone += fItems[i]->fSelected ? 1 : 0;
		fItems[i]->fSelected = false;
	}
	fItems.erase(fItems.begin() + index, fItems.begin() + index + count);
	fSelectedCount -= selectedGone;
	if (fSelectedCount > 0 || selectedGone > 0)
		fSelectionValid = false;
	_ItemsChanged(index);
	// The notice comes last, so that SelectionChanged and the message's receiver find the rows
	// already gone.
	if (selectedGone > 0)
		_SelectionDidChange();
	return true;
}

void
BListView::MakeEmpty()
{
	RemoveItems(0, CountItems());
}

bool
BListView::ReplaceItem(int32 index, BListItem* item)
{
	if (!_IsValid(index) || item == NULL)
		return false;
	// The row keeps its selection; only what it shows changes.
	item->fSelected = fItems[index]->fSelected;
	// When an item replaces itself, the flag just copied is its own and must stay. The replaced
	// item is not deleted.
	if (item != fItems[index])
		fItems[index]->fSelected = false;
	fItems[index] = item;
	_UpdateItem(item);
	_ItemsChanged(index);
	return true;
}

bool
BListView::SwapItems(int32 a, int32 b)
{
	if (!_IsValid(a) || !_IsValid(b))
		return false;
	if (a == b)
		return true;
	std::swap(fItems[a], fItems[b]);
	// If both flags are equal, the same row numbers remain selected and the table still holds.
	if (fItems[a]->fSelected != fItems[b]->fSelected)
		fSelectionValid = false;
	_ItemsChanged(std::min(a, b));
	return true;
}

bool
BListView::MoveItem(int32 from, int32 to)
{
	if (!_IsValid(from) || !_IsValid(to))
		return false;
	if (from == to)
		return true;
	BListItem* item = fItems[from];
	fItems.erase(fItems.begin() + from);
	// The target index counts after the removal: moving row 0 of A B C D to 2 leaves B C D, then
	// gives B C A D.
	fItems.insert(fItems.begin() + to, item);
	if (fSelectedCount > 0)
		fSelectionValid = false;
	_ItemsChanged(std::min(from, to));
	return true;
}

BListItem*
BListView::ItemAt(int32 index) const
{
	return _IsValid(index) ? fItems[index] : NULL;
}

BListItem*
BListView::FirstItem() const
{
	return ItemAt(0);
}

BListItem*
BListView::LastItem() const
{
	return ItemAt(CountItems() - 1);
}

int32
BListView::IndexOf(const BListItem* item) const
{
	if (item == NULL)
		return -1;
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : int32(found - fItems.begin());
}

int32
BListView::IndexOf(BPoint point) const
{
	int32 count = CountItems();
	if (count == 0 || point.y < 0)
		return -1;
	float height = fItems[0]->Height();
	// Called for its side effect: it extends fSameHeightRows as far as equal heights reach, which
	// decides between the division and the search below.
	_Top(count - 1);
	if (fSameHeightRows >= count && height > 0) {
		// With rows 18 high, y = 40 gives floor(2.22) = row 2. The range is checked while the
		// value is still a float, so a far point is not converted to an integer it does not fit.
		float index = floorf(point.y / height);
		return index < count ? int32(index) : -1;
	}
	_BuildTops(count);
	// The last row whose top is at or above the point, if the point is within it.
	auto after = std::upper_bound(fTops.begin(), fTops.begin() + count, point.y);
	// With tops 0, 18 and 40, y = 20 finds the entry 40 at index 2, and one less is row 1.
	int32 index = int32(after - fTops.begin()) - 1;
	if (index < 0 || point.y >= fTops[index] + fItems[index]->Height())
		return -1;
	return index;
}

bool
BListView::HasItem(const BListItem* item) const
{
	return IndexOf(item) >= 0;
}

int32
BListView::CountItems() const
{
	return int32(fItems.size());
}

bool
BListView::IsEmpty() const
{
	return fItems.empty();
}

void
BListView::SetSelectionMessage(BMessage* message)
{
	// Setting the same message again must not delete it. Otherwise the list owns the message from
	// here on and frees the former one.
	if (message == fSelectionMessage)
		return;
	delete fSelectionMessage;
	fSelectionMessage = message;
}

BMessage*
BListView::SelectionMessage() const
{
	return fSelectionMessage;
}

uint32
BListView::SelectionCommand() const
{
	return fSelectionMessage != NULL ? fSelectionMessage->what : 0;
}

void
BListView::SetInvocationMessage(BMessage* message)
{
	SetMessage(message);
}

BMessage*
BListView::InvocationMessage() const
{
	return Message();
}

uint32
BListView::InvocationCommand() const
{
	return Command();
}

void
BListView::SetListType(list_view_type type)
{
	if (type == fListType)
		return;
	fListType = type;
	_StateChanged();
	// A single-selection list keeps only its first selected row.
	int32 first = CurrentSelection(0);
	if (type == B_SINGLE_SELECTION_LIST && fSelectedCount > 1)
		Select(first);
}

list_view_type
BListView::ListType() const
{
	return fListType;
}

void
BListView::Select(int32 index, bool extend)
{
	if (!_IsValid(index))
		return;
	bool changed = false;
	// The row itself is spared, so selecting the only selected row again changes nothing and sends
	// no message.
	if (!extend || fListType == B_SINGLE_SELECTION_LIST)
		changed = _ClearOutside(index, index);
	changed |= _SetFlag(index, true);
	if (changed)
		_SelectionDidChange();
}

void
BListView::Select(int32 from, int32 to, bool extend)
{
	if (from > to)
		std::swap(from, to);
	// The range is cut to the list: -3 to 1 becomes 0 to 1. A range wholly outside it ends up
	// reversed and leaves the selection as it was.
	from = std::max(from, int32(0));
	to = std::min(to, CountItems() - 1);
	if (from > to)
		return;
	if (fListType == B_SINGLE_SELECTION_LIST) {
		Select(from, false);
		return;
	}
	bool changed = extend ? false : _ClearOutside(from, to);
	for (int32 i = from; i <= to; i++) {
		// Each row's flag is in its own item: a long run waits on memory, not on the work.
		if (i + kPrefetchAhead <= to)
			__builtin_prefetch(fItems[i + kPrefetchAhead], 1);
		// The |= matters: with a short-circuiting || the rows after the first change would not be
		// set.
		changed |= _SetFlag(i, true);
	}
	if (changed)
		_SelectionDidChange();
}

void
BListView::Deselect(int32 index)
{
	if (_IsValid(index) && _SetFlag(index, false))
		_SelectionDidChange();
}

void
BListView::DeselectAll()
{
	if (_ClearAll())
		_SelectionDidChange();
}

void
BListView::DeselectExcept(int32 from, int32 to)
{
	// Rows inside the range keep their state; none is newly selected.
	if (from > to)
		std::swap(from, to);
	if (_ClearOutside(from, to))
		_SelectionDidChange();
}

bool
BListView::IsItemSelected(int32 index) const
{
	return _IsValid(index) && fItems[index]->fSelected;
}

int32
BListView::CurrentSelection(int32 index) const
{
	// The index counts selected rows, not rows: with rows 2, 5 and 7 selected, 1 gives 5 and 3
	// gives -1. When all rows are selected, the two numberings are the same.
	if (index < 0 || index >= fSelectedCount)
		return -1;
	// A whole list selected, as after adding files, needs no table of the selected rows.
	if (fSelectedCount == CountItems())
		return index;
	if (!fSelectionValid)
		_BuildSelection();
	return fSelection[index];
}

int32
BListView::CountSelected() const
{
	return fSelectedCount;
}

void
BListView::_GetSelectedItems(std::vector<BListItem*>* items) const
{
	items->clear();
	if (fSelectedCount == CountItems()) {
		items->assign(fItems.begin(), fItems.end());
		return;
	}
	if (!fSelectionValid)
		_BuildSelection();
	items->reserve(fSelection.size());
	for (int32 index : fSelection)
		items->push_back(fItems[index]);
}

void
BListView::SortItems(int (*compare)(const void*, const void*))
{
	// The comparison gets pointers to item pointers, as qsort would pass them. Items that compare
	// equal keep their order. The same items stay selected, so no selection message is sent,
	// though their row numbers may change.
	if (compare == NULL || CountItems() < 2)
		return;
	// Each row's selection travels with its item.
	std::stable_sort(
	    fItems.begin(), fItems.end(),
	    [compare](BListItem* const& a, BListItem* const& b) { return compare(&a, &b) < 0; });
	if (fSelectedCount > 0)
		fSelectionValid = false;
	_ItemsChanged(0);
}

void
BListView::_Reorder(const std::vector<BListItem*>& items)
{
	// Only the number is checked. The caller must pass the same items in another order, because
	// fSelectedCount is carried over unchanged.
	if (items.size() != fItems.size())
		return;
	std::copy(items.begin(), items.end(), fItems.begin());
	if (fSelectedCount > 0)
		fSelectionValid = false;
	// Rows all as high stay so in any order: a long list is not walked for its heights again.
	int32 sameHeightRows = fSameHeightRows;
	// This resets fSameHeightRows to 0, which is why it was saved above. It is put back only if it
	// covered the whole list.
	_ItemsChanged(0);
	if (sameHeightRows == CountItems())
		fSameHeightRows = sameHeightRows;
}

BRect
BListView::ItemFrame(int32 index)
{
	if (!_IsValid(index))
		return BRect();
	BRect bounds = Bounds();
	float top = _Top(index);
	// The bottom edge is inclusive: row 2 at 18 a row spans 36 to 53, and row 3 starts at 54.
	return BRect(bounds.left, top, bounds.right, top + fItems[index]->Height() - 1);
}

void
BListView::InvalidateItem(int32 index)
{
	if (!_IsValid(index))
		return;
	// The row's text may have changed: the display copies this row again.
	fItemsChangeCount++;
	// The pending range grows to include this row: 3 to 7 with row 10 becomes 3 to 10, although 8
	// and 9 did not change.
	fChangedFrom = std::min(fChangedFrom, index);
	fChangedTo = std::max(fChangedTo, index);
	_StateChanged();
	Invalidate(ItemFrame(index));
}

void
BListView::ScrollToSelection()
{
	int32 first = CurrentSelection(0);
	if (first < 0)
		return;
	BRect frame = ItemFrame(first);
	BRect bounds = Bounds();
	// A visible row causes no scrolling; otherwise the list moves just far enough. With bounds 0
	// to 99 and a row ending at 143, it scrolls to 143 - 99 = 44.
	if (frame.top < bounds.top)
		ScrollTo(bounds.left, frame.top);
	else if (frame.bottom > bounds.bottom)
		ScrollTo(bounds.left, frame.bottom - bounds.Height());
}

void
BListView::GetPreferredSize(float* width, float* height)
{
	int32 count = CountItems();
	float total = 0;
	if (count > 0) {
		total = _Top(count - 1) + fItems[count - 1]->Height();
	}
	if (width != NULL)
		*width = Bounds().Width();
	// A BRect's height is one less than the rows it covers, so three rows of 18 give 53, not 54.
	if (height != NULL)
		*height = total > 0 ? total - 1 : 0;
}

uint32
BListView::_ItemsChangeCount() const
{
	return fItemsChangeCount;
}

uint32
BListView::_SelectionChangeCount() const
{
	return fSelectionChangeCount;
}

void
BListView::_TakeChangedRows(int32* from, int32* to)
{
	*from = fChangedFrom;
	*to = std::min(fChangedTo, CountItems() - 1);
	// A start beyond the end means nothing is pending, and the next min and max narrow it to what
	// changes then. The caller can also get a reversed range when only the tail was removed:
	// dropping the last of 5 rows gives 4 to 3.
	fChangedFrom = INT32_MAX;
	fChangedTo = -1;
}

void
BListView::_ApplyInput(BMessage* input)
{
	if (input->what != BPrivate::kInputSelectRows) {
		BView::_ApplyInput(input);
		return;
	}
	std::vector<int32> rows;
	int32 row;
	for (int32 i = 0; input->FindInt32(BPrivate::kInputRowsField, i, &row) == B_OK; i++)
		rows.push_back(row);
	// An input without rows and without extend clears the selection.
	_SelectRows(rows.data(), int32(rows.size()),
	            input->GetBool(BPrivate::kInputExtendField, false));
}

// The user's selection: the given rows replace the selection, or join it with extend.
// Rows outside the list are left out; a single-selection list takes the last one.
void
BListView::_SelectRows(const int32* rows, int32 count, bool extend)
{
	std::vector<int32> valid;
	for (int32 i = 0; i < count; i++) {
		if (_IsValid(rows[i]))
			valid.push_back(rows[i]);
	}
	if (fListType == B_SINGLE_SELECTION_LIST) {
		if (valid.size() > 1)
			valid.erase(valid.begin(), valid.end() - 1);
		extend = false;
	}

	bool changed = false;
	if (!extend) {
		// Sorting and dropping duplicates makes the size comparable with fSelectedCount: 4, 2, 4
		// becomes 2, 4. If the counts agree and each given row is selected, the sets are equal and
		// no message goes out.
		std::sort(valid.begin(), valid.end());
		valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
		bool same = int32(valid.size()) == fSelectedCount;
		for (size_t i = 0; same && i < valid.size(); i++)
			same = fItems[valid[i]]->fSelected;
		if (same)
			return;
		changed = _ClearAll();
	}
	for (int32 index : valid)
		changed |= _SetFlag(index, true);
	if (changed)
		_SelectionDidChange();
}

bool
BListView::_SetFlag(int32 index, bool selected)
{
	// The index must be valid already. The count changes only with the flag, and callers send one
	// notice after all their flags are set.
	if (fItems[index]->fSelected == selected)
		return false;
	fItems[index]->fSelected = selected;
	fSelectedCount += selected ? 1 : -1;
	fSelectionValid = false;
	return true;
}

bool
BListView::_ClearAll()
{
	if (fSelectedCount == 0)
		return false;
	// A valid table leads straight to the selected rows; a stale one may hold wrong numbers, so
	// all items are walked instead.
	if (fSelectionValid) {
		for (int32 index : fSelection)
			fItems[index]->fSelected = false;
	} else {
		for (BListItem* item : fItems)
			item->fSelected = false;
	}
	fSelectedCount = 0;
	fSelection.clear();
	fSelectionValid = true;
	return true;
}

// Deselects every row outside from to to; true when any was selected.
bool
BListView::_ClearOutside(int32 from, int32 to)
{
	// Nothing selected, as before the rows just added are all selected, needs no pass.
	if (fSelectedCount == 0)
		return false;
	int32 inside = 0;
	int32 last = std::min(to, CountItems() - 1);
	for (int32 i = std::max(from, int32(0)); i <= last; i++)
		inside += fItems[i]->fSelected ? 1 : 0;
	// All selected rows lie inside, so there is nothing to clear and the full walk is saved.
	if (inside == fSelectedCount)
		return false;
	if (inside == 0)
		return _ClearAll();
	// With rows 1, 4 and 9 selected and a range of 3 to 5, row 4 stays while 1 and 9 are cleared.
	for (int32 i = 0; i < CountItems(); i++) {
		if (i < from || i > to)
			_SetFlag(i, false);
	}
	return true;
}

void
BListView::_SelectionDidChange()
{
	// The state is brought up to date first, then the hook runs, then the message is sent.
	fSelectionChangeCount++;
	_StateChanged();
	Invalidate();
	SelectionChanged();
	_SendSelectionMessage();
}

void
BListView::_SendSelectionMessage()
{
	if (fSelectionMessage == NULL)
		return;
	// The fields go into a copy, so the stored message does not gather them with each change.
	BMessage message(*fSelectionMessage);
	message.AddInt64("when", system_time());
	message.AddPointer("source", this);
	int32 first = CurrentSelection(0);
	// Without a selection the field is left out, which is how a receiver can tell that nothing is
	// selected.
	if (first >= 0)
		message.AddInt32("index", first);
	if (Messenger().IsValid())
		Messenger().SendMessage(&message);
	else if (Window() != NULL)
		BMessenger(Window()).SendMessage(&message);
}

void
BListView::_UpdateItem(BListItem* item)
{
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
}

// The rows from firstChanged on moved or changed size.
void
BListView::_ItemsChanged(int32 firstChanged)
{
	// Tops before the first changed row still hold: with 8 valid and row 3 changed, 3 remain. A
	// change of an item's height has to be followed by this call, or the cached positions stay as
	// they were.
	fTopsValid = std::min(fTopsValid, firstChanged);
	fSameHeightRows = std::min(fSameHeightRows, firstChanged);
	fItemsChangeCount++;
	fChangedFrom = std::min(fChangedFrom, firstChanged);
	fChangedTo = INT32_MAX;
	_StateChanged();
	Invalidate();
}

// Rows of one height, as a file list's are, need no table of tops.
float
BListView::_Top(int32 index) const
{
	// The list must not be empty, as row 0 sets the height the others are compared with.
	float height = fItems[0]->Height();
	// The count resumes where the last call stopped and goes no further than the row asked for.
	while (fSameHeightRows < int32(fItems.size()) && fSameHeightRows <= index &&
	       fItems[fSameHeightRows]->Height() == height)
		fSameHeightRows++;
	if (fSameHeightRows > index)
		return index * height;
	// Heights 18, 18, 22 and 18 stop the count at 2, so row 3 comes from the table: 0, 18, 36, 58.
	_BuildTops(index + 1);
	return fTops[index];
}

void
BListView::_BuildTops(int32 upTo) const
{
	if (upTo <= fTopsValid)
		return;
	// The table grows to the whole list at once, so asking for row after row does not resize it
	// each time.
	if (int32(fTops.size()) < upTo)
		fTops.resize(std::max(upTo, int32(fItems.size())));
	// Each top builds on the one before, so the entries below fTopsValid must be right.
	for (int32 i = fTopsValid; i < upTo; i++)
		fTops[i] = i == 0 ? 0 : fTops[i - 1] + fItems[i - 1]->Height();
	fTopsValid = upTo;
}

void
BListView::_BuildSelection() const
{
	fSelection.clear();
	fSelection.reserve(fSelectedCount);
	// The walk ends once fSelectedCount rows are found, which relies on that count being exact.
	// Rows are added in ascending order, so entry 0 is the topmost selected row.
	for (size_t i = 0; i < fItems.size() && int32(fSelection.size()) < fSelectedCount; i++) {
		if (fItems[i]->fSelected)
			fSelection.push_back(int32(i));
	}
	fSelectionValid = true;
}

bool
BListView::_IsValid(int32 index) const
{
	return index >= 0 && index < CountItems();
}
