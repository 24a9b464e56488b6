#ifndef _QT_LIST_VIEW_H
#define _QT_LIST_VIEW_H

#include "QtViewMirror.h"

class BListView;
class QListView;

namespace BPrivate {

class QtListModel;

// A BListView as a QListView over a QtListModel. The model's scroll position and
// selection are shown; the user's selection posts kInputSelectRows, and a wheel or key
// scroll posts kInputScroll to the scroll bar that scrolls the list.
class QtListView : public QtViewMirror
{
public:
	QtListView(QtWindow* window, BListView* list, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;

private:
	void _SyncSelection(BListView* list);
	void _SelectionChangedByUser();
	void _ScrolledByUser(int value);

	QListView* fList;
	QtListModel* fModel;
	int32 fScrollBarToken;
	bool fSyncing;
};

} // namespace BPrivate

#endif // _QT_LIST_VIEW_H
