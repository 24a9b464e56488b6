#ifndef _QT_LIST_VIEW_H
#define _QT_LIST_VIEW_H

#include <utility>
#include <vector>

#include <QColor>

#include <Point.h>

#include "QtViewMirror.h"

class BListView;
class QListView;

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
	void _SelectionChangedByUser();
	void _ScrolledByUser(int32 barToken, int value);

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
