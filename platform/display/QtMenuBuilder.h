#ifndef _QT_MENU_BUILDER_H
#define _QT_MENU_BUILDER_H

#include <string>

#include <SupportDefs.h>

class BMenu;
class QMenu;
class QWidget;

namespace BPrivate {

class QtWindow;

// Builds Qt menus from a BMenu tree: one QAction per item, a choice posting
// kInputChooseItem with the item's index to the BMenu that holds it. Shortcuts are shown
// as Ctrl+key; the window answers them.
class QtMenuBuilder
{
public:
	// Adds the menu's items to a QMenu or a QMenuBar (anything that holds actions).
	static void Fill(QWidget* target, BMenu* menu, QtWindow* window);
	// Removes what Fill added, submenus included.
	static void Clear(QWidget* target);
	// What a menu shows, so a mirror rebuilds only when that changed.
	static std::string Signature(BMenu* menu);

private:
	static void _AddItem(QWidget* target, BMenu* menu, int32 index, QtWindow* window);
};

} // namespace BPrivate

#endif // _QT_MENU_BUILDER_H
