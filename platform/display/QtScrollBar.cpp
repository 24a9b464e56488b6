/*
 * Keeps a scroll bar in step with the model in both directions. SyncState() sets range, steps and
 * value on the widget, and fSyncing keeps the signals this causes from being posted as the user's
 * own moves.
 */
#include "QtScrollBar.h"

#include <math.h>

#include <QScrollBar>

#include <Message.h>
#include <ScrollBar.h>

#include <InputMessages.h>

namespace BPrivate {

QtScrollBar::QtScrollBar(QtWindow* window, BScrollBar* bar, QWidget* parent)
    : QtViewMirror(window, bar), fSyncing(false)
{
	QScrollBar* widget =
	    new QScrollBar(bar->Orientation() == B_VERTICAL ? Qt::Vertical : Qt::Horizontal, parent);
	KeepConnection(QObject::connect(widget, &QScrollBar::valueChanged, widget, [this](int value) {
		if (fSyncing)
			return;
		BMessage input(kInputScroll);
		input.AddFloat(kInputValueField, float(value));
		PostInput(&input);
	}));
	SetWidget(widget);
}

void
QtScrollBar::SyncState(BView* view)
{
	BScrollBar* bar = static_cast<BScrollBar*>(view);
	QScrollBar* widget = static_cast<QScrollBar*>(Widget());
	float min, max, smallStep, largeStep;
	bar->GetRange(&min, &max);
	bar->GetSteps(&smallStep, &largeStep);

	// Qt sizes the knob from the page step: the shown part of range plus page.
	float range = max - min;
	float proportion = bar->Proportion();
	int page = int(largeStep);
	// Solves page / (range + page) = proportion: range 300 at 0.25 gives 100, a quarter of 400. At
	// 0 or 1 and beyond, the large step stands in.
	if (proportion > 0 && proportion < 1)
		page = int(lroundf(range * proportion / (1 - proportion)));

	fSyncing = true;
	// Rounded outwards, so that a fractional end stays within reach.
	widget->setRange(int(floorf(min)), int(ceilf(max)));
	widget->setSingleStep(qMax(1, int(smallStep)));
	widget->setPageStep(qMax(1, page));
	widget->setValue(int(lroundf(bar->Value())));
	widget->setEnabled(bar->_CanScroll());
	fSyncing = false;
}

} // namespace BPrivate
