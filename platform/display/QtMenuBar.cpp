#include "QtMenuBar.h"

#include <QMenuBar>

#include <MenuBar.h>

#include "QtMenuBuilder.h"

namespace BPrivate {

QtMenuBar::QtMenuBar(QtWindow* window, BMenuBar* bar, QWidget* parent) : QtViewMirror(window, bar)
{
	QMenuBar* widget = new QMenuBar(parent);
	// A desktop-wide menu would take the bar out of the window the model lays out.
	widget->setNativeMenuBar(false);
	SetWidget(widget);
}

bool
QtMenuBar::MirrorsChildren() const
{
	return false;
}

void
QtMenuBar::SyncState(BView* view)
{
	BMenuBar* bar = static_cast<BMenuBar*>(view);
	QMenuBar* widget = static_cast<QMenuBar*>(Widget());
	widget->setEnabled(bar->IsEnabled());
	std::string signature = QtMenuBuilder::Signature(bar);
	if (signature == fSignature)
		return;
	fSignature = signature;
	QtMenuBuilder::Clear(widget);
	QtMenuBuilder::Fill(widget, bar, MirrorWindow());
}

} // namespace BPrivate
