#ifndef _QT_LIST_VIEW_H
#define _QT_LIST_VIEW_H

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

protected:
	virtual void SyncState(BView* view) override;

private:
	void _SyncSelection(BListView* list);
	void _SyncScrolling(BListView* list, bool layout);
	void _SelectionChangedByUser();
	void _ScrolledByUser(int32 barToken, int value);

	QListView* fList;
	QtListModel* fModel;
	int32 fVerticalBarToken;
	int32 fHorizontalBarToken;
	uint32 fSelectionChangeCount;
	bool fSelectionSynced;
	bool fSyncing;
};

} // namespace BPrivate

#endif // _QT_LIST_VIEW_H
