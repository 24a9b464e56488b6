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
#include "QtListModel.h"
#include "QtWindow.h"

namespace BPrivate {

QtListView::QtListView(QtWindow* window, BListView* list, QWidget* parent)
    : QtViewMirror(window, list), fScrollBarToken(-1), fSyncing(false)
{
	fList = new QListView(parent);
	fModel = new QtListModel(fList);
	fList->setModel(fModel);
	fList->setUniformItemSizes(true);
	fList->setLayoutMode(QListView::SinglePass);
	fList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	fList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
	// The model's scroll bars are views of their own.
	fList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fList->setFrameShape(QFrame::NoFrame);
	fList->setEditTriggers(QAbstractItemView::NoEditTriggers);
	fList->setAcceptDrops(false);

	KeepConnection(QObject::connect(fList->selectionModel(), &QItemSelectionModel::selectionChanged,
	                                fList, [this] { _SelectionChangedByUser(); }));
	KeepConnection(QObject::connect(fList->verticalScrollBar(), &QScrollBar::valueChanged, fList,
	                                [this](int value) { _ScrolledByUser(value); }));
	SetWidget(fList);
}

void
QtListView::SyncState(BView* view)
{
	BListView* list = static_cast<BListView*>(view);
	fSyncing = true;
	bool rowsChanged = fModel->Update(list);
	fList->setSelectionMode(list->ListType() == B_MULTIPLE_SELECTION_LIST
	                            ? QAbstractItemView::ExtendedSelection
	                            : QAbstractItemView::SingleSelection);
	_SyncSelection(list);

	QPalette palette = fList->palette();
	palette.setColor(QPalette::Base, to_qcolor(list->ViewColor()));
	palette.setColor(QPalette::Text, to_qcolor(list->HighColor()));
	fList->setPalette(palette);

	fScrollBarToken = -1;
	BScrollView* scrollView = dynamic_cast<BScrollView*>(list->Parent());
	if (scrollView != NULL && scrollView->Target() == list &&
	    scrollView->ScrollBar(B_VERTICAL) != NULL)
		fScrollBarToken = scrollView->ScrollBar(B_VERTICAL)->Token();

	// Qt lays rows out later; the scroll position needs them now.
	if (rowsChanged)
		fList->doItemsLayout();
	fList->verticalScrollBar()->setValue(int(list->_ScrollOffset().y));
	fList->horizontalScrollBar()->setValue(int(list->_ScrollOffset().x));
	fSyncing = false;
}

void
QtListView::_SyncSelection(BListView* list)
{
	QItemSelection selection;
	int32 count = list->CountItems();
	for (int32 row = 0; row < count;) {
		if (!list->IsItemSelected(row)) {
			row++;
			continue;
		}
		int32 last = row;
		while (last + 1 < count && list->IsItemSelected(last + 1))
			last++;
		selection.select(fModel->index(row), fModel->index(last));
		row = last + 1;
	}
	QItemSelectionModel* model = fList->selectionModel();
	if (model->selection() != selection)
		model->select(selection, QItemSelectionModel::ClearAndSelect);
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
	std::sort(rows.begin(), rows.end());
	BMessage input(kInputSelectRows);
	for (int32 row : rows)
		input.AddInt32("rows", row);
	input.AddBool("extend", false);
	PostInput(&input);
}

void
QtListView::_ScrolledByUser(int value)
{
	if (fSyncing || fScrollBarToken < 0)
		return;
	BMessage input(kInputScroll);
	input.AddInt32(kInputViewField, fScrollBarToken);
	input.AddFloat("value", float(value));
	MirrorWindow()->PostInput(&input);
}

} // namespace BPrivate
