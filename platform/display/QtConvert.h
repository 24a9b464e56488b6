#ifndef _QT_CONVERT_H
#define _QT_CONVERT_H

// Small conversions between the platform's types and Qt's, for the display only.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

namespace BPrivate {

// BeOS rectangles are inclusive: a frame from 0 to 9 covers ten pixels.
inline QRect
to_qrect(const BRect& rect)
{
	int left = int(rect.left);
	int top = int(rect.top);
	return QRect(left, top, int(rect.right) - left + 1, int(rect.bottom) - top + 1);
}

inline QRectF
to_qrectf(const BRect& rect)
{
	return QRectF(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
}

inline BRect
to_brect(const QRect& rect)
{
	return BRect(rect.left(), rect.top(), rect.left() + rect.width() - 1,
	             rect.top() + rect.height() - 1);
}

inline QPointF
to_qpointf(const BPoint& point)
{
	return QPointF(point.x, point.y);
}

inline QColor
to_qcolor(const rgb_color& color)
{
	return QColor(color.red, color.green, color.blue, color.alpha);
}

inline QString
to_qstring(const char* text)
{
	return text != NULL ? QString::fromUtf8(text) : QString();
}

// A label for a Qt widget that reads '&' as a mnemonic marker: the model's labels mean
// it as text ("Tags & Attributes").
inline QString
to_qlabel(const char* text)
{
	return to_qstring(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The same family, pixel size and face the model measures its text with.
inline QFont
to_qfont(const BFont& font)
{
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	QFont result(QString::fromUtf8(family));
	result.setPixelSize(font.Size() > 0 ? int(font.Size() + 0.5f) : 1);
	result.setBold((font.Face() & B_BOLD_FACE) != 0);
	result.setItalic((font.Face() & B_ITALIC_FACE) != 0);
	result.setKerning(false);
	return result;
}

} // namespace BPrivate

#endif // _QT_CONVERT_H
