/*
 * Turns a BMenu tree into Qt actions and submenus, with Fill() and _AddItem() calling each other
 * once per level. A mirror compares Signature() with the one it kept and, when they differ, calls
 * Clear() and then Fill(). Actions hold the item's index, so they fit the menu only as it was when
 * filled.
 */
#include "QtMenuBuilder.h"

#include <ctype.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>

#include <InputMessages.h>

#include "QtConvert.h"
#include "QtWindow.h"

namespace BPrivate {

void
QtMenuBuilder::Fill(QWidget* target, BMenu* menu, QtWindow* window)
{
	if (menu == NULL)
		return;
	for (int32 i = 0; i < menu->CountItems(); i++)
		_AddItem(target, menu, i, window);
}

void
QtMenuBuilder::Clear(QWidget* target)
{
	// actions() returns a copy of the list, so removing from the target does not disturb the loop.
	for (QAction* action : target->actions()) {
		target->removeAction(action);
		// A submenu's action belongs to the submenu, not to the target, and goes with it below.
		if (action->parent() == target)
			action->deleteLater();
	}
	for (QMenu* submenu : target->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
		submenu->deleteLater();
}

std::string
QtMenuBuilder::Signature(BMenu* menu)
{
	std::string signature;
	if (menu == NULL)
		return signature;
	// An enabled menu with one plain enabled item "Open", shortcut O and no modifiers gives
	// "{Open", 0x1f, "euiO0", 0x1e, "}". Submenus nest the same way, so a change deep down alters
	// the whole string.
	signature += menu->IsEnabled() ? "{" : "{-";
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		uint32 modifiers = 0;
		char shortcut = item->Shortcut(&modifiers);
		signature += item->Label() != NULL ? item->Label() : "";
		signature += '\x1f';
		signature += item->IsEnabled() ? 'e' : 'd';
		signature += item->IsMarked() ? 'm' : 'u';
		signature += dynamic_cast<BSeparatorItem*>(item) != NULL ? 's' : 'i';
		signature += shortcut != 0 ? shortcut : ' ';
		signature += std::to_string(modifiers);
		signature += Signature(item->Submenu());
		signature += '\x1e';
	}
	return signature + "}";
}

void
QtMenuBuilder::_AddItem(QWidget* target, BMenu* menu, int32 index, QtWindow* window)
{
	BMenuItem* item = menu->ItemAt(index);
	if (dynamic_cast<BSeparatorItem*>(item) != NULL) {
		QAction* separator = new QAction(target);
		separator->setSeparator(true);
		target->addAction(separator);
		return;
	}
	QString label = to_qlabel(item->Label());
	if (item->Submenu() != NULL) {
		// The target as parent is what lets Clear() find the submenu among its direct children.
		QMenu* submenu = new QMenu(label, target);
		submenu->setEnabled(item->IsEnabled() && item->Submenu()->IsEnabled());
		Fill(submenu, item->Submenu(), window);
		target->addAction(submenu->menuAction());
		return;
	}
	// Qt shows what follows a tab as the item's shortcut.
	uint32 modifiers = 0;
	char shortcut = item->Shortcut(&modifiers);
	// Only visible ASCII is shown, which also keeps toupper() to values it is defined for. An 's'
	// with B_SHIFT_KEY reads Ctrl+Shift+S.
	if (shortcut > 0x20 && shortcut < 0x7f) {
		label += QLatin1String("\tCtrl+");
		if ((modifiers & B_SHIFT_KEY) != 0)
			label += QLatin1String("Shift+");
		label += QChar(toupper(shortcut));
	}
	QAction* action = new QAction(label, target);
	action->setEnabled(item->IsEnabled() && menu->IsEnabled());
	// A radio-mode menu shows its choices as choices, the marked one checked.
	if (item->IsMarked() || menu->IsRadioMode()) {
		action->setCheckable(true);
		action->setChecked(item->IsMarked());
	}
	// The token and index are kept instead of pointers, as the BMenu may be gone when the user
	// chooses. The window is held as a pointer and must outlive the action.
	int32 menuToken = menu->Token();
	QObject::connect(action, &QAction::triggered, target, [window, menuToken, index] {
		BMessage input(kInputChooseItem);
		input.AddInt32(kInputViewField, menuToken);
		input.AddInt32(kInputIndexField, index);
		window->PostInput(&input);
	});
	target->addAction(action);
}

} // namespace BPrivate
