#ifndef _QT_HIDDEN_SCROLL_BAR_H
#define _QT_HIDDEN_SCROLL_BAR_H

#include <QScrollBar>

namespace BPrivate {

// A scroll bar that takes no room. A list whose scroll bars are views of the model keeps
// Qt's own bars for their range and value only; Qt gives a bar that is turned off no range.
class QtHiddenScrollBar : public QScrollBar
{
public:
	QtHiddenScrollBar(Qt::Orientation orientation);

	virtual QSize sizeHint() const override;
	virtual QSize minimumSizeHint() const override;
};

} // namespace BPrivate

#endif // _QT_HIDDEN_SCROLL_BAR_H
