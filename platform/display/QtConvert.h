#ifndef _QT_CONVERT_H
#define _QT_CONVERT_H

// Small conversions between the platform's types and Qt's, for the display only.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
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

// Whether the desktop's palette is dark: its windows darker than their text, as dark and
// dark high-contrast themes are.
inline bool
desktop_is_dark()
{
	QPalette palette = QGuiApplication::palette();
	return palette.color(QPalette::Window).lightness() <
	       palette.color(QPalette::WindowText).lightness();
}

// A model colour as shown in a Qt role (a background or a text). On a dark desktop, a BeOS
// colour takes the desktop's colour for what it stands for: the document's white behind a
// field or the list its base, the panel's grey its window, their black text the text of the
// role it is shown in. Any other colour, and every colour on a light desktop, stays as it is.
inline QColor
to_desktop_color(const rgb_color& color, QPalette::ColorRole role)
{
	static const struct
	{
		color_which which;
		QPalette::ColorRole role;
	} kStandIns[] = {
	    {B_DOCUMENT_BACKGROUND_COLOR, QPalette::Base}, {B_CONTROL_BACKGROUND_COLOR, QPalette::Base},
	    {B_PANEL_BACKGROUND_COLOR, QPalette::Window},  {B_DOCUMENT_TEXT_COLOR, QPalette::Text},
	    {B_CONTROL_TEXT_COLOR, QPalette::Text},        {B_PANEL_TEXT_COLOR, QPalette::WindowText},
	};
	if (!desktop_is_dark())
		return to_qcolor(color);
	auto isText = [](QPalette::ColorRole which) {
		return which == QPalette::Text || which == QPalette::WindowText;
	};
	for (const auto& standIn : kStandIns) {
		if (isText(standIn.role) == isText(role) && ui_color(standIn.which) == color)
			return QGuiApplication::palette().color(isText(role) ? role : standIn.role);
	}
	return to_qcolor(color);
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
