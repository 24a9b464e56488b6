/*
 * Shows a string view's text in a label. The constructor makes the label, and SyncState() copies
 * text, alignment and colour into it; nothing is posted back.
 */
#include "QtStringView.h"

#include <QLabel>

#include <StringView.h>

#include "QtConvert.h"

namespace BPrivate {

QtStringView::QtStringView(QtWindow* window, BStringView* view, QWidget* parent)
    : QtViewMirror(window, view)
{
	QLabel* label = new QLabel(parent);
	// Text that looks like markup is shown as written.
	label->setTextFormat(Qt::PlainText);
	SetWidget(label);
}

Qt::Alignment
QtStringView::Alignment(int32 alignment)
{
	switch (alignment) {
		case B_ALIGN_RIGHT:
			return Qt::AlignRight | Qt::AlignVCenter;
		case B_ALIGN_CENTER:
			return Qt::AlignHCenter | Qt::AlignVCenter;
		// Any alignment but right and centre falls to the left.
		default:
			return Qt::AlignLeft | Qt::AlignVCenter;
	}
}

void
QtStringView::SyncState(BView* view)
{
	BStringView* stringView = static_cast<BStringView*>(view);
	QLabel* label = static_cast<QLabel*>(Widget());
	label->setText(to_qstring(stringView->Text()));
	label->setAlignment(Alignment(stringView->Alignment()));
	QPalette palette = label->palette();
	palette.setColor(QPalette::WindowText,
	                 to_desktop_color(view->HighColor(), QPalette::WindowText));
	label->setPalette(palette);
}

} // namespace BPrivate
