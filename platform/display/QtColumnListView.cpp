/*
 * Shows a column list either as the inherited plain list or as a table with a header, two pages of
 * one stack. A sync has two halves: SyncState() and _TakeRows() copy the model's state, then
 * SyncUnlocked() switches the page and brings the header up to date from the copy. The fTaken
 * fields hold what was copied, while fColumnsShown tells what is on screen. In the other
 * direction, header clicks, column drags and cell edits are posted to the model as input messages,
 * and changes made by the sync itself are kept from being posted back.
 */
#include "QtColumnListView.h"

#include <QAccessible>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <functional>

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

	// Called after a resize, once the table has handled it; may be left empty.
	std::function<void()> resized;

protected:
	virtual void resizeEvent(QResizeEvent* event) override
	{
		QTableView::resizeEvent(event);
		if (resized)
			resized();
	}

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
		// Reported as handled even without a tip, so that the item delegate does not show one of
		// its own.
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
		// A column 100 pixels wide leaves 92 for text: a value 95 wide gets a tip, one 90 wide
		// does not.
		int room = columnWidth(index.column()) - kCellMargins;
		return fontMetrics().horizontalAdvance(text) > room ? text : QString();
	}
};

// Fills an editor once: a row read again while the user types in it keeps what was typed.
class CellDelegate : public QStyledItemDelegate
{
public:
	CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

	virtual void setEditorData(QWidget* editor, const QModelIndex& index) const override
	{
		if (editor->property(kFilledProperty).toBool())
			return;
		// The mark is kept on the editor widget, so a newly created editor starts without it and
		// is filled from the model.
		editor->setProperty(kFilledProperty, true);
		QStyledItemDelegate::setEditorData(editor, index);
	}

private:
	static constexpr const char* kFilledProperty = "_qv_filled";
};

} // namespace

QtColumnListView::QtColumnListView(QtWindow* window, BColumnListView* list, QWidget* parent)
    : QtListView(window, list, parent), fColumnsShown(false), fTakenShown(false),
      fColumnsChangeCount(0), fColumnsSynced(false), fColumnsTaken(false), fSortField(-1),
      fSortAscending(true), fHeaderHeight(0), fNameExtra(0)
{
	// The plain list becomes a child of the stack when it is added, and the stack is what the
	// mirror presents as its widget. The list stays in front until a sync finds the columns shown.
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
	ColumnsTable* table = new ColumnsTable(fStack);
	table->resized = [this] { _FitName(); };
	fTable = table;
	fColumnModel = new QtColumnModel(fTable);
	// Must come before the selection model is connected below, because setting a model gives the
	// view a new selection model.
	fTable->setModel(fColumnModel);
	fTable->setItemDelegate(new CellDelegate(fTable));
	fTable->setSelectionBehavior(QAbstractItemView::SelectRows);
	// In this mode the scroll bars count pixels instead of rows and columns, and those values go
	// to _ScrolledByUser() unchanged.
	fTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	fTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
	// The model's scroll bars scroll the rows and the columns; the header stays on top.
	fTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fTable->setFrameShape(QFrame::NoFrame);
	fTable->setShowGrid(false);
	fTable->setAlternatingRowColors(true);
	fTable->setWordWrap(false);
	fTable->setTextElideMode(Qt::ElideRight);
	fTable->setAcceptDrops(false);
	// Tab then moves on to the next control instead of stepping from cell to cell.
	fTable->setTabKeyNavigation(false);
	fTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
	QHeaderView* rows = fTable->verticalHeader();
	rows->hide();
	rows->setSectionResizeMode(QHeaderView::Fixed);
	// Lets the model's row height apply even where the style's minimum would be larger.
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
		    // The message names the column by its field, not its place in the header: with fields
		    // 0, 3, 1 a click on section 1 posts 3.
		    if (_IsSyncing() || section >= int(fColumnModel->Columns().size()))
			    return;
		    BMessage input(kInputSortColumn);
		    input.AddInt32(kInputIndexField, fColumnModel->Columns()[section].field);
		    PostInput(&input);
	    }));
	KeepConnection(QObject::connect(header, &QHeaderView::sectionResized, fTable,
	                                [this](int section, int, int width) {
		                                // A width that changes during a sync did not come from the
		                                // user's drag.
		                                if (_IsSyncing())
			                                return;
		                                // The name section is drawn wider than the model's width
		                                // by fNameExtra, which must not be sent as part of it. A
		                                // width of 120 with 80 extra shows as 200; dragged to 230,
		                                // it posts 150.
		                                if (_IsNameSection(section))
			                                width -= fNameExtra;
		                                _PostColumn(section, float(width), -1);
	                                }));
	KeepConnection(QObject::connect(header, &QHeaderView::customContextMenuRequested, fTable,
	                                [this](const QPoint& where) { _HeaderMenu(where); }));
}

void
QtColumnListView::SyncState(BView* view)
{
	BColumnListView* list = static_cast<BColumnListView*>(view);
	// _TakeRows() chooses the widget's model by this value, so it has to be read before the rows
	// are taken.
	fTakenShown = list->ColumnsShown();
	// fColumnsShown still describes the screen here. On a switch, the selection remembered for the
	// widget being left does not fit the one coming up.
	if (fTakenShown != fColumnsShown)
		_ForgetSelection();
	uint32 changeCount = list->_ColumnsChangeCount();
	// The first sync copies the columns whatever the count is. Later ones do so on any difference,
	// so a count that wraps round is still noticed.
	if (!fColumnsSynced || changeCount != fColumnsChangeCount) {
		fColumnsSynced = true;
		fColumnsChangeCount = changeCount;
		fColumnsTaken = true;
		BColumn* sort = list->SortColumn();
		// No sort column becomes -1, which matches no real field and hides the arrow.
		fSortField = sort != NULL ? int(sort->LogicalFieldNum()) : -1;
		fSortAscending = list->SortAscending();
		fHeaderHeight = int(list->HeaderHeight());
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
		// The end lies before the start, so this range is empty: the table holds no rows while the
		// plain list is on show.
		columns->_SetRowsHeld(0, -1);
	}
}

bool
QtColumnListView::_ApplyRows()
{
	// Goes by the state just copied and not by the one on screen, because the rows were put into
	// that widget's model.
	if (!fTakenShown)
		return QtListView::_ApplyRows();
	return fColumnModel->Apply();
}

void
QtColumnListView::SetAccessibleName(const QString& name)
{
	// Both pages get the name, as a later switch can bring up either one.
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
	// Selection works on whole rows, so the cell in column 0 can stand for its row.
	if (fColumnsShown)
		return fColumnModel->index(row, 0);
	return QtListView::_RowIndex(row);
}

void
QtColumnListView::SyncUnlocked()
{
	bool switched = fTakenShown != fColumnsShown;
	// Set before _RowsView() is asked, since that picks the page by this field.
	fColumnsShown = fTakenShown;
	if (switched) {
		fStack->setCurrentWidget(_RowsView());
		// The widget now on show takes the selection afresh.
		QSignalBlocker blocker(_RowsView()->selectionModel());
		// With signals on, this clearing would reach _SelectionChangedByUser() as if the user had
		// done it.
		_RowsView()->selectionModel()->clearSelection();
	}
	QtListView::SyncUnlocked();
	// While the plain list is on show the flag stays set, so column changes made meanwhile reach
	// the header when the table comes up.
	if (fColumnsTaken && fColumnsShown)
		_ShowColumns();
}

void
QtColumnListView::_ShowColumns()
{
	fColumnsTaken = false;
	QHeaderView* header = fTable->horizontalHeader();
	// Resizing a section would otherwise emit sectionResized, the signal that reports a user's
	// drag.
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
	_DescribeOrder();
	// After the loop, which sets the name section back to the model's plain width and so takes
	// away its extra room.
	_FitName();
	if (fHeaderHeight > 0)
		header->setFixedHeight(fHeaderHeight);
	fTable->verticalHeader()->setDefaultSectionSize(fColumnModel->RowHeight());
}

// A screen reader says the order when it changes, as the arrow in the header shows it.
void
QtColumnListView::_DescribeOrder()
{
	// Stays as it is when nothing sorts, or when the sorting field is not among the table's
	// columns.
	QString order = QStringLiteral("Sorted by name");
	for (const QtColumnModel::Column& column : fColumnModel->Columns()) {
		if (column.field == fSortField && fSortField >= 0) {
			order = QStringLiteral("Sorted by %1, %2")
			            .arg(column.title, fSortAscending ? QStringLiteral("ascending")
			                                              : QStringLiteral("descending"));
		}
	}
	QHeaderView* header = fTable->horizontalHeader();
	if (header->accessibleDescription() == order)
		return;
	header->setAccessibleDescription(order);
	QAccessibleEvent event(header, QAccessible::DescriptionChanged);
	QAccessible::updateAccessibility(&event);
}

bool
QtColumnListView::_IsNameSection(int section) const
{
	const std::vector<QtColumnModel::Column>& columns = fColumnModel->Columns();
	// Field 0 marks the names, wherever their section stands. The range check comes first, as the
	// header may report a section that the copied columns do not have.
	return section >= 0 && section < int(columns.size()) && columns[section].field == 0;
}

// The names take the room the other columns leave, as far as the list is wide.
void
QtColumnListView::_FitName()
{
	const std::vector<QtColumnModel::Column>& columns = fColumnModel->Columns();
	int shown = 0;
	int name = -1;
	for (int i = 0; i < int(columns.size()); i++) {
		if (columns[i].visible)
			shown += columns[i].width;
		if (columns[i].field == 0)
			name = i;
	}
	if (name < 0)
		return;
	// Kept for the drag handler, which subtracts it again. With 500 pixels of room and shown
	// columns of 150, 80 and 70, the extra is 200 and a name column of 150 becomes 350. With only
	// 250 pixels the extra is 0, and the table scrolls sideways instead.
	fNameExtra = std::max(0, fTable->viewport()->width() - shown);
	QHeaderView* header = fTable->horizontalHeader();
	QSignalBlocker blocker(header);
	if (header->sectionSize(name) != columns[name].width + fNameExtra)
		header->resizeSection(name, columns[name].width + fNameExtra);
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
		// Keeps the section with the action, because the skipped name column makes menu positions
		// differ from sections.
		action->setData(i);
	}
	// Waits for the choice while events go on being handled, and gives null when the menu is
	// closed without one. The chosen action has already been toggled, so its check mark is the new
	// state.
	QAction* chosen = menu.exec(fTable->horizontalHeader()->mapToGlobal(where));
	if (chosen != nullptr)
		_PostColumn(chosen->data().toInt(), -1, chosen->isChecked() ? 1 : 0);
}

// Posts one change to a column. A negative width or shown value is left out of the message: a drag
// passes (section, 150, -1), a menu choice (section, -1, 1). A section without a column posts
// nothing.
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
