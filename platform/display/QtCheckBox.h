#ifndef _QT_CHECK_BOX_H
#define _QT_CHECK_BOX_H

#include "QtViewMirror.h"

class BCheckBox;

namespace BPrivate {

// A BCheckBox as a QCheckBox. A click posts kInputClick and leaves the box as the model
// had it: the model decides the new value, and the next sync shows it.
class QtCheckBox : public QtViewMirror
{
public:
	QtCheckBox(QtWindow* window, BCheckBox* control, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;

private:
	void _Clicked();

	bool fOn;
};

} // namespace BPrivate

#endif // _QT_CHECK_BOX_H
