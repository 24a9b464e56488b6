/*
 * Reports zero for both size hints, so a layout reserves no room for the bar.
 */
#include "QtHiddenScrollBar.h"

namespace BPrivate {

QtHiddenScrollBar::QtHiddenScrollBar(Qt::Orientation orientation) : QScrollBar(orientation)
{
}

QSize
QtHiddenScrollBar::sizeHint() const
{
	return QSize(0, 0);
}

QSize
QtHiddenScrollBar::minimumSizeHint() const
{
	return QSize(0, 0);
}

} // namespace BPrivate
