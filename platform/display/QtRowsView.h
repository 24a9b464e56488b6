#ifndef _QT_ROWS_VIEW_H
#define _QT_ROWS_VIEW_H

#include <QListView>

namespace BPrivate {

// A QListView for rows of one height in one column: row i lies at i times the row height,
// so rows that come or go cost nothing but a repaint. Qt's own list lays every row out
// again (a position per row) whenever one is inserted, which at 100,000 rows is a few
// milliseconds per sync; here nothing is laid out. Every row is as wide as the model's
// size hint says.
class QtRowsView : public QListView
{
public:
	QtRowsView(QWidget* parent);

	virtual QRect visualRect(const QModelIndex& index) const override;
	virtual QModelIndex indexAt(const QPoint& point) const override;
	virtual void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
	virtual void doItemsLayout() override;

protected:
	virtual void rowsInserted(const QModelIndex& parent, int start, int end) override;
	virtual void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
	virtual void updateGeometries() override;
	virtual void paintEvent(QPaintEvent* event) override;
	virtual void scrollContentsBy(int dx, int dy) override;
	virtual QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
	virtual int horizontalOffset() const override;
	virtual int verticalOffset() const override;
	virtual bool isIndexHidden(const QModelIndex& index) const override;
	virtual void setSelection(const QRect& rect,
	                          QItemSelectionModel::SelectionFlags command) override;
	virtual QRegion visualRegionForSelection(const QItemSelection& selection) const override;
	virtual QSize viewportSizeHint() const override;

private:
	QSize _RowSize() const;
	int _RowWidth() const;
	int _Rows() const;
	// The rows that meet the band from top to bottom in content coordinates, clamped.
	void _RowsIn(int top, int bottom, int* first, int* last) const;
};

} // namespace BPrivate

#endif // _QT_ROWS_VIEW_H
