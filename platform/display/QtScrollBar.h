#ifndef _QT_SCROLL_BAR_H
#define _QT_SCROLL_BAR_H

#include "QtViewMirror.h"

class BScrollBar;

namespace BPrivate {

// A BScrollBar as a QScrollBar with the model's range, proportion and steps; the user's
// moves post kInputScroll.
class QtScrollBar : public QtViewMirror
{
public:
	QtScrollBar(QtWindow* window, BScrollBar* bar, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;

private:
	bool fSyncing;
};

} // namespace BPrivate

#endif // _QT_SCROLL_BAR_H
