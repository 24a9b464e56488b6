/*
 * Draws and hit-tests a list by arithmetic on one row height instead of stored positions.
 * _RowSize() and _Rows() ask the model, visualRect() turns a row into a rectangle, and indexAt()
 * and _RowsIn() go the other way. Both scroll bars count pixels, and their values are the offsets
 * between content and viewport coordinates. updateGeometries() sets their ranges from the row
 * count and row size, and several overrides call QAbstractItemView directly to pass over
 * QListView's own layout.
 */
#include "QtRowsView.h"

#include <algorithm>

#include <QCursor>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace BPrivate {

QtRowsView::QtRowsView(QWidget* parent) : QListView(parent)
{
	setUniformItemSizes(true);
}

QRect
QtRowsView::visualRect(const QModelIndex& index) const
{
	if (!index.isValid() || index.row() >= _Rows())
		return QRect();
	QSize row = _RowSize();
	// Row 3 at height 20 starts at 60 in the content; scrolled down by 50 it is drawn at y 10.
	return QRect(-horizontalOffset(), index.row() * row.height() - verticalOffset(), _RowWidth(),
	             row.height());
}

QModelIndex
QtRowsView::indexAt(const QPoint& point) const
{
	QSize row = _RowSize();
	int x = point.x() + horizontalOffset();
	int y = point.y() + verticalOffset();
	// Negative y is turned away before the division, which rounds towards zero: -5 / 20 is 0 and
	// would hit the first row.
	if (x < 0 || x >= _RowWidth() || y < 0)
		return QModelIndex();
	int index = y / row.height();
	return index < _Rows() ? model()->index(index, modelColumn(), rootIndex()) : QModelIndex();
}

void
QtRowsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
	if (!index.isValid())
		return;
	int height = _RowSize().height();
	int top = index.row() * height;
	int visible = viewport()->height();
	int value = verticalScrollBar()->value();
	switch (hint) {
		case PositionAtTop:
			value = top;
			break;
		case PositionAtBottom:
			value = top + height - visible;
			break;
		case PositionAtCenter:
			value = top + height / 2 - visible / 2;
			break;
		// Moves as little as possible: with 20-pixel rows, a view 100 high and the bar at 0, row
		// 10 ends at 220, so the bar goes to 120. A row in full view leaves it alone.
		case EnsureVisible:
			if (top < value)
				value = top;
			else if (top + height > value + visible)
				value = top + height - visible;
			break;
	}
	verticalScrollBar()->setValue(value);
}

void
QtRowsView::doItemsLayout()
{
	// Nothing to lay out: the scroll ranges follow the number of rows.
	QAbstractItemView::doItemsLayout();
}

// Qt's list would drop its layout here and make it again for every row.
void
QtRowsView::rowsInserted(const QModelIndex& parent, int start, int end)
{
	QAbstractItemView::rowsInserted(parent, start, end);
	updateGeometries();
}

// As for insertions: no layout to drop.
void
QtRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
	QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void
QtRowsView::updateGeometries()
{
	QSize row = _RowSize();
	QSize area = viewport()->size();
	int rows = _Rows();
	// 100 rows of 20 pixels in a view 300 high give a range of 0 to 1700; rows that all fit give 0
	// to 0, and no scrolling.
	verticalScrollBar()->setRange(0, std::max(0, rows * row.height() - area.height()));
	verticalScrollBar()->setSingleStep(row.height());
	verticalScrollBar()->setPageStep(std::max(row.height(), area.height()));
	horizontalScrollBar()->setRange(0, rows > 0 ? std::max(0, row.width() - area.width()) : 0);
	horizontalScrollBar()->setSingleStep(row.height());
	horizontalScrollBar()->setPageStep(std::max(1, area.width()));
	QAbstractItemView::updateGeometries();
}

// As Qt's own list paints its rows: selection, keyboard focus, hover and disabled rows.
void
QtRowsView::paintEvent(QPaintEvent* event)
{
	QPainter painter(viewport());
	QRect area = event->rect();
	int first, last;
	_RowsIn(area.top() + verticalOffset(), area.bottom() + verticalOffset(), &first, &last);
	QStyleOptionViewItem option;
	initViewItemOption(&option);
	QStyle::State state = option.state;
	QModelIndex current = currentIndex();
	QModelIndex hover = viewport()->underMouse()
	                        ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
	                        : QModelIndex();
	QItemSelectionModel* selection = selectionModel();
	bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
	bool enabled = (state & QStyle::State_Enabled) != 0;
	for (int row = first; row <= last; row++) {
		QModelIndex index = model()->index(row, modelColumn(), rootIndex());
		option.rect = visualRect(index);
		option.state = state;
		if (selection != nullptr && selection->isSelected(index))
			option.state |= QStyle::State_Selected;
		// In a disabled view the rows keep the view's state; otherwise the model's flags decide
		// row by row. The palette group is set for enabled rows too, as option is reused from row
		// to row.
		if (enabled) {
			bool rowEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
			option.state.setFlag(QStyle::State_Enabled, rowEnabled);
			option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
		}
		option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
		option.state.setFlag(QStyle::State_MouseOver, index == hover);
		itemDelegateForIndex(index)->paint(&painter, option, index);
	}
}

// Qt's list would scroll through its layout; the viewport's pixels move as they are.
void
QtRowsView::scrollContentsBy(int dx, int dy)
{
	QAbstractItemView::scrollContentsBy(dx, dy);
}

QModelIndex
QtRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
	int rows = _Rows();
	if (rows == 0)
		return QModelIndex();
	int page = std::max(1, viewport()->height() / _RowSize().height());
	// With no current row (-1), up, page up and down all start at row 0; page down goes to the
	// last row of the first page.
	int row = currentIndex().isValid() ? currentIndex().row() : -1;
	switch (action) {
		case MoveUp:
		case MovePrevious:
			row = row < 0 ? 0 : row - 1;
			break;
		case MoveDown:
		case MoveNext:
			row = row + 1;
			break;
		case MovePageUp:
			row = row < 0 ? 0 : row - page;
			break;
		case MovePageDown:
			row = row < 0 ? page - 1 : row + page;
			break;
		case MoveHome:
			row = 0;
			break;
		case MoveEnd:
			row = rows - 1;
			break;
		default:
			return currentIndex();
	}
	row = std::clamp(row, 0, rows - 1);
	return model()->index(row, modelColumn(), rootIndex());
}

int
QtRowsView::horizontalOffset() const
{
	return horizontalScrollBar()->value();
}

int
QtRowsView::verticalOffset() const
{
	return verticalScrollBar()->value();
}

bool
QtRowsView::isIndexHidden(const QModelIndex&) const
{
	return false;
}

void
QtRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
	QRect area = rect.normalized();
	int first, last;
	_RowsIn(area.top() + verticalOffset(), area.bottom() + verticalOffset(), &first, &last);
	QItemSelection rows;
	// A band past the last row gives first > last and an empty selection, which is still passed on
	// so that a command with Clear can clear.
	if (first <= last) {
		rows.select(model()->index(first, modelColumn(), rootIndex()),
		            model()->index(last, modelColumn(), rootIndex()));
	}
	selectionModel()->select(rows, command);
}

QRegion
QtRowsView::visualRegionForSelection(const QItemSelection& selection) const
{
	QRegion region;
	QRect visible = viewport()->rect();
	for (const QItemSelectionRange& range : selection) {
		// A range's rows are contiguous, so its first and last rectangles span the rest.
		QRect top = visualRect(model()->index(range.top(), modelColumn(), rootIndex()));
		QRect bottom = visualRect(model()->index(range.bottom(), modelColumn(), rootIndex()));
		region += top.united(bottom).intersected(visible);
	}
	return region;
}

QSize
QtRowsView::viewportSizeHint() const
{
	QSize row = _RowSize();
	return QSize(row.width(), _Rows() * row.height());
}

QSize
QtRowsView::_RowSize() const
{
	// A fixed size for an empty list keeps the divisions by row height valid.
	if (model() == nullptr || _Rows() == 0)
		return QSize(1, 16);
	// Row 0 speaks for all rows. A hint below 1, such as that of an invalid QSize, becomes 1, for
	// the same divisions.
	QSize size = model()->index(0, modelColumn(), rootIndex()).data(Qt::SizeHintRole).toSize();
	return QSize(std::max(1, size.width()), std::max(1, size.height()));
}

// As wide as the widest text, and at least as wide as the view, as Qt's own list draws rows.
int
QtRowsView::_RowWidth() const
{
	return std::max(_RowSize().width(), viewport()->width());
}

int
QtRowsView::_Rows() const
{
	return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

void
QtRowsView::_RowsIn(int top, int bottom, int* first, int* last) const
{
	// Both ends count: at height 20 the band 30 to 95 gives rows 1 to 4. With no rows last is -1,
	// so a loop from first to last does not run.
	int height = _RowSize().height();
	*first = std::max(0, top / height);
	*last = std::min(_Rows() - 1, std::max(0, bottom) / height);
}

} // namespace BPrivate
