/*
 * Shows a check box whose value belongs to the model: SyncState() keeps that value in fOn, and a
 * click is reverted to it before being posted.
 */
#include "QtCheckBox.h"

#include <QCheckBox>

#include <CheckBox.h>

#include <InputMessages.h>

#include "QtConvert.h"

namespace BPrivate {

QtCheckBox::QtCheckBox(QtWindow* window, BCheckBox* control, QWidget* parent)
    : QtViewMirror(window, control), fOn(false)
{
	QCheckBox* widget = new QCheckBox(parent);
	widget->setAutoExclusive(false);
	KeepConnection(QObject::connect(widget, &QCheckBox::clicked, widget, [this] { _Clicked(); }));
	SetWidget(widget);
}

void
QtCheckBox::SyncState(BView* view)
{
	BCheckBox* control = static_cast<BCheckBox*>(view);
	QCheckBox* widget = static_cast<QCheckBox*>(Widget());
	fOn = control->Value() == B_CONTROL_ON;
	widget->setText(to_qlabel(control->Label()));
	widget->setChecked(fOn);
	widget->setEnabled(control->IsEnabled());
}

void
QtCheckBox::_Clicked()
{
	// Qt has toggled the box by now. setChecked() does not emit clicked, so this cannot call
	// itself again.
	static_cast<QCheckBox*>(Widget())->setChecked(fOn);
	PostInput(kInputClick);
}

} // namespace BPrivate
