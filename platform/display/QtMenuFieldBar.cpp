/*
 * Shows a menu field's bar as a button whose popup holds the submenu of the bar's first item. Each
 * sync sets the label and enabled state, but rebuilds the popup only when its signature changes.
 */
#include "QtMenuFieldBar.h"

#include <QMenu>
#include <QPushButton>

#include <MenuBar.h>
#include <MenuItem.h>

#include "QtConvert.h"
#include "QtMenuBuilder.h"

namespace BPrivate {

QtMenuFieldBar::QtMenuFieldBar(QtWindow* window, BMenuBar* bar, QWidget* parent)
    : QtViewMirror(window, bar)
{
	QPushButton* button = new QPushButton(parent);
	// Otherwise, in a dialog, Qt could make this the button that Enter presses.
	button->setAutoDefault(false);
	fMenu = new QMenu(button);
	button->setMenu(fMenu);
	SetWidget(button);
}

bool
QtMenuFieldBar::MirrorsChildren() const
{
	return false;
}

void
QtMenuFieldBar::SyncState(BView* view)
{
	BMenuBar* bar = static_cast<BMenuBar*>(view);
	QPushButton* button = static_cast<QPushButton*>(Widget());
	BMenuItem* item = bar->ItemAt(0);
	button->setText(item != NULL ? to_qlabel(item->Label()) : QString());
	// Read after the field's name, as the choice it shows.
	button->setAccessibleDescription(item != NULL ? to_qstring(item->Label()) : QString());
	button->setEnabled(bar->IsEnabled() && item != NULL && item->IsEnabled());

	// Without an item or submenu the signature is empty: a filled popup is cleared, and Fill()
	// adds nothing for NULL.
	BMenu* menu = item != NULL ? item->Submenu() : NULL;
	std::string signature = QtMenuBuilder::Signature(menu);
	if (signature == fSignature)
		return;
	fSignature = signature;
	QtMenuBuilder::Clear(fMenu);
	QtMenuBuilder::Fill(fMenu, menu, MirrorWindow());
}

} // namespace BPrivate
