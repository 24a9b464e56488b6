/*
 * Mirrors a box into Qt. SyncState() reads border, label and colours from the model and hands them
 * to a small widget, which keeps copies and paints from those alone, so painting never touches the
 * model.
 */
#include "QtBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <Box.h>

#include "QtConvert.h"

namespace BPrivate {

namespace {

// The label's left edge, as far in as the label view the model places.
const int kLabelInset = 10;

class BoxWidget : public QWidget
{
public:
	BoxWidget(QWidget* parent) : QWidget(parent), fBorder(B_FANCY_BORDER), fLabelTop(0) {}

	void SetState(border_style border, const QString& label, int labelCenter,
	              const QColor& background)
	{
		fBorder = border;
		fLabel = label;
		fLabelTop = labelCenter;
		fBackground = background;
		update();
	}

protected:
	virtual void paintEvent(QPaintEvent* event) override;

private:
	border_style fBorder;
	QString fLabel;
	int fLabelTop;
	QColor fBackground;
};

void
BoxWidget::paintEvent(QPaintEvent* event)
{
	QPainter painter(this);
	if (fBackground.alpha() != 0)
		painter.fillRect(rect(), fBackground);
	QFontMetrics metrics(font());
	int top = fLabelTop;
	// A text label puts the frame's top line near the middle of its letters, in place of the label
	// view's centre: an ascent of 12 gives 12 / 2 + 1 = 7.
	if (!fLabel.isEmpty())
		top = metrics.ascent() / 2 + 1;
	// An outline drawn with a one pixel pen reaches one pixel past the rectangle's size, so a
	// widget 100 wide needs 99 to end on its last column.
	QRect frame(0, top, width() - 1, height() - 1 - top);
	if (fBorder == B_FANCY_BORDER) {
		painter.setPen(fBackground.darker(150));
		painter.drawRect(frame.adjusted(0, 0, -1, -1));
		painter.setPen(fBackground.lighter(130));
		painter.drawRect(frame.adjusted(1, 1, 0, 0));
	} else if (fBorder == B_PLAIN_BORDER) {
		painter.setPen(fBackground.darker(150));
		painter.drawRect(frame);
	}
	if (fLabel.isEmpty())
		return;
	int width = metrics.horizontalAdvance(fLabel);
	QRect label(kLabelInset - 2, 0, width + 4, metrics.height());
	// Filled after the frame is drawn, so that an opaque background interrupts the line behind the
	// text.
	painter.fillRect(label, fBackground);
	painter.setPen(palette().color(QPalette::WindowText));
	painter.drawText(kLabelInset, metrics.ascent(), fLabel);
}

} // namespace

QtBox::QtBox(QtWindow* window, BBox* box, QWidget* parent) : QtViewMirror(window, box)
{
	SetWidget(new BoxWidget(parent));
}

void
QtBox::SyncState(BView* view)
{
	BBox* box = static_cast<BBox*>(view);
	int labelCenter = 0;
	if (box->LabelView() != NULL) {
		BRect frame = box->LabelView()->Frame();
		labelCenter = int((frame.top + frame.bottom) / 2);
	}
	QColor background = to_desktop_color(box->ViewColor(), QPalette::Window);
	// A transparent box borrows its parent's colour, because the frame's shades are derived from
	// this one.
	if (box->ViewColor() == B_TRANSPARENT_COLOR && box->Parent() != NULL)
		background = to_desktop_color(box->Parent()->ViewColor(), QPalette::Window);
	static_cast<BoxWidget*>(Widget())->SetState(box->Border(), to_qstring(box->Label()),
	                                            labelCenter, background);
}

} // namespace BPrivate
