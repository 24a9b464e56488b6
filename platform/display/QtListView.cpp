/*
 * Shows a list's rows, selection, colours and scroll position in a Qt list, and posts the user's
 * selections and scrolls back. Each sync updates the rows first, then the selection and colours,
 * and the scroll position last, since each later step relies on rows that exist. Qt's signals also
 * fire for changes made by a sync, so fSyncing is set throughout it and both user handlers return
 * while it is set. Scrolls go to the scroll bar's token, found anew at each sync.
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
#include "QtWindow.h"

namespace BPrivate {

QtListView::QtListView(QtWindow* window, BListView* list, QWidget* parent)
    : QtViewMirror(window, list), fVerticalBarToken(-1), fHorizontalBarToken(-1),
      fSelectionChangeCount(0), fSelectionSynced(false), fSyncing(false)
{
	fList = new QListView(parent);
	// The list widget is the model's parent and deletes it along with itself.
	fModel = new QtListModel(fList);
	fList->setModel(fModel);
	// Matches the model, which gives every row the same size hint, so Qt need not measure each
	// row.
	fList->setUniformItemSizes(true);
	fList->setLayoutMode(QListView::SinglePass);
	fList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	fList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
	// The model's scroll bars are views of their own.
	fList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fList->setHorizontalScrollBar(new QtHiddenScrollBar(Qt::Horizontal));
	fList->setFrameShape(QFrame::NoFrame);
	fList->setEditTriggers(QAbstractItemView::NoEditTriggers);
	fList->setTextElideMode(Qt::ElideNone);
	fList->setWordWrap(false);
	fList->setAcceptDrops(false);

	// The lambdas capture this mirror, while the widget lives on until its deferred deletion; kept
	// connections are cut by the base destructor.
	KeepConnection(QObject::connect(fList->selectionModel(), &QItemSelectionModel::selectionChanged,
	                                fList, [this] { _SelectionChangedByUser(); }));
	KeepConnection(
	    QObject::connect(fList->verticalScrollBar(), &QScrollBar::valueChanged, fList,
	                     [this](int value) { _ScrolledByUser(fVerticalBarToken, value); }));
	KeepConnection(
	    QObject::connect(fList->horizontalScrollBar(), &QScrollBar::valueChanged, fList,
	                     [this](int value) { _ScrolledByUser(fHorizontalBarToken, value); }));
	SetWidget(fList);
}

void
QtListView::SyncState(BView* view)
{
	BListView* list = static_cast<BListView*>(view);
	fSyncing = true;
	bool layout = fModel->Update(list, fList->fontMetrics());
	fList->setSelectionMode(list->ListType() == B_MULTIPLE_SELECTION_LIST
	                            ? QAbstractItemView::ExtendedSelection
	                            : QAbstractItemView::SingleSelection);
	_SyncSelection(list);

	QPalette palette = fList->palette();
	palette.setColor(QPalette::Base, to_qcolor(list->ViewColor()));
	palette.setColor(QPalette::Text, to_qcolor(list->HighColor()));
	if (palette != fList->palette())
		fList->setPalette(palette);
	_SyncScrolling(list, layout);
	fSyncing = false;
}

// Only after the rows or the selection changed: a click must not cost a pass over every row.
void
QtListView::_SyncSelection(BListView* list)
{
	// One stored number covers both counters, as either one counting up changes the sum. New rows
	// need the selection set again too.
	uint32 changeCount = list->_SelectionChangeCount() + list->_ItemsChangeCount();
	if (fSelectionSynced && changeCount == fSelectionChangeCount)
		return;
	fSelectionSynced = true;
	fSelectionChangeCount = changeCount;

	// Neighbouring rows are joined into ranges. Selected rows 2, 3, 4 and 7 become 2 to 4 and 7 to
	// 7: the inner loop stops at 7 because 5 was expected, and 7 starts the next range. A negative
	// row ends the loop.
	QItemSelection selection;
	int32 first = list->CurrentSelection(0);
	for (int32 i = 0; first >= 0;) {
		int32 last = first;
		int32 next;
		while ((next = list->CurrentSelection(++i)) == last + 1)
			last = next;
		selection.select(fModel->index(first), fModel->index(last));
		first = next;
	}
	QItemSelectionModel* model = fList->selectionModel();
	if (model->selection() != selection)
		model->select(selection, QItemSelectionModel::ClearAndSelect);
}

void
QtListView::_SyncScrolling(BListView* list, bool layout)
{
	// A token of -1 means no bar scrolls the list that way, and _ScrolledByUser then posts
	// nothing.
	fVerticalBarToken = -1;
	fHorizontalBarToken = -1;
	BScrollView* scrollView = dynamic_cast<BScrollView*>(list->Parent());
	// The scroll view may be the parent and yet scroll some other view.
	if (scrollView != NULL && scrollView->Target() == list) {
		if (BScrollBar* bar = scrollView->ScrollBar(B_VERTICAL))
			fVerticalBarToken = bar->Token();
		if (BScrollBar* bar = scrollView->ScrollBar(B_HORIZONTAL))
			fHorizontalBarToken = bar->Token();
	}

	// Qt lays rows out later; the scroll position needs them now.
	if (layout)
		fList->doItemsLayout();
	fList->verticalScrollBar()->setValue(int(list->_ScrollOffset().y));
	fList->horizontalScrollBar()->setValue(int(list->_ScrollOffset().x));
}

void
QtListView::_SelectionChangedByUser()
{
	if (fSyncing)
		return;
	std::vector<int32> rows;
	for (const QItemSelectionRange& range : fList->selectionModel()->selection()) {
		for (int row = range.top(); row <= range.bottom(); row++)
			rows.push_back(row);
	}
	// Qt keeps ranges in no promised row order; the message lists the rows ascending. It carries
	// the whole selection, not just the change.
	std::sort(rows.begin(), rows.end());
	BMessage input(kInputSelectRows);
	for (int32 row : rows)
		input.AddInt32("rows", row);
	input.AddBool("extend", false);
	PostInput(&input);
}

void
QtListView::_ScrolledByUser(int32 barToken, int value)
{
	if (fSyncing || barToken < 0)
		return;
	BMessage input(kInputScroll);
	input.AddInt32(kInputViewField, barToken);
	input.AddFloat("value", float(value));
	// Sent through the window itself, as the mirror's own PostInput would add the list's token to
	// the field that must name the bar.
	MirrorWindow()->PostInput(&input);
}

} // namespace BPrivate
