#ifndef _QT_COLUMN_LIST_VIEW_H
#define _QT_COLUMN_LIST_VIEW_H

#include "QtListView.h"

class BColumnListView;
class QStackedWidget;
class QTableView;

namespace BPrivate {

class QtColumnModel;

// A BColumnListView: with its columns shown, a QTableView under a header over a
// QtColumnModel; with them off, the one-column list of QtListView. Both share the model's
// selection and scrolling. A header click posts kInputSortColumn, a dragged or hidden
// column kInputColumn, an edited cell kInputEditField.
class QtColumnListView : public QtListView
{
public:
	QtColumnListView(QtWindow* window, BColumnListView* list, QWidget* parent);

	virtual void SyncUnlocked() override;

protected:
	virtual void SyncState(BView* view) override;
	// The list and the table are one view to the user: both take its name.
	virtual void SetAccessibleName(const QString& name) override;
	virtual QAbstractItemView* _RowsView() const override;
	virtual QModelIndex _RowIndex(int row) const override;
	virtual void _TakeRows(BListView* list) override;
	virtual bool _ApplyRows() override;

private:
	void _BuildTable();
	void _ShowColumns();
	void _DescribeOrder();
	bool _IsNameSection(int section) const;
	void _FitName();
	void _HeaderMenu(const QPoint& where);
	void _PostColumn(int section, float width, int shown);

	QStackedWidget* fStack;
	QTableView* fTable;
	QtColumnModel* fColumnModel;
	bool fColumnsShown;
	bool fTakenShown;
	uint32 fColumnsChangeCount;
	bool fColumnsSynced;
	bool fColumnsTaken;
	int fSortField;
	bool fSortAscending;
	int fHeaderHeight;
	// How much wider the names are shown than their column is, to fill the list.
	int fNameExtra;
};

} // namespace BPrivate

#endif // _QT_COLUMN_LIST_VIEW_H
