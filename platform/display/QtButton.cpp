/*
 * Mirrors a push button: clicks go out as input, while label, enabled state and default mark come
 * in through SyncState().
 */
#include "QtButton.h"

#include <QPushButton>

#include <Button.h>

#include <InputMessages.h>

#include "QtConvert.h"

namespace BPrivate {

QtButton::QtButton(QtWindow* window, BButton* button, QWidget* parent)
    : QtViewMirror(window, button)
{
	QPushButton* widget = new QPushButton(parent);
	// Qt makes buttons inside a dialog auto-default; turned off, the default mark follows the
	// model alone.
	widget->setAutoDefault(false);
	KeepConnection(QObject::connect(widget, &QPushButton::clicked, widget,
	                                [this] { PostInput(kInputClick); }));
	SetWidget(widget);
}

void
QtButton::SyncState(BView* view)
{
	BButton* button = static_cast<BButton*>(view);
	QPushButton* widget = static_cast<QPushButton*>(Widget());
	widget->setText(to_qlabel(button->Label()));
	widget->setEnabled(button->IsEnabled());
	widget->setDefault(button->IsDefault());
}

} // namespace BPrivate
