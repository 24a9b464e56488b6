#ifndef _QT_BUTTON_H
#define _QT_BUTTON_H

#include "QtViewMirror.h"

class BButton;

namespace BPrivate {

// A BButton as a QPushButton: a click posts kInputClick.
class QtButton : public QtViewMirror
{
public:
	QtButton(QtWindow* window, BButton* button, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;
};

} // namespace BPrivate

#endif // _QT_BUTTON_H
