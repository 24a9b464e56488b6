#ifndef _QT_BOX_H
#define _QT_BOX_H

#include "QtViewMirror.h"

class BBox;

namespace BPrivate {

// A BBox: its border and label painted by a small widget of its own; a label view is a
// child like any other, placed by the model in the top border.
class QtBox : public QtViewMirror
{
public:
	QtBox(QtWindow* window, BBox* box, QWidget* parent);

protected:
	virtual void SyncState(BView* view) override;
};

} // namespace BPrivate

#endif // _QT_BOX_H
