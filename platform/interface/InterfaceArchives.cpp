/*
 * Makes the interface classes known by name, so that an archive can be turned back into an object.
 * A table pairs each class name with its Instantiate function, and a static initialiser registers
 * the whole table. The query at the end returns that initialiser's result, which ties its callers
 * to this code at link time.
 */
#include "InterfaceArchives.h"

#include <Archivable.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Control.h>
#include <ListItem.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

namespace {

struct ArchivableClass
{
	const char* name;
	instantiation_func instantiate;
};

// Each name must equal the one its class passes to validate_instantiation(). The entries are
// constants, so the table is ready before the initialiser below walks it.
const ArchivableClass kClasses[] = {
    {"BView", BView::Instantiate},
    {"BWindow", BWindow::Instantiate},
    {"BBox", BBox::Instantiate},
    {"BControl", BControl::Instantiate},
    {"BButton", BButton::Instantiate},
    {"BCheckBox", BCheckBox::Instantiate},
    {"BRadioButton", BRadioButton::Instantiate},
    {"BTextControl", BTextControl::Instantiate},
    {"BTextView", BTextView::Instantiate},
    {"BStringView", BStringView::Instantiate},
    {"BMenu", BMenu::Instantiate},
    {"BMenuBar", BMenuBar::Instantiate},
    {"BPopUpMenu", BPopUpMenu::Instantiate},
    {"BMenuItem", BMenuItem::Instantiate},
    {"BSeparatorItem", BSeparatorItem::Instantiate},
    {"BMenuField", BMenuField::Instantiate},
    {"BScrollView", BScrollView::Instantiate},
    {"BScrollBar", BScrollBar::Instantiate},
    {"BListView", BListView::Instantiate},
    {"BStringItem", BStringItem::Instantiate},
    {"BStatusBar", BStatusBar::Instantiate},
};

bool
register_classes()
{
	for (const ArchivableClass& archivable : kClasses)
		BPrivate::register_archivable(archivable.name, archivable.instantiate);
	return true;
}

// The value matters less than the call that produces it during static initialisation.
const bool sRegistered = register_classes();

} // namespace

bool
BPrivate::interface_archives_registered()
{
	return sRegistered;
}
