/*
 * Shows a radio button's label and value and posts clicks. SyncState stores the value in fOn, and
 * _Clicked puts the widget back to it before posting.
 */
#include "QtRadioButton.h"

#include <QRadioButton>

#include <RadioButton.h>

#include <InputMessages.h>

#include "QtConvert.h"

namespace BPrivate {

QtRadioButton::QtRadioButton(QtWindow* window, BRadioButton* control, QWidget* parent)
    : QtViewMirror(window, control), fOn(false)
{
	QRadioButton* widget = new QRadioButton(parent);
	// With exclusivity on, Qt would uncheck sibling buttons itself and refuse to uncheck the
	// chosen one, so setChecked(fOn) could fail.
	widget->setAutoExclusive(false);
	KeepConnection(
	    QObject::connect(widget, &QRadioButton::clicked, widget, [this] { _Clicked(); }));
	SetWidget(widget);
}

void
QtRadioButton::SyncState(BView* view)
{
	BRadioButton* control = static_cast<BRadioButton*>(view);
	QRadioButton* widget = static_cast<QRadioButton*>(Widget());
	fOn = control->Value() == B_CONTROL_ON;
	widget->setText(to_qlabel(control->Label()));
	widget->setChecked(fOn);
	widget->setEnabled(control->IsEnabled());
}

void
QtRadioButton::_Clicked()
{
	// Qt has already switched the button when clicked arrives. Calling setChecked does not emit
	// clicked, so this cannot loop.
	static_cast<QRadioButton*>(Widget())->setChecked(fOn);
	PostInput(kInputClick);
}

} // namespace BPrivate
