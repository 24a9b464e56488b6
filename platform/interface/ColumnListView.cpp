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

static const char* const kShownField = "_clv:shown";
static const char* const kFieldField = "_clv:field";
static const char* const kWidthField = "_clv:width";
static const char* const kSortField = "_clv:sort";
static const char* const kAscendingField = "_clv:ascending";
// Room above and below the title in the header.
static const float kHeaderPadding = 8;

namespace {

// A sort key: the field's text and, for a number column, its leading number.
struct SortKey
{
	BString text;
	long number;
	bool hasNumber;
};

// "3/12" is 3; a text that does not begin with a number has none and comes first.
void
parse_number(SortKey* key)
{
	const char* text = key->text.String();
	char* end = NULL;
	key->number = strtol(text, &end, 10);
	key->hasNumber = end != text;
}

int
compare_keys(const SortKey& a, const SortKey& b, BColumn::sort_kind kind)
{
	if (kind == BColumn::B_SORT_AS_NUMBER) {
		if (a.hasNumber != b.hasNumber)
			return a.hasNumber ? 1 : -1;
		if (a.hasNumber && a.number != b.number)
			return a.number < b.number ? -1 : 1;
	}
	return strcasecmp(a.text.String(), b.text.String());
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
	RowsShown(first, last < 0 ? CountItems() - 1 : last);
}

void
BColumnListView::AddColumn(BColumn* column, int32 logicalFieldIndex)
{
	if (column == NULL || column->fList != NULL)
		return;
	column->fList = this;
	column->fField = logicalFieldIndex;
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
	fSortCount++;
	int32 count = CountItems();
	if (count < 2)
		return;
	// Each field read once, then the rows ordered by their keys.
	std::vector<SortKey> names(count);
	std::vector<SortKey> keys(fSortColumn != NULL ? count : 0);
	for (int32 i = 0; i < count; i++) {
		GetFieldText(ItemAt(i), 0, &names[i].text);
		if (fSortColumn == NULL)
			continue;
		GetFieldText(ItemAt(i), fSortColumn->fField, &keys[i].text);
		parse_number(&keys[i]);
	}
	std::vector<int32> order(count);
	std::iota(order.begin(), order.end(), 0);
	BColumn::sort_kind kind =
	    fSortColumn != NULL ? fSortColumn->fSortKind : BColumn::B_SORT_AS_TEXT;
	bool byName = fSortColumn == NULL || fSortColumn->fField == 0;
	std::stable_sort(order.begin(), order.end(), [&](int32 a, int32 b) {
		int result = byName ? 0 : compare_keys(keys[a], keys[b], kind);
		if (result == 0)
			result = strcmp(names[a].text.String(), names[b].text.String());
		return fSortAscending ? result < 0 : result > 0;
	});
	std::vector<BListItem*> items(count);
	for (int32 i = 0; i < count; i++)
		items[i] = ItemAt(order[i]);
	_Reorder(items);
}

void
BColumnListView::SaveState(BMessage* state) const
{
	for (BColumn* column : fColumns) {
		state->AddInt32(kFieldField, column->fField);
		state->AddFloat(kWidthField, column->fWidth);
		state->AddBool(kShownField, column->fVisible);
	}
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
