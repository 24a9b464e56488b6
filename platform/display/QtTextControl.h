#ifndef _QT_TEXT_CONTROL_H
#define _QT_TEXT_CONTROL_H

#include "QtViewMirror.h"

class BTextControl;
class QLabel;

namespace BPrivate {

// The label part of a BTextControl, left of its divider; the field is the control's
// BTextView child, mirrored on its own.
class QtTextControl : public QtViewMirror
{
public:
	QtTextControl(QtWindow* window, BTextControl* control, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;

private:
	QLabel* fLabel;
};

} // namespace BPrivate

#endif // _QT_TEXT_CONTROL_H
