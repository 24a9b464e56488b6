#ifndef _QT_DRAWN_VIEW_H
#define _QT_DRAWN_VIEW_H

#include "QtViewMirror.h"

namespace BPrivate {

// Any other view: a widget that replays with QPainter what the view's last Draw()
// recorded, or shows the view colour when it draws nothing.
class QtDrawnView : public QtViewMirror
{
public:
	QtDrawnView(QtWindow* window, BView* view, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;
};

} // namespace BPrivate

#endif // _QT_DRAWN_VIEW_H
