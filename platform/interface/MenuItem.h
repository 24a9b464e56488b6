#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <Archivable.h>
#include <Invoker.h>
#include <Rect.h>
#include <WidgetText.h>

class BMenu;
class BMessage;

// One entry of a menu: a label with an optional message, shortcut and submenu. Invoking
// it sends a copy of its message, with its position in its menu as the int32 "index", to
// its target, by default the menu's window.
class BMenuItem : public BArchivable, public BInvoker
{
public:
	// A shortcut with modifiers 0 means the Command key (Ctrl on Linux).
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// An item that opens a submenu; it owns the submenu and takes its name as label.
	BMenuItem(BMenu* submenu, BMessage* message = NULL);
	BMenuItem(BMessage* archive);
	virtual ~BMenuItem();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void SetLabel(const char* label);
	virtual void SetEnabled(bool enabled);
	// In a radio-mode menu, marking an item unmarks the one marked before.
	virtual void SetMarked(bool marked);
	virtual void SetShortcut(char shortcut, uint32 modifiers);

	const char* Label() const;
	bool IsEnabled() const;
	bool IsMarked() const;
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu* Submenu() const;
	// The menu that holds the item, or NULL.
	BMenu* Menu() const;
	// The item's place in its menu, in the menu's coordinates.
	BRect Frame() const;

	virtual status_t Invoke(BMessage* message = NULL) override;

private:
	friend class BMenu;

	void _Init(const char* label, char shortcut, uint32 modifiers);
	void _InstantiateSubmenu(BMessage* archive);
	void _Changed();
	// What a user's choice does: marks the item in a radio-mode menu, then invokes it.
	void _Choose();

	BPrivate::WidgetText fLabel;
	BMenu* fSubmenu;
	BMenu* fSuper;
	BRect fFrame;
	uint32 fModifiers;
	char fShortcut;
	bool fMarked;
	bool fEnabled;
};

// The line between groups of items; it is never chosen.
class BSeparatorItem : public BMenuItem
{
public:
	BSeparatorItem();
	BSeparatorItem(BMessage* archive);
	virtual ~BSeparatorItem();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void SetEnabled(bool enabled) override;
};

#endif // _MENU_ITEM_H
