/*
 * Shows a view by repeating its recorded drawing commands on a plain Qt widget. SyncState() hands
 * DrawingWidget a copy of the commands, the view's origin and a fill colour; Qt later calls
 * paintEvent(), which works from that copy alone and never reaches back to the BView. A widget
 * without commands shows the fill instead.
 */
#include "QtDrawnView.h"

#include <vector>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <DisplayLink.h>
#include <View.h>

#include "QtConvert.h"

namespace BPrivate {

namespace {

class DrawingWidget : public QWidget
{
public:
	DrawingWidget(QWidget* parent) : QWidget(parent), fFill(Qt::transparent) {}

	// Replaces the whole copy. NULL leaves no commands, so paintEvent() falls back to the fill.
	// update() only asks for a paint, which comes later from the event loop.
	void SetDrawing(const ViewDrawing* drawing, BPoint origin, const QColor& fill)
	{
		fCommands.clear();
		if (drawing != NULL)
			fCommands = drawing->commands;
		fOrigin = origin;
		fFill = fill;
		update();
	}

protected:
	virtual void paintEvent(QPaintEvent* event) override;

private:
	void _Replay(QPainter& painter, const DrawCommand& command);
	void _SetPen(QPainter& painter, const DrawCommand& command);

	std::vector<DrawCommand> fCommands;
	BPoint fOrigin;
	QColor fFill;
};

// B_OP_COPY and B_OP_OVER draw the colour as it is; only B_OP_ALPHA blends. Fills and text
// take the desktop's colours for the BeOS ones (see to_desktop_color); lines keep theirs.
QColor
drawing_color(const DrawCommand& command, QPalette::ColorRole role = QPalette::NoRole)
{
	QColor color =
	    role == QPalette::NoRole ? to_qcolor(command.color) : to_desktop_color(command.color, role);
	// The recorded alpha counts only in B_OP_ALPHA; in the other modes a colour with alpha 128 is
	// drawn solid.
	if (command.mode != B_OP_ALPHA)
		color.setAlpha(255);
	return color;
}

void
DrawingWidget::paintEvent(QPaintEvent* event)
{
	QPainter painter(this);
	if (fCommands.empty()) {
		if (fFill.alpha() != 0)
			painter.fillRect(rect(), fFill);
		return;
	}
	// Commands are in the view's coordinates, the widget starts at 0. With the view scrolled to y
	// 100, a command at y 120 lands at 20.
	painter.translate(-fOrigin.x, -fOrigin.y);
	for (const DrawCommand& command : fCommands)
		_Replay(painter, command);
}

void
DrawingWidget::_SetPen(QPainter& painter, const DrawCommand& command)
{
	QPen pen(drawing_color(command));
	pen.setWidthF(command.penSize > 0 ? command.penSize : 1);
	// The square cap adds half the pen at both ends: a one-pixel line from x 2 to 5 runs from 2.5
	// to 5.5 and so covers pixels 2 to 5, both ends included.
	pen.setCapStyle(Qt::SquareCap);
	pen.setJoinStyle(Qt::MiterJoin);
	painter.setPen(pen);
	// A brush left by an earlier kFillEllipse would otherwise fill the shape being stroked.
	painter.setBrush(Qt::NoBrush);
}

void
DrawingWidget::_Replay(QPainter& painter, const DrawCommand& command)
{
	// Strokes go through pixel centres, so an inclusive rectangle's edges are its pixels.
	QPointF half(0.5, 0.5);
	switch (command.kind) {
		case DrawCommand::Kind::kFillRect:
			painter.fillRect(to_qrectf(command.rect), drawing_color(command, QPalette::Window));
			break;
		case DrawCommand::Kind::kStrokeRect:
			_SetPen(painter, command);
			// For a rectangle from 0 to 9, Width() is 9; the outline runs from 0.5 to 9.5 and
			// paints pixels 0 to 9.
			painter.drawRect(QRectF(to_qpointf(command.rect.LeftTop()) + half,
			                        QSizeF(command.rect.Width(), command.rect.Height())));
			break;
		case DrawCommand::Kind::kStrokeLine:
			_SetPen(painter, command);
			painter.drawLine(to_qpointf(command.start) + half, to_qpointf(command.end) + half);
			break;
		case DrawCommand::Kind::kFillEllipse:
			painter.setPen(Qt::NoPen);
			painter.setBrush(drawing_color(command, QPalette::Window));
			painter.drawEllipse(to_qrectf(command.rect));
			break;
		case DrawCommand::Kind::kStrokeEllipse:
			_SetPen(painter, command);
			painter.drawEllipse(QRectF(to_qpointf(command.rect.LeftTop()) + half,
			                           QSizeF(command.rect.Width(), command.rect.Height())));
			break;
		case DrawCommand::Kind::kDrawString: {
			QFont font = this->font();
			font.setPixelSize(command.fontSize > 0 ? int(command.fontSize + 0.5f) : 1);
			painter.setFont(font);
			painter.setPen(drawing_color(command, QPalette::WindowText));
			painter.drawText(to_qpointf(command.start), QString::fromStdString(command.text));
			break;
		}
		case DrawCommand::Kind::kDrawBitmap: {
			// QImage trusts the size it is given, so a buffer too short for four bytes a pixel is
			// skipped: 10 by 10 needs 400. The casts come before the multiplication, which could
			// overflow an int.
			if (command.bitmapWidth <= 0 || command.bitmapHeight <= 0 ||
			    command.bitmapBits.size() <
			        size_t(command.bitmapWidth) * size_t(command.bitmapHeight) * 4)
				break;
			// The image borrows the command's bytes without copying them; they stay in fCommands
			// while it is drawn.
			QImage image(command.bitmapBits.data(), command.bitmapWidth, command.bitmapHeight,
			             command.bitmapWidth * 4, QImage::Format_RGBA8888);
			painter.drawImage(to_qrectf(command.rect), image);
			break;
		}
	}
}

} // namespace

QtDrawnView::QtDrawnView(QtWindow* window, BView* view, QWidget* parent)
    : QtViewMirror(window, view)
{
	SetWidget(new DrawingWidget(parent));
}

void
QtDrawnView::SyncState(BView* view)
{
	rgb_color color = view->ViewColor();
	QColor fill = color == B_TRANSPARENT_COLOR ? QColor(Qt::transparent)
	                                           : to_desktop_color(color, QPalette::Window);
	// Alpha 0 makes paintEvent() leave out the fill, so what lies behind shows through; any other
	// view colour is made opaque.
	fill.setAlpha(color == B_TRANSPARENT_COLOR ? 0 : 255);
	static_cast<DrawingWidget*>(Widget())->SetDrawing(view->_Drawing(), view->Bounds().LeftTop(),
	                                                  fill);
}

} // namespace BPrivate
