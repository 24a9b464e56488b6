#include "QtColumnListView.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolTip>

#include <ColumnListView.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>

#include <InputMessages.h>

#include "QtColumnModel.h"
#include "QtListModel.h"
#include "QtWindow.h"

namespace BPrivate {

// Room around a cell's text, as the item delegate draws it.
static const int kCellMargins = 8;

namespace {

// A table whose tooltips show what a cell cannot: a value cut short, a name's full path, or
// why a row could not be read.
class ColumnsTable : public QTableView
{
public:
	ColumnsTable(QWidget* parent) : QTableView(parent) {}

protected:
	virtual bool viewportEvent(QEvent* event) override
	{
		if (event->type() != QEvent::ToolTip)
			return QTableView::viewportEvent(event);
		QHelpEvent* help = static_cast<QHelpEvent*>(event);
		QString tip = _TipAt(indexAt(help->pos()));
		if (tip.isEmpty())
			QToolTip::hideText();
		else
			QToolTip::showText(help->globalPos(), tip, viewport());
		return true;
	}

private:
	QString _TipAt(const QModelIndex& index) const
	{
		const QtColumnModel* columns = dynamic_cast<const QtColumnModel*>(model());
		if (columns == nullptr || !index.isValid())
			return QString();
		if (index.column() == 0)
			return columns->ToolTip(index.row());
		QString text = columns->Text(index.row(), index.column());
		int room = columnWidth(index.column()) - kCellMargins;
		return fontMetrics().horizontalAdvance(text) > room ? text : QString();
	}
};

} // namespace

QtColumnListView::QtColumnListView(QtWindow* window, BColumnListView* list, QWidget* parent)
    : QtListView(window, list, parent), fColumnsShown(false), fTakenShown(false),
      fColumnsChangeCount(0), fColumnsSynced(false), fColumnsTaken(false), fSortField(-1),
      fSortAscending(true), fHeaderHeight(0), fVerticalEnd(0)
{
	fStack = new QStackedWidget(parent);
	fStack->addWidget(_List());
	_BuildTable();
	fStack->addWidget(fTable);
	fStack->setCurrentWidget(_List());
	SetWidget(fStack);
}

void
QtColumnListView::_BuildTable()
{
	fTable = new ColumnsTable(fStack);
	fColumnModel = new QtColumnModel(fTable);
	fTable->setModel(fColumnModel);
	fTable->setSelectionBehavior(QAbstractItemView::SelectRows);
	fTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	fTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
	fTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	// The model's scroll bars hold the rows and the names; the columns beyond the names
	// scroll with the table's own bar.
	fTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	fTable->setFrameShape(QFrame::NoFrame);
	fTable->setShowGrid(false);
	fTable->setAlternatingRowColors(true);
	fTable->setWordWrap(false);
	fTable->setTextElideMode(Qt::ElideRight);
	fTable->setAcceptDrops(false);
	fTable->setTabKeyNavigation(false);
	fTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
	QHeaderView* rows = fTable->verticalHeader();
	rows->hide();
	rows->setSectionResizeMode(QHeaderView::Fixed);
	rows->setMinimumSectionSize(1);
	QHeaderView* header = fTable->horizontalHeader();
	header->setSectionsClickable(true);
	header->setSortIndicatorShown(false);
	header->setHighlightSections(false);
	header->setStretchLastSection(false);
	header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	header->setContextMenuPolicy(Qt::CustomContextMenu);
	// The header is reached with Tab like any other control, and sorts with Space.
	header->setFocusPolicy(Qt::StrongFocus);

	fColumnModel->SetEditHandler([this](int row, int field, const QString& text) {
		BMessage input(kInputEditField);
		input.AddInt32(kInputRowsField, row);
		input.AddInt32(kInputIndexField, field);
		input.AddString(kInputTextField, text.toUtf8().constData());
		PostInput(&input);
	});
	KeepConnection(QObject::connect(fTable->selectionModel(),
	                                &QItemSelectionModel::selectionChanged, fTable,
	                                [this] { _SelectionChangedByUser(); }));
	KeepConnection(
	    QObject::connect(fTable->verticalScrollBar(), &QScrollBar::valueChanged, fTable,
	                     [this](int value) { _ScrolledByUser(_VerticalBarToken(), value); }));
	KeepConnection(
	    QObject::connect(fTable->horizontalScrollBar(), &QScrollBar::valueChanged, fTable,
	                     [this](int value) { _ScrolledByUser(_HorizontalBarToken(), value); }));
	KeepConnection(
	    QObject::connect(header, &QHeaderView::sectionClicked, fTable, [this](int section) {
		    if (_IsSyncing() || section >= int(fColumnModel->Columns().size()))
			    return;
		    BMessage input(kInputSortColumn);
		    input.AddInt32(kInputIndexField, fColumnModel->Columns()[section].field);
		    PostInput(&input);
	    }));
	KeepConnection(QObject::connect(header, &QHeaderView::sectionResized, fTable,
	                                [this](int section, int, int width) {
		                                if (!_IsSyncing())
			                                _PostColumn(section, float(width), -1);
	                                }));
	KeepConnection(QObject::connect(header, &QHeaderView::customContextMenuRequested, fTable,
	                                [this](const QPoint& where) { _HeaderMenu(where); }));
}

void
QtColumnListView::SyncState(BView* view)
{
	BColumnListView* list = static_cast<BColumnListView*>(view);
	fTakenShown = list->ColumnsShown();
	if (fTakenShown != fColumnsShown)
		_ForgetSelection();
	uint32 changeCount = list->_ColumnsChangeCount();
	if (!fColumnsSynced || changeCount != fColumnsChangeCount) {
		fColumnsSynced = true;
		fColumnsChangeCount = changeCount;
		fColumnsTaken = true;
		BColumn* sort = list->SortColumn();
		fSortField = sort != NULL ? int(sort->LogicalFieldNum()) : -1;
		fSortAscending = list->SortAscending();
		fHeaderHeight = int(list->HeaderHeight());
	}
	fVerticalEnd = 0;
	BScrollView* scrollView = dynamic_cast<BScrollView*>(list->Parent());
	BScrollBar* vertical = scrollView != NULL ? scrollView->ScrollBar(B_VERTICAL) : NULL;
	if (vertical != NULL) {
		float min, max;
		vertical->GetRange(&min, &max);
		fVerticalEnd = int(max);
	}
	QtListView::SyncState(view);
}

// Only the rows of the widget on show are copied; the other copies all once it shows.
void
QtColumnListView::_TakeRows(BListView* list)
{
	BColumnListView* columns = static_cast<BColumnListView*>(list);
	if (fTakenShown) {
		fColumnModel->Take(columns, fColumnsTaken);
		_ListModel()->Forget();
	} else {
		QtListView::_TakeRows(list);
		fColumnModel->Forget();
	}
}

bool
QtColumnListView::_ApplyRows()
{
	if (!fTakenShown)
		return QtListView::_ApplyRows();
	return fColumnModel->Apply();
}

void
QtColumnListView::SetAccessibleName(const QString& name)
{
	_List()->setAccessibleName(name);
	fTable->setAccessibleName(name);
}

QAbstractItemView*
QtColumnListView::_RowsView() const
{
	if (fColumnsShown)
		return fTable;
	return _List();
}

QModelIndex
QtColumnListView::_RowIndex(int row) const
{
	if (fColumnsShown)
		return fColumnModel->index(row, 0);
	return QtListView::_RowIndex(row);
}

void
QtColumnListView::SyncUnlocked()
{
	bool switched = fTakenShown != fColumnsShown;
	fColumnsShown = fTakenShown;
	if (switched) {
		fStack->setCurrentWidget(_RowsView());
		// The widget now on show takes the selection afresh.
		QSignalBlocker blocker(_RowsView()->selectionModel());
		_RowsView()->selectionModel()->clearSelection();
	}
	// The table's sideways scrolling is its own.
	int sideways = fTable->horizontalScrollBar()->value();
	QtListView::SyncUnlocked();
	if (fColumnsShown) {
		QSignalBlocker blocker(fTable->horizontalScrollBar());
		fTable->horizontalScrollBar()->setValue(sideways);
	}
	if (fColumnsTaken && fColumnsShown)
		_ShowColumns();
	// The header takes room the model's rows do not count: at the model's end the
	// table shows its own.
	QScrollBar* bar = fTable->verticalScrollBar();
	if (fColumnsShown && fVerticalEnd > 0 && bar->value() >= fVerticalEnd) {
		QSignalBlocker blocker(bar);
		bar->setValue(bar->maximum());
	}
}

void
QtColumnListView::_ShowColumns()
{
	fColumnsTaken = false;
	QHeaderView* header = fTable->horizontalHeader();
	QSignalBlocker blocker(header);
	const std::vector<QtColumnModel::Column>& columns = fColumnModel->Columns();
	for (int i = 0; i < int(columns.size()); i++) {
		header->setSectionHidden(i, !columns[i].visible);
		if (header->sectionSize(i) != columns[i].width)
			header->resizeSection(i, columns[i].width);
		if (columns[i].field == fSortField) {
			header->setSortIndicatorShown(true);
			header->setSortIndicator(i, fSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
		}
	}
	if (fSortField < 0)
		header->setSortIndicatorShown(false);
	if (fHeaderHeight > 0)
		header->setFixedHeight(fHeaderHeight);
	fTable->verticalHeader()->setDefaultSectionSize(fColumnModel->RowHeight());
}

void
QtColumnListView::_HeaderMenu(const QPoint& where)
{
	QMenu menu(fTable);
	const std::vector<QtColumnModel::Column>& columns = fColumnModel->Columns();
	for (int i = 0; i < int(columns.size()); i++) {
		// The names are always shown.
		if (columns[i].field == 0)
			continue;
		QAction* action = menu.addAction(columns[i].title);
		action->setCheckable(true);
		action->setChecked(columns[i].visible);
		action->setData(i);
	}
	QAction* chosen = menu.exec(fTable->horizontalHeader()->mapToGlobal(where));
	if (chosen != nullptr)
		_PostColumn(chosen->data().toInt(), -1, chosen->isChecked() ? 1 : 0);
}

void
QtColumnListView::_PostColumn(int section, float width, int shown)
{
	const std::vector<QtColumnModel::Column>& columns = fColumnModel->Columns();
	if (section < 0 || section >= int(columns.size()))
		return;
	BMessage input(kInputColumn);
	input.AddInt32(kInputIndexField, columns[section].field);
	if (width >= 0)
		input.AddFloat(kInputValueField, width);
	if (shown >= 0)
		input.AddBool(kInputShownField, shown == 1);
	PostInput(&input);
}

} // namespace BPrivate
