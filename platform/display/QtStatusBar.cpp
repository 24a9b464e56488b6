/*
 * Builds a status bar from two labels over a progress bar and refills all three at each
 * SyncState(). The mirror's widget is a plain container; the labels and bar are its children,
 * placed by hand from the view's bounds, so they go when it goes.
 */
#include "QtStatusBar.h"

#include <math.h>

#include <QLabel>
#include <QProgressBar>

#include <StatusBar.h>

#include "QtConvert.h"

namespace BPrivate {

// The bar's steps: fine enough for any maximum the model has.
static const int kBarSteps = 10000;

QtStatusBar::QtStatusBar(QtWindow* window, BStatusBar* bar, QWidget* parent)
    : QtViewMirror(window, bar)
{
	QWidget* widget = new QWidget(parent);
	fLeft = new QLabel(widget);
	fLeft->setTextFormat(Qt::PlainText);
	// Both texts sit on the bar, on one line.
	fLeft->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
	fRight = new QLabel(widget);
	fRight->setTextFormat(Qt::PlainText);
	fRight->setAlignment(Qt::AlignRight | Qt::AlignBottom);
	fBar = new QProgressBar(widget);
	fBar->setTextVisible(false);
	fBar->setRange(0, kBarSteps);
	SetWidget(widget);
}

// Two texts side by side, a space apart when both are there.
static QString
joined(const char* first, const char* second)
{
	QString left = to_qstring(first);
	QString right = to_qstring(second);
	if (left.isEmpty() || right.isEmpty())
		return left + right;
	return left + QLatin1Char(' ') + right;
}

void
QtStatusBar::SyncState(BView* view)
{
	BStatusBar* bar = static_cast<BStatusBar*>(view);
	fLeft->setText(joined(bar->Label(), bar->Text()));
	fRight->setText(joined(bar->TrailingText(), bar->TrailingLabel()));

	BRect bounds = bar->Bounds();
	// A BRect includes its last pixel, hence the added 1.
	int width = bounds.IntegerWidth() + 1;
	int height = bounds.IntegerHeight() + 1;
	// The labels share the space above the bar: at height 30 and bar height 12 they get the top
	// 18. A bar taller than the view is cut to it.
	int barHeight = qMin(height, int(ceilf(bar->BarHeight())));
	fLeft->setGeometry(0, 0, width, height - barHeight);
	fRight->setGeometry(0, 0, width, height - barHeight);
	fBar->setGeometry(0, height - barHeight, width, barHeight);

	float max = bar->MaxValue();
	// 50 of a maximum of 200 becomes step 2500. A maximum of 0 or less shows an empty bar instead
	// of dividing by it.
	int value = max > 0 ? int(lroundf(kBarSteps * bar->CurrentValue() / max)) : 0;
	fBar->setValue(qBound(0, value, kBarSteps));
	QPalette palette = fBar->palette();
	palette.setColor(QPalette::Highlight, to_qcolor(bar->BarColor()));
	fBar->setPalette(palette);
}

void
QtStatusBar::SetAccessibleName(const QString& name)
{
	fBar->setAccessibleName(name);
}

} // namespace BPrivate
