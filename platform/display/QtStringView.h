#ifndef _QT_STRING_VIEW_H
#define _QT_STRING_VIEW_H

#include "QtViewMirror.h"

class BStringView;

namespace BPrivate {

// A BStringView as a plain-text QLabel in the view's high colour.
class QtStringView : public QtViewMirror
{
public:
	QtStringView(QtWindow* window, BStringView* view, QWidget* parent);

	// The Qt alignment of a model alignment, centred vertically.
	static Qt::Alignment Alignment(int32 alignment);

protected:
	virtual void SyncState(BView* view) override;
};

} // namespace BPrivate

#endif // _QT_STRING_VIEW_H
