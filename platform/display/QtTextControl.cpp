/*
 * Places a text control's label at the left of a container widget and refreshes it on each
 * SyncState. The container is the mirror's widget, so it is what ChildParent returns.
 */
#include "QtTextControl.h"

#include <QLabel>

#include <TextControl.h>

#include "QtConvert.h"
#include "QtStringView.h"

namespace BPrivate {

QtTextControl::QtTextControl(QtWindow* window, BTextControl* control, QWidget* parent)
    : QtViewMirror(window, control)
{
	QWidget* widget = new QWidget(parent);
	fLabel = new QLabel(widget);
	fLabel->setTextFormat(Qt::PlainText);
	SetWidget(widget);
}

void
QtTextControl::SyncState(BView* view)
{
	BTextControl* control = static_cast<BTextControl*>(view);
	fLabel->setText(to_qstring(control->Label()));
	// Only a null label hides the widget; an empty one stays visible but blank.
	fLabel->setVisible(control->Label() != NULL);
	fLabel->setEnabled(control->IsEnabled());
	alignment forLabel;
	alignment forText;
	control->GetAlignment(&forLabel, &forText);
	fLabel->setAlignment(QtStringView::Alignment(forLabel));
	BRect bounds = control->Bounds();
	// A divider below zero gives width 0, and fractions are dropped: 60.7 becomes 60.
	fLabel->setGeometry(0, 0, qMax(0, int(control->Divider())), bounds.IntegerHeight() + 1);
}

} // namespace BPrivate
