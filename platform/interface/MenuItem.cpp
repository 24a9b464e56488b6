/*
 * Holds a menu entry's label, shortcut, mark and submenu, and sends its message when it is
 * invoked. Setters pass changes to the holding menu through fSuper, which is NULL while the item
 * is in no menu. A user's choice enters at _Choose, which marks the item in radio mode and then
 * calls Invoke. An item and its submenu point at each other, and the item deletes the submenu.
 * Separators are the same entry, kept disabled.
 */
#include "MenuItem.h"

#include <stdlib.h>
#include <string.h>

#include <Menu.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

static const char* const kLabelField = "_label";
static const char* const kMessageField = "_msg";
static const char* const kShortcutField = "_shortcut";
static const char* const kModifiersField = "_mods";
static const char* const kMarkedField = "_marked";
static const char* const kDisabledField = "_disable";
static const char* const kSubmenuField = "_submenu";

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, NULL)
{
	_Init(label, shortcut, modifiers);
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message) : BInvoker(message, NULL)
{
	_Init(submenu != NULL ? submenu->Name() : NULL, 0, 0);
	fSubmenu = submenu;
	if (fSubmenu != NULL) {
		// The submenu gets its link back to this item before it is asked to update the label from
		// its marked item.
		fSubmenu->fSuperitem = this;
		fSubmenu->_UpdateLabelFromMarked();
	}
}

BMenuItem::BMenuItem(BMessage* archive) : BArchivable(archive), BInvoker()
{
	_Init(archive->GetString(kLabelField, NULL), 0, 0);
	int32 shortcut = archive->GetInt32(kShortcutField, 0);
	if (shortcut != 0)
		SetShortcut(char(shortcut), uint32(archive->GetInt32(kModifiersField, 0)));
	fMarked = archive->GetBool(kMarkedField, false);
	fEnabled = !archive->GetBool(kDisabledField, false);
	BMessage* message = new BMessage;
	// SetMessage takes ownership of the new message; if none was archived, it has to be deleted
	// here.
	if (archive->FindMessage(kMessageField, message) == B_OK)
		SetMessage(message);
	else
		delete message;
	_InstantiateSubmenu(archive);
}

void
BMenuItem::_InstantiateSubmenu(BMessage* archive)
{
	BMessage submenuArchive;
	if (archive->FindMessage(kSubmenuField, &submenuArchive) != B_OK)
		return;
	BArchivable* object = instantiate_object(&submenuArchive);
	fSubmenu = dynamic_cast<BMenu*>(object);
	if (fSubmenu == NULL) {
		// The archive may have produced an object that is not a menu. The item then stays without
		// a submenu.
		delete object;
		return;
	}
	fSubmenu->fSuperitem = this;
	fSubmenu->_UpdateLabelFromMarked();
}

void
BMenuItem::_Init(const char* label, char shortcut, uint32 modifiers)
{
	fLabel.Set(label);
	fSubmenu = NULL;
	fSuper = NULL;
	fShortcut = 0;
	fModifiers = 0;
	fMarked = false;
	fEnabled = true;
	// Comes last because SetShortcut compares with the old shortcut and reaches for fSuper through
	// _Changed, so those fields must be set by now.
	SetShortcut(shortcut, modifiers);
}

BMenuItem::~BMenuItem()
{
	// Leaves the menu first, so that it does not keep a pointer to a deleted item.
	if (fSuper != NULL)
		fSuper->RemoveItem(this);
	if (fSubmenu != NULL) {
		// Cleared before the delete, so that the submenu cannot reach back into an item that is
		// being destroyed.
		fSubmenu->fSuperitem = NULL;
		delete fSubmenu;
	}
}

BArchivable*
BMenuItem::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BMenuItem"))
		return NULL;
	return new BMenuItem(archive);
}

status_t
BMenuItem::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status == B_OK && Label() != NULL)
		status = archive->AddString(kLabelField, Label());
	if (status == B_OK && Message() != NULL)
		status = archive->AddMessage(kMessageField, Message());
	// Modifiers are stored only along with a shortcut, as they are 0 without one.
	if (status == B_OK && fShortcut != 0) {
		status = archive->AddInt32(kShortcutField, fShortcut);
		if (status == B_OK)
			status = archive->AddInt32(kModifiersField, int32(fModifiers));
	}
	if (status == B_OK && fMarked)
		status = archive->AddBool(kMarkedField, true);
	if (status == B_OK && !fEnabled)
		status = archive->AddBool(kDisabledField, true);
	if (status == B_OK && deep && fSubmenu != NULL) {
		BMessage submenuArchive;
		status = fSubmenu->Archive(&submenuArchive, true);
		if (status == B_OK)
			status = archive->AddMessage(kSubmenuField, &submenuArchive);
	}
	return status;
}

void
BMenuItem::SetLabel(const char* label)
{
	if (!fLabel.Set(label))
		return;
	if (fSuper != NULL && fMarked && fSuper->IsLabelFromMarked())
		fSuper->_UpdateLabelFromMarked();
	_Changed();
}

void
BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	_Changed();
}

void
BMenuItem::SetMarked(bool marked)
{
	if (marked == fMarked)
		return;
	if (marked && fSuper != NULL && fSuper->IsRadioMode()) {
		// Looked up while this item is still unmarked, so the search finds the earlier one. Its
		// flag is cleared directly rather than by SetMarked, which leaves a single _ItemMarked
		// call for the whole switch.
		BMenuItem* previous = fSuper->FindMarked();
		if (previous != NULL)
			previous->fMarked = false;
	}
	fMarked = marked;
	if (fSuper != NULL)
		fSuper->_ItemMarked(this);
}

void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	// Without modifiers a shortcut is a Command-key shortcut.
	uint32 newModifiers = shortcut != 0 ? (modifiers | B_COMMAND_KEY) : 0;
	// A shortcut 'S' with modifiers 0 is compared and kept as 'S' with B_COMMAND_KEY; shortcut 0
	// drops any modifiers passed with it.
	if (shortcut == fShortcut && newModifiers == fModifiers)
		return;
	fShortcut = shortcut;
	fModifiers = newModifiers;
	_Changed();
}

const char*
BMenuItem::Label() const
{
	return fLabel.String();
}

bool
BMenuItem::IsEnabled() const
{
	return fEnabled;
}

bool
BMenuItem::IsMarked() const
{
	return fMarked;
}

char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != NULL)
		*modifiers = fModifiers;
	return fShortcut;
}

BMenu*
BMenuItem::Submenu() const
{
	return fSubmenu;
}

BMenu*
BMenuItem::Menu() const
{
	return fSuper;
}

BRect
BMenuItem::Frame() const
{
	// The menu sets the frames of its items, so its layout is brought up to date before the frame
	// is read.
	if (fSuper != NULL)
		fSuper->_Layout();
	return fFrame;
}

status_t
BMenuItem::Invoke(BMessage* message)
{
	if (!fEnabled)
		return B_NOT_ALLOWED;
	// A message passed in takes precedence over the item's own; with neither there is nothing to
	// send.
	BMessage* base = message != NULL ? message : Message();
	if (base == NULL)
		return B_BAD_VALUE;

	// The extra fields go into a copy; otherwise the item's own message would gain another set
	// with each call. The index is -1 for an item in no menu.
	BMessage copy(*base);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("index", fSuper != NULL ? fSuper->IndexOf(this) : -1);

	if (Messenger().IsValid())
		return Messenger().SendMessage(&copy);
	// Items without a target of their own send to their menu's window.
	BWindow* window = fSuper != NULL ? fSuper->_Root()->Window() : NULL;
	if (window == NULL)
		return B_BAD_HANDLER;
	return BMessenger(window).SendMessage(&copy);
}

void
BMenuItem::_Changed()
{
	if (fSuper != NULL)
		fSuper->_ItemChanged();
}

void
BMenuItem::_Choose()
{
	// An item with a submenu is not chosen itself. In radio mode the mark changes even if the item
	// has no message, and it changes before the message goes out.
	if (fSubmenu != NULL || fSuper == NULL || !fEnabled || !fSuper->_IsChoosable())
		return;
	if (fSuper->IsRadioMode())
		SetMarked(true);
	if (Message() != NULL)
		Invoke();
}

BSeparatorItem::BSeparatorItem() : BMenuItem("", NULL)
{
	// The base class is named because this class's own SetEnabled does nothing and would leave the
	// item enabled.
	BMenuItem::SetEnabled(false);
}

BSeparatorItem::BSeparatorItem(BMessage* archive) : BMenuItem(archive)
{
	BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem()
{
}

BArchivable*
BSeparatorItem::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BSeparatorItem"))
		return NULL;
	return new BSeparatorItem(archive);
}

status_t
BSeparatorItem::Archive(BMessage* archive, bool deep) const
{
	return BMenuItem::Archive(archive, deep);
}

void
BSeparatorItem::SetEnabled(bool)
{
	// A separator is never enabled.
}
