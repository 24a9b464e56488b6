#ifndef _QT_LIST_VIEW_H
#define _QT_LIST_VIEW_H

#include <utility>
#include <vector>

#include <QColor>

#include <Point.h>

#include "QtViewMirror.h"

class BListView;
class QAbstractItemView;
class QListView;
class QModelIndex;

namespace BPrivate {

class QtListModel;

// A BListView as a QListView over a QtListModel. The model's scroll position and
// selection are shown; the user's selection posts kInputSelectRows, and a wheel or key
// scroll posts kInputScroll to the scroll bar that scrolls the list that way. Texts are
// drawn whole: a long one is scrolled to, never cut short.
class QtListView : public QtViewMirror
{
public:
	QtListView(QtWindow* window, BListView* list, QWidget* parent);

	virtual void SyncUnlocked() override;

protected:
	virtual void SyncState(BView* view) override;

	// For a mirror that shows the rows in other widgets too: where they are shown now, and
	// the row's index there.
	virtual QAbstractItemView* _RowsView() const;
	virtual QModelIndex _RowIndex(int row) const;
	// Copies the rows under the window's lock, and shows them once it is let go; true when
	// the rows must be laid out again.
	virtual void _TakeRows(BListView* list);
	virtual bool _ApplyRows();
	QListView* _List() const { return fList; }
	QtListModel* _ListModel() const { return fModel; }
	bool _IsSyncing() const { return fSyncing; }
	// The next sync copies the selection even if it did not change.
	void _ForgetSelection() { fSelectionSynced = false; }
	void _SelectionChangedByUser();
	void _ScrolledByUser(int32 barToken, int value);
	int32 _VerticalBarToken() const { return fVerticalBarToken; }
	int32 _HorizontalBarToken() const { return fHorizontalBarToken; }

private:
	// What SyncState() copied for SyncUnlocked() to show.
	struct Copy
	{
		bool taken = false;
		bool multiple = false;
		bool selectionTaken = false;
		std::vector<std::pair<int32, int32>> selection; // runs of selected rows
		QColor base;
		QColor text;
		BPoint scroll;
	};

	void _TakeSelection(BListView* list);
	void _TakeScrollBars(BListView* list);
	void _ShowSelection();
	void _ShowScrolling(bool layout);

	QListView* fList;
	QtListModel* fModel;
	Copy fCopy;
	int32 fVerticalBarToken;
	int32 fHorizontalBarToken;
	uint32 fSelectionChangeCount;
	bool fSelectionSynced;
	bool fSyncing;
};

} // namespace BPrivate

#endif // _QT_LIST_VIEW_H
