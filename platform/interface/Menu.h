#ifndef _MENU_H
#define _MENU_H

#include <View.h>

#include <string>
#include <vector>

class BMenuItem;
class BMessenger;

// A list of items laid out in a column or a row. A menu that is a submenu is not in the
// view tree: its items reach the window through the chain of items above it.
class BMenu : public BView
{
public:
	BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	BMenu(BMessage* archive);
	virtual ~BMenu();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddItem(BMenu* submenu);
	bool AddItem(BMenu* submenu, int32 index);
	bool AddSeparatorItem();
	// The removed item is the caller's again; it is not deleted.
	bool RemoveItem(BMenuItem* item);
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItem(BMenu* submenu);
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);

	BMenuItem* ItemAt(int32 index) const;
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	int32 IndexOf(const BMenuItem* item) const;
	int32 IndexOf(const BMenu* submenu) const;
	// Searches this menu and its submenus for the whole label, exactly.
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindItem(uint32 command) const;
	BMenuItem* FindMarked();

	// Changes the target of the items present now; items added later keep their own.
	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);
	virtual void SetEnabled(bool enabled);
	// At most one item is marked; marking one unmarks the one before.
	virtual void SetRadioMode(bool flag);
	// Radio mode, and the item above this menu shows the marked item's label (the menu's
	// name while none is marked).
	virtual void SetLabelFromMarked(bool flag);

	bool IsEnabled() const;
	bool IsRadioMode() const;
	bool IsLabelFromMarked() const;
	menu_layout Layout() const;

	// For the display (no BeOS counterpart): the text that shows an item's shortcut,
	// such as "Ctrl+Q", or an empty text.
	static std::string _ShortcutText(const BMenuItem* item);

	BMenu* Supermenu() const;
	BMenuItem* Superitem() const;

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);

private:
	friend class BMenuItem;
	friend class BWindow;

	virtual void _ApplyInput(BMessage* input) override;

	virtual BView* _FindViewByToken(int32 token) override;

	// The enabled item of this menu and its submenus that answers a Command-key shortcut.
	BMenuItem* _FindShortcut(int32 key, uint32 modifiers) const;
	// True when this menu and every menu above it are enabled.
	bool _IsChoosable() const;
	void _ItemMarked(BMenuItem* item);
	void _ItemChanged();
	void _UpdateLabelFromMarked();
	void _Layout();
	float _ItemWidth(const BMenuItem* item) const;
	float _ItemHeight(const BMenuItem* item) const;
	BMenu* _Root();

	std::vector<BMenuItem*> fItems;
	BMenuItem* fSuperitem;
	menu_layout fLayout;
	bool fEnabled;
	bool fRadioMode;
	bool fLabelFromMarked;
	bool fLayoutValid;
	float fContentWidth;
	float fContentHeight;
};

#endif // _MENU_H
