/*
 * Keeps a list's columns and sort order, and sorts its rows by the texts that GetFieldText()
 * supplies. A sort runs through a plan in three steps: _TakeSortKeys() copies the texts, Order()
 * sorts row numbers from those copies alone, and _ApplySort() moves the rows if the plan still
 * fits. Two change counters, one for the rows and one for the columns, decide whether it fits.
 * User input enters through _ApplyInput(), uses the same setters as code does and then calls the
 * hooks, which the setters do not call. Columns must be added before LoadState() can restore them.
 */
#include "ColumnListView.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <numeric>

#include <InputMessages.h>
#include <ListItem.h>
#include <Message.h>

// SaveState() adds one shown, field and width entry per column, so the entries with the same index
// belong together.
static const char* const kShownField = "_clv:shown";
static const char* const kFieldField = "_clv:field";
static const char* const kWidthField = "_clv:width";
static const char* const kSortField = "_clv:sort";
static const char* const kAscendingField = "_clv:ascending";
// Room above and below the title in the header.
static const float kHeaderPadding = 8;
// The texts of a sort are copied into blocks of this size.
static const size_t kSortBlockSize = 256 * 1024;

namespace {

// "3/12" is 3; a text that does not begin with a number has none and comes first.
bool
parse_number(const char* text, long* number)
{
	// strtol() leaves end at text when it finds no digits and returns 0, so number is set even
	// when the result is false.
	char* end = NULL;
	*number = strtol(text, &end, 10);
	return end != text;
}

} // namespace

BColumn::BColumn(const char* title, float width, float minWidth, float maxWidth, sort_kind kind)
    : fList(NULL), fTitle(title), fWidth(width), fMinWidth(minWidth), fMaxWidth(maxWidth),
      fSortKind(kind), fField(-1), fVisible(true), fEditable(false)
{
}

void
BColumn::SetWidth(float width)
{
	// Clamped before the comparison, so a column at its maximum of 200 that is asked for 500
	// counts as unchanged. The minimum must not exceed the maximum, as std::clamp() requires.
	width = std::clamp(width, fMinWidth, fMaxWidth);
	if (width == fWidth)
		return;
	fWidth = width;
	if (fList != NULL)
		fList->_ColumnsChanged();
}

void
BColumn::SetVisible(bool visible)
{
	// The rows' own texts are always shown.
	if (visible == fVisible || fField == 0)
		return;
	fVisible = visible;
	if (fList != NULL)
		fList->_ColumnsChanged();
}

// The held range starts as 0 to -1, which is empty, so InvalidateFields() redraws nothing until
// _SetRowsHeld() is called.
BColumnListView::BColumnListView(BRect frame, const char* name, list_view_type type,
                                 uint32 resizingMode, uint32 flags)
    : BListView(frame, name, type, resizingMode, flags), fSortColumn(NULL), fSortAscending(true),
      fColumnsShown(true), fColumnsChangeCount(0), fSortCount(0), fFirstHeld(0), fLastHeld(-1)
{
}

BColumnListView::~BColumnListView()
{
	for (BColumn* column : fColumns)
		delete column;
}

// Sets the text in both cases. An override must do so too, because _TakeSortKeys() reuses one
// string and would otherwise take the text read before it.
void
BColumnListView::GetFieldText(const BListItem* item, int32 field, BString* text) const
{
	const BStringItem* stringItem = dynamic_cast<const BStringItem*>(item);
	if (field == 0 && stringItem != NULL && stringItem->Text() != NULL)
		*text = stringItem->Text();
	else
		*text = "";
}

void
BColumnListView::GetFieldToolTip(const BListItem* item, int32 field, BString* tip,
                                 bool* unreadable) const
{
	*tip = "";
	*unreadable = false;
}

void
BColumnListView::RowsShown(int32 first, int32 last)
{
}

void
BColumnListView::FieldEdited(int32 index, int32 field, const char* text)
{
}

void
BColumnListView::SortChanged()
{
}

void
BColumnListView::ColumnsChanged()
{
}

void
BColumnListView::ScrollTo(BPoint where)
{
	BListView::ScrollTo(where);
	_ReportRowsShown();
}

void
BColumnListView::FrameResized(float newWidth, float newHeight)
{
	BListView::FrameResized(newWidth, newHeight);
	_ReportRowsShown();
}

void
BColumnListView::_ReportRowsShown()
{
	if (IsEmpty())
		return;
	BRect bounds = Bounds();
	int32 first = IndexOf(BPoint(0, bounds.top));
	int32 last = IndexOf(BPoint(0, bounds.bottom));
	if (first < 0)
		return;
	// A negative index at the bottom edge means that the rows end above it: with 5 rows in a
	// taller view, 0 to 4 are reported.
	RowsShown(first, last < 0 ? CountItems() - 1 : last);
}

void
BColumnListView::AddColumn(BColumn* column, int32 logicalFieldIndex)
{
	if (column == NULL || column->fList != NULL)
		return;
	column->fList = this;
	column->fField = logicalFieldIndex;
	// Set directly because SetVisible() refuses field 0: a column hidden before it was added could
	// not be shown again.
	if (logicalFieldIndex == 0)
		column->fVisible = true;
	fColumns.push_back(column);
	_ColumnsChanged();
}

int32
BColumnListView::CountColumns() const
{
	return int32(fColumns.size());
}

BColumn*
BColumnListView::ColumnAt(int32 index) const
{
	if (index < 0 || index >= CountColumns())
		return NULL;
	return fColumns[index];
}

BColumn*
BColumnListView::ColumnForField(int32 field) const
{
	for (BColumn* column : fColumns) {
		if (column->fField == field)
			return column;
	}
	return NULL;
}

void
BColumnListView::SetColumnsShown(bool shown)
{
	if (shown == fColumnsShown)
		return;
	fColumnsShown = shown;
	_ColumnsChanged();
}

float
BColumnListView::HeaderHeight() const
{
	if (!fColumnsShown)
		return 0;
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent + height.descent + height.leading) + kHeaderPadding;
}

float
BColumnListView::ColumnsWidth() const
{
	float width = 0;
	for (BColumn* column : fColumns) {
		if (column->fVisible)
			width += column->fWidth;
	}
	return width;
}

void
BColumnListView::SetSortColumn(BColumn* column, bool ascending)
{
	if (column != NULL && column->fList != this)
		return;
	// Without a column there is one order only, so asking for NULL descending after NULL ascending
	// does not sort again.
	if (column == NULL)
		ascending = true;
	if (column == fSortColumn && ascending == fSortAscending)
		return;
	fSortColumn = column;
	fSortAscending = ascending;
	_ColumnsChanged();
	SortByColumn();
}

void
BColumnListView::SortByColumn()
{
	_SortPlan plan;
	_TakeSortKeys(&plan, CountItems());
	plan.Order();
	_ApplySort(&plan);
}

void
BColumnListView::_SortPlan::_Reset(const BColumnListView* list)
{
	fItems.clear();
	fBlocks.clear();
	fBlockNext = nullptr;
	fBlockLeft = 0;
	fNames.clear();
	fKeys.clear();
	fNumbers.clear();
	fHasNumbers.clear();
	fOrder.clear();
	fStarted = true;
	BColumn* column = list->fSortColumn;
	fField = column != NULL ? column->fField : -1;
	// No column (-1) and field 0 both sort by the rows' own texts. The separate keys are then not
	// filled, and the column's sort kind plays no part.
	fByName = fField <= 0;
	fKind = column != NULL ? column->fSortKind : BColumn::B_SORT_AS_TEXT;
	fAscending = list->fSortAscending;
	fItemsChangeCount = list->_ItemsChangeCount();
	fColumnsChangeCount = list->fColumnsChangeCount;
	// Made whole at once: a table that grows is copied while the window waits.
	size_t count = list->CountItems();
	fItems.reserve(count);
	fNames.reserve(count);
	if (!fByName) {
		fKeys.reserve(count);
		fNumbers.reserve(count);
		fHasNumbers.reserve(count);
	}
}

bool
BColumnListView::_SortPlan::_Holds(const BColumnListView* list) const
{
	// The counters of a new plan are 0 and could match those of a new list, so fStarted keeps a
	// plan that was never reset from passing as current.
	return fStarted && fItemsChangeCount == list->_ItemsChangeCount() &&
	       fColumnsChangeCount == list->fColumnsChangeCount;
}

const char*
BColumnListView::_SortPlan::_Keep(const BString& text)
{
	size_t size = text.Length() + 1;
	// A text that does not fit leaves the rest of the block unused. With 300 bytes left, a text of
	// 400 starts a new block of 262144 and leaves 261744; a text larger than a block gets one of
	// its own size. When fBlocks grows, only its pointers move, so the copies handed out stay
	// valid.
	if (size > fBlockLeft) {
		fBlockLeft = std::max(size, kSortBlockSize);
		fBlocks.emplace_back(new char[fBlockLeft]);
		fBlockNext = fBlocks.back().get();
	}
	char* copy = fBlockNext;
	memcpy(copy, text.String(), size);
	fBlockNext += size;
	fBlockLeft -= size;
	return copy;
}

void
BColumnListView::_SortPlan::Reserve(int32 rows)
{
	size_t count = size_t(std::max(rows, int32(0)));
	// The room outlasts _Reset(), since clearing a vector keeps its capacity.
	fItems.reserve(count);
	fNames.reserve(count);
}

// Each field is read once, into blocks rather than a string per row.
bool
BColumnListView::_TakeSortKeys(_SortPlan* plan, int32 rows)
{
	// A change to the rows or columns between two calls discards the keys taken so far and starts
	// again at row 0.
	if (!plan->_Holds(this))
		plan->_Reset(this);
	int32 count = CountItems();
	// The number of items held marks the progress. For 2500 rows taken 1000 at a time, end is
	// 1000, 2000 and then 2500, where the result becomes true. An empty list is complete at once.
	int32 end = std::min(count, int32(plan->fItems.size()) + std::max(rows, int32(0)));
	BString text;
	for (int32 i = int32(plan->fItems.size()); i < end; i++) {
		BListItem* item = ItemAt(i);
		plan->fItems.push_back(item);
		GetFieldText(item, 0, &text);
		plan->fNames.push_back(plan->_Keep(text));
		if (plan->fByName)
			continue;
		GetFieldText(item, plan->fField, &text);
		long number;
		plan->fHasNumbers.push_back(parse_number(text.String(), &number));
		plan->fNumbers.push_back(number);
		plan->fKeys.push_back(plan->_Keep(text));
	}
	// The rows' heights are learnt while the rows are at hand, so that the list sorted
	// needs no walk over every row for them.
	if (end > 0)
		ItemFrame(end - 1);
	return int32(plan->fItems.size()) == count;
}

void
BColumnListView::_SortPlan::Order()
{
	// Works on row numbers and copied texts and never follows the item pointers, which is why it
	// needs no lock.
	fOrder.resize(fItems.size());
	std::iota(fOrder.begin(), fOrder.end(), 0);
	bool byNumber = fKind == BColumn::B_SORT_AS_NUMBER;
	auto compare = [&](int32 a, int32 b) {
		if (fByName)
			return 0;
		// A text without a number comes first in a number column; then the texts decide.
		if (byNumber && fHasNumbers[a] != fHasNumbers[b])
			return fHasNumbers[a] ? 1 : -1;
		// Equal numbers fall through to the texts: "3/12" and "3/4" are both 3, and "3/12" comes
		// first because '1' sorts before '4'.
		if (byNumber && fHasNumbers[a] && fNumbers[a] != fNumbers[b])
			return fNumbers[a] < fNumbers[b] ? -1 : 1;
		return strcasecmp(fKeys[a], fKeys[b]);
	};
	std::stable_sort(fOrder.begin(), fOrder.end(), [&](int32 a, int32 b) {
		int result = compare(a, b);
		if (result == 0)
			result = strcmp(fNames[a], fNames[b]);
		// Descending reverses the whole comparison, so ties by name turn round too and texts
		// without a number come last. Rows equal in everything keep their present order either
		// way, and neither test is true for them, as the sort requires.
		return fAscending ? result < 0 : result > 0;
	});
}

bool
BColumnListView::_ApplySort(_SortPlan* plan)
{
	// The size check also refuses a plan whose keys are incomplete or whose Order() has not run,
	// since _Reset() empties fOrder.
	if (!plan->_Holds(this) || plan->fOrder.size() != size_t(CountItems()))
		return false;
	fSortCount++;
	if (plan->fOrder.size() < 2)
		return true;
	// Place i receives the row numbered fOrder[i]: the order 2, 0, 1 turns A, B, C into C, A, B.
	std::vector<BListItem*> items(plan->fOrder.size());
	for (size_t i = 0; i < items.size(); i++)
		items[i] = plan->fItems[plan->fOrder[i]];
	_Reorder(items);
	return true;
}

void
BColumnListView::SaveState(BMessage* state) const
{
	for (BColumn* column : fColumns) {
		state->AddInt32(kFieldField, column->fField);
		state->AddFloat(kWidthField, column->fWidth);
		state->AddBool(kShownField, column->fVisible);
	}
	// Columns are saved by field, not by position. A sort without a column is saved as -1, for
	// which LoadState() normally finds no column and so sorts by the rows' texts.
	state->AddInt32(kSortField, fSortColumn != NULL ? fSortColumn->fField : -1);
	state->AddBool(kAscendingField, fSortAscending);
}

void
BColumnListView::LoadState(const BMessage* state)
{
	int32 field;
	for (int32 i = 0; state->FindInt32(kFieldField, i, &field) == B_OK; i++) {
		BColumn* column = ColumnForField(field);
		float width;
		bool shown;
		// An entry whose field has no column here, or whose width or shown flag is absent, is
		// skipped without stopping the rest.
		if (column == NULL || state->FindFloat(kWidthField, i, &width) != B_OK ||
		    state->FindBool(kShownField, i, &shown) != B_OK)
			continue;
		column->SetWidth(width);
		column->SetVisible(shown);
	}
	if (state->FindInt32(kSortField, &field) == B_OK)
		SetSortColumn(ColumnForField(field), state->GetBool(kAscendingField, true));
}

void
BColumnListView::_ApplyInput(BMessage* input)
{
	int32 field = input->GetInt32(BPrivate::kInputIndexField, -1);
	switch (input->what) {
		case BPrivate::kInputSortColumn:
			_HeaderClicked(field);
			break;
		case BPrivate::kInputColumn: {
			BColumn* column = ColumnForField(field);
			if (column == NULL)
				break;
			float width;
			bool shown;
			// Width and visibility are each optional in the input; the hook runs once after both,
			// even if neither changed anything.
			if (input->FindFloat(BPrivate::kInputValueField, &width) == B_OK)
				column->SetWidth(width);
			if (input->FindBool(BPrivate::kInputShownField, &shown) == B_OK)
				column->SetVisible(shown);
			ColumnsChanged();
			break;
		}
		case BPrivate::kInputEditField: {
			int32 row = input->GetInt32(BPrivate::kInputRowsField, -1);
			BColumn* column = ColumnForField(field);
			// The edit is dropped for a row out of range or a column that is unknown or not
			// editable. The list stores nothing itself; the new text goes only to the hook.
			if (row >= 0 && row < CountItems() && column != NULL && column->fEditable)
				FieldEdited(row, field, input->GetString(BPrivate::kInputTextField, ""));
			break;
		}
		default:
			BListView::_ApplyInput(input);
	}
}

// A first click sorts by the column, the next one the other way.
void
BColumnListView::_HeaderClicked(int32 field)
{
	BColumn* column = ColumnForField(field);
	if (column == NULL)
		return;
	bool ascending = column == fSortColumn ? !fSortAscending : true;
	SetSortColumn(column, ascending);
	SortChanged();
	// The selection keeps its rows but not their order, which the target hands on.
	if (CountSelected() > 0)
		_SendSelectionMessage();
}

void
BColumnListView::_ColumnsChanged()
{
	// This also outdates sort plans under way: merely resizing a column makes _ApplySort() return
	// false for keys taken earlier.
	fColumnsChangeCount++;
	_StateChanged();
}

// Values read for a long list arrive for rows far from the view: asking the display for a
// sync for each would keep it busy for rows it does not hold.
void
BColumnListView::InvalidateFields(int32 index)
{
	if (index >= fFirstHeld && index <= fLastHeld)
		InvalidateItem(index);
}

void
BColumnListView::_SetRowsHeld(int32 first, int32 last)
{
	fFirstHeld = first;
	fLastHeld = last;
}
