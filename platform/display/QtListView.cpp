/*
 * Keeps a Qt list and a BListView in step, in both directions. A sync has two halves: SyncState()
 * copies rows, selection, colours and scroll position into fCopy and the list model, then
 * SyncUnlocked() shows that copy in Qt. What the user selects or scrolls comes in through Qt's
 * signals and is posted to the window as input messages. fSyncing tells the two apart, as Qt sends
 * the same signals for changes made by a sync.
 */
#include "QtListView.h"

#include <algorithm>
#include <vector>

#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>

#include <ListView.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>

#include <InputMessages.h>

#include "QtConvert.h"
#include "QtHiddenScrollBar.h"
#include "QtListModel.h"
#include "QtRowsView.h"
#include "QtWindow.h"

namespace BPrivate {

// The selected rows as runs in order, however Qt's ranges split them.
static std::vector<std::pair<int32, int32>>
runs_of(const QItemSelection& selection)
{
	// Ranges 5-7, 0-2 and 3-3 sort to 0-2, 3-3, 5-7 and give the runs 0-3 and 5-7. Ranges that
	// only touch are joined too, since _TakeSelection() builds its runs that way and
	// _ShowSelection() compares the two for equality.
	std::vector<std::pair<int32, int32>> ranges;
	for (const QItemSelectionRange& range : selection)
		ranges.emplace_back(range.top(), range.bottom());
	std::sort(ranges.begin(), ranges.end());
	std::vector<std::pair<int32, int32>> runs;
	for (const auto& range : ranges) {
		if (!runs.empty() && range.first <= runs.back().second + 1)
			runs.back().second = std::max(runs.back().second, range.second);
		else
			runs.push_back(range);
	}
	return runs;
}

QtListView::QtListView(QtWindow* window, BListView* list, QWidget* parent)
    : QtViewMirror(window, list), fVerticalBarToken(-1), fHorizontalBarToken(-1),
      fSelectionChangeCount(0), fSelectionSynced(false), fSyncing(false)
{
	fList = new QtRowsView(parent);
	fModel = new QtListModel(fList);
	// Setting the model gives the view a new selection model, so this comes before the connection
	// to selectionChanged below.
	fList->setModel(fModel);
	// Qt may measure one row for all of them; this holds because QtListModel gives every row the
	// same size hint.
	fList->setUniformItemSizes(true);
	fList->setLayoutMode(QListView::SinglePass);
	fList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	fList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
	// The model's scroll bars are views of their own.
	fList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	// Replaces Qt's own bar, so it must be in place before valueChanged is connected below.
	fList->setHorizontalScrollBar(new QtHiddenScrollBar(Qt::Horizontal));
	fList->setFrameShape(QFrame::NoFrame);
	fList->setEditTriggers(QAbstractItemView::NoEditTriggers);
	fList->setTextElideMode(Qt::ElideNone);
	fList->setWordWrap(false);
	fList->setAcceptDrops(false);

	KeepConnection(QObject::connect(fList->selectionModel(), &QItemSelectionModel::selectionChanged,
	                                fList, [this] { _SelectionChangedByUser(); }));
	// The token is read when the bar moves, not when connecting, as each sync looks it up again.
	KeepConnection(
	    QObject::connect(fList->verticalScrollBar(), &QScrollBar::valueChanged, fList,
	                     [this](int value) { _ScrolledByUser(fVerticalBarToken, value); }));
	KeepConnection(
	    QObject::connect(fList->horizontalScrollBar(), &QScrollBar::valueChanged, fList,
	                     [this](int value) { _ScrolledByUser(fHorizontalBarToken, value); }));
	SetWidget(fList);
}

// Under the window's lock: copies only, Qt is told in SyncUnlocked().
void
QtListView::SyncState(BView* view)
{
	BListView* list = static_cast<BListView*>(view);
	_TakeRows(list);
	fCopy.taken = true;
	fCopy.multiple = list->ListType() == B_MULTIPLE_SELECTION_LIST;
	fCopy.base = to_desktop_color(list->ViewColor(), QPalette::Base);
	fCopy.text = to_desktop_color(list->HighColor(), QPalette::Text);
	fCopy.scroll = list->_ScrollOffset();
	_TakeSelection(list);
	_TakeScrollBars(list);
}

void
QtListView::SyncUnlocked()
{
	// Without a new copy from SyncState() there is nothing to show.
	if (!fCopy.taken)
		return;
	fCopy.taken = false;
	// From here on the handlers ignore Qt's signals; otherwise the program's own changes would be
	// posted back as the user's input.
	fSyncing = true;
	// Rows go first: the selection and scroll position below may refer to rows Qt has not been
	// told of yet.
	bool layout = _ApplyRows();
	_RowsView()->setSelectionMode(fCopy.multiple ? QAbstractItemView::ExtendedSelection
	                                             : QAbstractItemView::SingleSelection);
	_ShowSelection();
	QPalette palette = _RowsView()->palette();
	palette.setColor(QPalette::Base, fCopy.base);
	palette.setColor(QPalette::Text, fCopy.text);
	if (palette != _RowsView()->palette())
		_RowsView()->setPalette(palette);
	_ShowScrolling(layout);
	fSyncing = false;
}

QAbstractItemView*
QtListView::_RowsView() const
{
	return fList;
}

QModelIndex
QtListView::_RowIndex(int row) const
{
	return fModel->index(row);
}

void
QtListView::_TakeRows(BListView* list)
{
	fModel->Take(list);
}

bool
QtListView::_ApplyRows()
{
	// The metrics are read at each sync, so a new font gets the rows measured again.
	return fModel->Apply(fList->fontMetrics());
}

// Only after the rows or the selection changed: a click must not cost a pass over every row.
void
QtListView::_TakeSelection(BListView* list)
{
	// One sum watches both counters; a change in either shows as long as they only go up.
	uint32 changeCount = list->_SelectionChangeCount() + list->_ItemsChangeCount();
	if (fSelectionSynced && changeCount == fSelectionChangeCount)
		return;
	fSelectionSynced = true;
	fSelectionChangeCount = changeCount;
	fCopy.selectionTaken = true;
	fCopy.selection.clear();
	// Every row, as after files are added, is one run without a walk over the rows.
	int32 selected = list->CountSelected();
	if (selected > 0 && selected == list->CountItems()) {
		fCopy.selection.emplace_back(0, selected - 1);
		return;
	}
	// Relies on the list giving its selected rows in rising order and a negative number after the
	// last. Rows 2, 3, 4, 8 give the run 2-4, then 8-8; the row that ends one run starts the next.
	int32 first = list->CurrentSelection(0);
	for (int32 i = 0; first >= 0;) {
		int32 last = first;
		int32 next;
		while ((next = list->CurrentSelection(++i)) == last + 1)
			last = next;
		fCopy.selection.emplace_back(first, last);
		first = next;
	}
}

void
QtListView::_TakeScrollBars(BListView* list)
{
	// Looked up afresh each time, as the list may have lost its bars; -1 makes _ScrolledByUser()
	// post nothing.
	fVerticalBarToken = -1;
	fHorizontalBarToken = -1;
	BScrollView* scrollView = dynamic_cast<BScrollView*>(list->Parent());
	// A scroll view can hold the list yet scroll another view; its bars are then not the list's.
	if (scrollView == NULL || scrollView->Target() != list)
		return;
	if (BScrollBar* bar = scrollView->ScrollBar(B_VERTICAL))
		fVerticalBarToken = bar->Token();
	if (BScrollBar* bar = scrollView->ScrollBar(B_HORIZONTAL))
		fHorizontalBarToken = bar->Token();
}

void
QtListView::_ShowSelection()
{
	if (!fCopy.selectionTaken)
		return;
	fCopy.selectionTaken = false;
	QItemSelectionModel* model = _RowsView()->selectionModel();
	// The user's own selection comes back unchanged; any other is the program's.
	if (runs_of(model->selection()) == fCopy.selection)
		return;
	QItemSelection selection;
	for (const auto& run : fCopy.selection)
		selection.select(_RowIndex(run.first), _RowIndex(run.second));
	model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
	// The keyboard goes on from the row the program chose, as it would from a click.
	if (!fCopy.selection.empty())
		model->setCurrentIndex(_RowIndex(fCopy.selection.front().first),
		                       QItemSelectionModel::NoUpdate);
}

void
QtListView::_ShowScrolling(bool layout)
{
	// Qt lays rows out later; the scroll position needs them now.
	QAbstractItemView* rows = _RowsView();
	// The layout also renews the bars' ranges, and setValue() clamps to them: a scroll to rows
	// just added would stop at the old end.
	if (layout)
		rows->doItemsLayout();
	rows->verticalScrollBar()->setValue(int(fCopy.scroll.y));
	rows->horizontalScrollBar()->setValue(int(fCopy.scroll.x));
}

void
QtListView::_SelectionChangedByUser()
{
	if (fSyncing)
		return;
	// Posts the whole selection, not what changed, so the extend field is false. A cleared
	// selection goes out as a message without rows.
	std::vector<int32> rows;
	for (const QItemSelectionRange& range : _RowsView()->selectionModel()->selection()) {
		for (int row = range.top(); row <= range.bottom(); row++)
			rows.push_back(row);
	}
	std::sort(rows.begin(), rows.end());
	BMessage input(kInputSelectRows);
	for (int32 row : rows)
		input.AddInt32(kInputRowsField, row);
	input.AddBool(kInputExtendField, false);
	PostInput(&input);
}

void
QtListView::_ScrolledByUser(int32 barToken, int value)
{
	// A negative token means the list has no model scroll bar that way, so nobody could take the
	// message.
	if (fSyncing || barToken < 0)
		return;
	BMessage input(kInputScroll);
	input.AddInt32(kInputViewField, barToken);
	input.AddFloat(kInputValueField, float(value));
	MirrorWindow()->PostInput(&input);
}

} // namespace BPrivate
