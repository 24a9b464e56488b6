#ifndef _QT_STATUS_BAR_H
#define _QT_STATUS_BAR_H

#include "QtViewMirror.h"

class BStatusBar;
class QLabel;
class QProgressBar;

namespace BPrivate {

// A BStatusBar: label and text at the left, text and trailing label at the right, and a
// QProgressBar along the bottom.
class QtStatusBar : public QtViewMirror
{
public:
	QtStatusBar(QtWindow* window, BStatusBar* bar, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;
	// Names the progress bar, whose value screen readers read.
	virtual void SetAccessibleName(const QString& name) override;

private:
	QLabel* fLeft;
	QLabel* fRight;
	QProgressBar* fBar;
};

} // namespace BPrivate

#endif // _QT_STATUS_BAR_H
