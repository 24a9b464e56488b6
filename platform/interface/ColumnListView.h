#ifndef _COLUMN_LIST_VIEW_H
#define _COLUMN_LIST_VIEW_H

#include <ListView.h>
#include <String.h>

#include <memory>
#include <vector>

class BColumnListView;

// One column of a BColumnListView: the field of each row it shows, its title, its width and
// whether it is shown. The list owns its columns.
class BColumn
{
public:
	enum sort_kind
	{
		B_SORT_AS_TEXT,
		B_SORT_AS_NUMBER,
	};

	BColumn(const char* title, float width, float minWidth, float maxWidth,
	        sort_kind kind = B_SORT_AS_TEXT);

	const char* Title() const { return fTitle.String(); }
	float Width() const { return fWidth; }
	float MinWidth() const { return fMinWidth; }
	float MaxWidth() const { return fMaxWidth; }
	bool IsVisible() const { return fVisible; }
	sort_kind SortKind() const { return fSortKind; }
	// Whether the user may edit the column's cells in place.
	bool IsEditable() const { return fEditable; }
	void SetEditable(bool editable) { fEditable = editable; }
	// The field of the rows the column shows, given when it was added.
	int32 LogicalFieldNum() const { return fField; }

	// Kept within the minimum and maximum width.
	void SetWidth(float width);
	void SetVisible(bool visible);

private:
	friend class BColumnListView;

	BColumnListView* fList;
	BString fTitle;
	float fWidth;
	float fMinWidth;
	float fMaxWidth;
	sort_kind fSortKind;
	int32 fField;
	bool fVisible;
	bool fEditable;
};

// A list whose rows show one field per column under a header. Field 0 is the row's own
// text and is always shown first; the other columns can be shown or hidden, resized and
// sorted by. With the columns off the list is a plain BListView of the rows' texts. The
// fields come from the subclass (GetFieldText()); the list holds only which rows show what.
class BColumnListView : public BListView
{
public:
	BColumnListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
	                uint32 flags);
	virtual ~BColumnListView() override;

	// Hooks.
	// The text of one field of a row; field 0 is the item's own text.
	virtual void GetFieldText(const BListItem* item, int32 field, BString* text) const;
	// What a tooltip over a row's field says, and whether the row could not be read (its
	// name is then shown struck through, the tooltip saying why).
	virtual void GetFieldToolTip(const BListItem* item, int32 field, BString* tip,
	                             bool* unreadable) const;
	// The rows from first to last came into view.
	virtual void RowsShown(int32 first, int32 last);
	// The user edited a field of a row in place and pressed Enter.
	virtual void FieldEdited(int32 index, int32 field, const char* text);
	// The user chose another sort column or direction; runs after the rows are sorted.
	virtual void SortChanged();
	// The user showed, hid or resized a column.
	virtual void ColumnsChanged();

	virtual void ScrollTo(BPoint where) override;
	virtual void FrameResized(float newWidth, float newHeight) override;
	using BView::ScrollTo;

	// Takes ownership; the column shows the given field.
	void AddColumn(BColumn* column, int32 logicalFieldIndex);
	int32 CountColumns() const;
	BColumn* ColumnAt(int32 index) const;
	// The column that shows the field, or NULL.
	BColumn* ColumnForField(int32 field) const;

	// Off, the list shows field 0 alone, without a header, as a BListView does.
	void SetColumnsShown(bool shown);
	bool ColumnsShown() const { return fColumnsShown; }
	// The header's height while the columns are shown, else 0.
	float HeaderHeight() const;
	// The width of the shown columns together.
	float ColumnsWidth() const;

	// Sorts by the column's field (NULL: by the rows' texts alone). Ties keep the byte order
	// of the rows' texts.
	void SetSortColumn(BColumn* column, bool ascending);
	BColumn* SortColumn() const { return fSortColumn; }
	bool SortAscending() const { return fSortAscending; }
	// Sorts the rows again in the order chosen.
	void SortByColumn();

	// For a thread other than the window's (no BeOS counterpart): SortByColumn() in steps,
	// so that a long list holds its window only briefly. Under the window's lock,
	// _TakeSortKeys() until it returns true; without the lock, the plan's Order(); under the
	// lock again, _ApplySort(), which is false when the rows or the order chosen changed
	// since the keys were taken (take them again, or sort under the lock).
	class _SortPlan
	{
	public:
		// Room for the rows' texts and items, made before the lock is taken.
		void Reserve(int32 rows);
		void Order();

	private:
		friend class BColumnListView;

		void _Reset(const BColumnListView* list);
		// Whether the plan was made for the list's rows and sort as they are now.
		bool _Holds(const BColumnListView* list) const;
		// A copy of text that stays where it is while more are made.
		const char* _Keep(const BString& text);

		std::vector<BListItem*> fItems;
		// The texts are kept in blocks that never move, so that no step copies those
		// taken before it.
		std::vector<std::unique_ptr<char[]>> fBlocks;
		char* fBlockNext = nullptr;
		size_t fBlockLeft = 0;
		std::vector<const char*> fNames;
		std::vector<const char*> fKeys;
		std::vector<long> fNumbers;
		std::vector<bool> fHasNumbers;
		std::vector<int32> fOrder;
		bool fStarted = false;
		bool fByName = true;
		bool fAscending = true;
		int32 fKind = 0;
		int32 fField = -1;
		uint32 fItemsChangeCount = 0;
		uint32 fColumnsChangeCount = 0;
	};
	bool _TakeSortKeys(_SortPlan* plan, int32 rows);
	bool _ApplySort(_SortPlan* plan);
	// A row's fields other than field 0 changed: redrawn where the display holds a copy of
	// them; a row it copies later is copied as it is then.
	void InvalidateFields(int32 index);

	// The shown columns, their widths and the sort order, to be set again by LoadState().
	void SaveState(BMessage* state) const;
	void LoadState(const BMessage* state);

	// For the display (no BeOS counterpart): a number that grows whenever a column, the
	// sort order or the columns' being shown changes.
	uint32 _ColumnsChangeCount() const { return fColumnsChangeCount; }
	// A number that grows whenever the rows are sorted.
	uint32 _SortCount() const { return fSortCount; }
	// The rows whose fields the display holds copies of (none when last < first).
	void _SetRowsHeld(int32 first, int32 last);

protected:
	virtual void _ApplyInput(BMessage* input) override;

private:
	friend class BColumn;

	void _ColumnsChanged();
	void _HeaderClicked(int32 field);
	void _ReportRowsShown();

	std::vector<BColumn*> fColumns;
	BColumn* fSortColumn;
	bool fSortAscending;
	bool fColumnsShown;
	uint32 fColumnsChangeCount;
	uint32 fSortCount;
	int32 fFirstHeld;
	int32 fLastHeld;
};

#endif // _COLUMN_LIST_VIEW_H
