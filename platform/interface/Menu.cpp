/*
 * Keeps an ordered list of items, lays them out in a row or column, draws them and finds the one a
 * click or shortcut means. Items belong to the menu from a successful AddItem until they are
 * removed, and the destructor deletes those still present. Layout is lazy: Draw and
 * GetPreferredSize call _Layout, which measures again only after _ItemChanged or attaching to a
 * window has cleared fLayoutValid. Edits of the list and of the menu's modes end in _ItemChanged,
 * which also notifies the topmost menu. Submenus hang off items through fSubmenu and fSuperitem,
 * and both ends of that link must be cleared together.
 */
#include "Menu.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

#include <InputMessages.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>

// The constructor from an archive and Archive share these names, so renaming one makes archives
// saved earlier lose that setting.
static const char* const kItemsField = "_items";
static const char* const kLayoutField = "_layout";
static const char* const kRadioField = "_rsize";
static const char* const kLabelFromMarkedField = "_lfm";
static const char* const kDisabledField = "_disable";

// Room around an item's label: above and below, beside it in a row, and in a column the
// mark at the left, the gap before the shortcut and the submenu arrow at the right.
static const float kVerticalPadding = 3;
// In a row these add 8 on each side: a label 30 wide makes an item 46 wide. In a column the same
// label takes 20 + 30 + 10 = 60, before any shortcut or arrow.
static const float kRowPadding = 8;
static const float kColumnLeft = 20;
static const float kColumnRight = 10;
static const float kShortcutGap = 16;
static const float kSubmenuArrow = 14;
static const float kSeparatorHeight = 9;

static const rgb_color kTextColor = {0, 0, 0, 255};
static const rgb_color kDisabledTextColor = {128, 128, 128, 255};
static const rgb_color kSeparatorColor = {152, 152, 152, 255};

BMenu::BMenu(const char* name, menu_layout layout)
    : BMenu(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, layout)
{
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizingMode, flags), fSuperitem(NULL), fLayout(layout), fEnabled(true),
      fRadioMode(false), fLabelFromMarked(false), fLayoutValid(false), fContentWidth(0),
      fContentHeight(0)
{
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
}

// The modes are read before the items so that AddItem already applies radio mode, leaving at most
// one restored item marked. No item is above the menu yet, so no label is copied upwards here.
BMenu::BMenu(BMessage* archive)
    : BView(archive), fSuperitem(NULL), fLayout(B_ITEMS_IN_COLUMN), fEnabled(true),
      fRadioMode(false), fLabelFromMarked(false), fLayoutValid(false), fContentWidth(0),
      fContentHeight(0)
{
	fLayout = menu_layout(archive->GetInt32(kLayoutField, B_ITEMS_IN_COLUMN));
	fEnabled = !archive->GetBool(kDisabledField, false);
	fRadioMode = archive->GetBool(kRadioField, false);
	fLabelFromMarked = archive->GetBool(kLabelFromMarkedField, false);
	BMessage itemArchive;
	// The loop ends at the first index without a message. An object that is not a menu item, or
	// that AddItem refuses, has no owner and is deleted here.
	for (int32 i = 0; archive->FindMessage(kItemsField, i, &itemArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&itemArchive);
		BMenuItem* item = dynamic_cast<BMenuItem*>(object);
		if (item == NULL || !AddItem(item))
			delete object;
	}
}

BMenu::~BMenu()
{
	// The item above may outlive this menu, so its pointer is cleared first; otherwise Submenu
	// lookups through it would reach freed memory.
	if (fSuperitem != NULL)
		fSuperitem->fSubmenu = NULL;
	for (BMenuItem* item : fItems) {
		// The link back is cut before the delete, so an item being destroyed no longer refers to a
		// menu that is itself going away.
		item->fSuper = NULL;
		delete item;
	}
}

BArchivable*
BMenu::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BMenu"))
		return NULL;
	return new BMenu(archive);
}

// Flags are written only when they differ from the default the constructor reads, so a missing
// field means the default. The first failure stops the rest and is returned. A shallow archive
// leaves out the items.
status_t
BMenu::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32(kLayoutField, fLayout);
	if (status == B_OK && fRadioMode)
		status = archive->AddBool(kRadioField, true);
	if (status == B_OK && fLabelFromMarked)
		status = archive->AddBool(kLabelFromMarkedField, true);
	if (status == B_OK && !fEnabled)
		status = archive->AddBool(kDisabledField, true);
	for (size_t i = 0; status == B_OK && deep && i < fItems.size(); i++) {
		BMessage itemArchive;
		status = fItems[i]->Archive(&itemArchive, true);
		if (status == B_OK)
			status = archive->AddMessage(kItemsField, &itemArchive);
	}
	return status;
}

void
BMenu::AttachedToWindow()
{
	// Sizes measured before attaching are dropped, so the next _Layout measures with the font in
	// force in the window.
	BView::AttachedToWindow();
	fLayoutValid = false;
}

void
BMenu::Draw(BRect updateRect)
{
	// Must come first: the frames tested and drawn below are those _Layout assigns.
	_Layout();
	font_height height;
	GetFontHeight(&height);
	for (BMenuItem* item : fItems) {
		BRect frame = item->fFrame;
		if (!frame.Intersects(updateRect))
			continue;
		if (dynamic_cast<BSeparatorItem*>(item) != NULL) {
			float middle = floorf((frame.top + frame.bottom) / 2);
			SetHighColor(kSeparatorColor);
			StrokeLine(BPoint(frame.left + 4, middle), BPoint(frame.right - 4, middle));
			continue;
		}
		// A disabled menu greys out its items without touching their own flags, so enabling it
		// again brings back each item's state.
		bool enabled = item->IsEnabled() && fEnabled;
		SetHighColor(enabled ? kTextColor : kDisabledTextColor);
		float baseline = frame.top + kVerticalPadding + ceilf(height.ascent);
		float left = frame.left + (fLayout == B_ITEMS_IN_ROW ? kRowPadding : kColumnLeft);
		if (item->Label() != NULL)
			DrawString(item->Label(), BPoint(left, baseline));
		// Marks, shortcuts and submenu arrows are drawn in columns alone; _ItemWidth reserves no
		// room for them in a row.
		if (fLayout == B_ITEMS_IN_ROW)
			continue;
		if (item->IsMarked()) {
			// A check mark in the left margin.
			float middle = floorf((frame.top + frame.bottom) / 2);
			StrokeLine(BPoint(frame.left + 6, middle), BPoint(frame.left + 9, middle + 3));
			StrokeLine(BPoint(frame.left + 9, middle + 3), BPoint(frame.left + 14, middle - 4));
		}
		std::string shortcut = _ShortcutText(item);
		if (!shortcut.empty()) {
			float x = frame.right - kColumnRight - StringWidth(shortcut.c_str());
			DrawString(shortcut.c_str(), BPoint(x, baseline));
		}
		if (item->Submenu() != NULL) {
			float middle = floorf((frame.top + frame.bottom) / 2);
			float x = frame.right - kColumnRight;
			StrokeLine(BPoint(x - 4, middle - 4), BPoint(x, middle));
			StrokeLine(BPoint(x, middle), BPoint(x - 4, middle + 4));
		}
	}
}

void
BMenu::GetPreferredSize(float* width, float* height)
{
	// A BRect's edges are inclusive, so a content width of 102 is reported as 101. An empty extent
	// gives 0 rather than -1, and either pointer may be NULL.
	_Layout();
	if (width != NULL)
		*width = fContentWidth > 0 ? fContentWidth - 1 : 0;
	if (height != NULL)
		*height = fContentHeight > 0 ? fContentHeight - 1 : 0;
}

bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item can be in one menu at a time. An index equal to the count appends. On false nothing
	// has changed and the item is still the caller's.
	if (item == NULL || item->fSuper != NULL || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fSuper = this;
	// In radio mode a newcomer that is already marked wins over the earlier choice. This runs
	// before the label update, so FindMarked there sees the new item alone.
	if (item->fMarked && fRadioMode) {
		for (BMenuItem* other : fItems) {
			if (other != item)
				other->fMarked = false;
		}
	}
	_UpdateLabelFromMarked();
	_ItemChanged();
	return true;
}

bool
BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}

bool
BMenu::AddItem(BMenu* submenu, int32 index)
{
	// A menu that already hangs below an item or sits in a view tree is refused, since it would
	// then have two parents. The wrapping item is created here and belongs to this menu once
	// added.
	if (submenu == NULL || submenu->fSuperitem != NULL || submenu->Parent() != NULL ||
	    submenu == this)
		return false;
	BMenuItem* item = new BMenuItem(submenu);
	if (AddItem(item, index))
		return true;
	// The menu stays the caller's.
	item->fSubmenu = NULL;
	// Both directions of the link are cleared before the delete, so neither the item nor the
	// surviving menu keeps a pointer to the other.
	submenu->fSuperitem = NULL;
	delete item;
	return false;
}

bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}

bool
BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	return index >= 0 && RemoveItem(index) != NULL;
}

BMenuItem*
BMenu::RemoveItem(int32 index)
{
	BMenuItem* item = ItemAt(index);
	if (item == NULL)
		return NULL;
	// The item leaves the list before the label is refreshed; otherwise FindMarked could return
	// the very item being removed. Later items move down by one index.
	fItems.erase(fItems.begin() + index);
	item->fSuper = NULL;
	if (item->fMarked)
		_UpdateLabelFromMarked();
	_ItemChanged();
	return item;
}

bool
BMenu::RemoveItem(BMenu* submenu)
{
	int32 index = IndexOf(submenu);
	if (index < 0)
		return false;
	// The submenu goes back to the caller; its item is the menu's own and goes away.
	BMenuItem* item = RemoveItem(index);
	item->fSubmenu = NULL;
	submenu->fSuperitem = NULL;
	delete item;
	return true;
}

bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	// The index stays the same because the list closes up after each removal: index 2 with count 3
	// takes the former items 2, 3 and 4. Unless they are deleted, the caller needs its own
	// pointers to them, as none are returned.
	for (int32 i = 0; i < count; i++) {
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}

BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}

BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != NULL ? item->Submenu() : NULL;
}

int32
BMenu::CountItems() const
{
	return int32(fItems.size());
}

int32
BMenu::IndexOf(const BMenuItem* item) const
{
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i] == item)
			return int32(i);
	}
	return -1;
}

int32
BMenu::IndexOf(const BMenu* submenu) const
{
	// Items without a submenu hold NULL, so a search for NULL would otherwise match the first
	// plain item.
	if (submenu == NULL)
		return -1;
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->Submenu() == submenu)
			return int32(i);
	}
	return -1;
}

// Goes depth first: an item is tested before its submenu, and that whole submenu before the next
// item. With duplicate labels the first in this order is returned. Separators never match, even if
// they have a label.
BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	for (BMenuItem* item : fItems) {
		if (item->Label() != NULL && strcmp(item->Label(), label) == 0 &&
		    dynamic_cast<BSeparatorItem*>(item) == NULL)
			return item;
		if (item->Submenu() != NULL) {
			BMenuItem* found = item->Submenu()->FindItem(label);
			if (found != NULL)
				return found;
		}
	}
	return NULL;
}

BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		if (item->Message() != NULL && item->Message()->what == command)
			return item;
		if (item->Submenu() != NULL) {
			BMenuItem* found = item->Submenu()->FindItem(command);
			if (found != NULL)
				return found;
		}
	}
	return NULL;
}

// Looks at this menu alone, not its submenus. Outside radio mode several items may be marked, and
// the first is returned.
BMenuItem*
BMenu::FindMarked()
{
	for (BMenuItem* item : fItems) {
		if (item->IsMarked())
			return item;
	}
	return NULL;
}

status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	// One failure does not stop the others from being retargeted; the status of the last failure
	// is returned. Items inside submenus are not reached.
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(target);
		if (status != B_OK)
			result = status;
	}
	return result;
}

status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	BLooper* looper = NULL;
	BHandler* handler = messenger.Target(&looper);
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(handler, looper);
		if (status != B_OK)
			result = status;
	}
	return result;
}

void
BMenu::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	_ItemChanged();
}

void
BMenu::SetRadioMode(bool flag)
{
	if (flag == fRadioMode)
		return;
	fRadioMode = flag;
	// A menu that is no longer a choice no longer shows its choice either.
	if (!flag)
		fLabelFromMarked = false;
	// When several items are marked on entry, the first keeps its mark and the others lose theirs.
	if (flag) {
		BMenuItem* marked = FindMarked();
		for (BMenuItem* item : fItems) {
			if (item != marked)
				item->fMarked = false;
		}
	}
	_ItemChanged();
}

void
BMenu::SetLabelFromMarked(bool flag)
{
	if (flag == fLabelFromMarked)
		return;
	// Radio mode has to come first, because the label can follow just one choice. Turning the flag
	// off leaves radio mode on and the upper item's label as it last was.
	if (flag)
		SetRadioMode(true);
	fLabelFromMarked = flag;
	_UpdateLabelFromMarked();
	_ItemChanged();
}

bool
BMenu::IsEnabled() const
{
	return fEnabled;
}

bool
BMenu::IsRadioMode() const
{
	return fRadioMode;
}

bool
BMenu::IsLabelFromMarked() const
{
	return fLabelFromMarked;
}

menu_layout
BMenu::Layout() const
{
	return fLayout;
}

BMenu*
BMenu::Supermenu() const
{
	return fSuperitem != NULL ? fSuperitem->Menu() : NULL;
}

BMenuItem*
BMenu::Superitem() const
{
	return fSuperitem;
}

// Modifiers come in a fixed order, so 's' with Command and Shift gives "Ctrl+Shift+S". The cast to
// unsigned char is needed because toupper is undefined for negative values other than EOF.
std::string
BMenu::_ShortcutText(const BMenuItem* item)
{
	uint32 modifiers = 0;
	char key = item->Shortcut(&modifiers);
	if (key == 0)
		return std::string();
	std::string text;
	if ((modifiers & B_COMMAND_KEY) != 0)
		text += "Ctrl+";
	if ((modifiers & B_OPTION_KEY) != 0)
		text += "Alt+";
	if ((modifiers & B_SHIFT_KEY) != 0)
		text += "Shift+";
	text += char(toupper((unsigned char)key));
	return text;
}

void
BMenu::_ApplyInput(BMessage* input)
{
	switch (input->what) {
		case BPrivate::kInputChooseItem: {
			// A missing index becomes -1, for which ItemAt returns NULL, so the message does
			// nothing. In the same way a missing key becomes 0, which _FindShortcut rejects.
			BMenuItem* item = ItemAt(input->GetInt32(BPrivate::kInputIndexField, -1));
			if (item != NULL)
				item->_Choose();
			break;
		}
		case BPrivate::kInputKey: {
			BMenuItem* item =
			    _FindShortcut(input->GetInt32(BPrivate::kInputKeyField, 0),
			                  uint32(input->GetInt32(BPrivate::kInputModifiersField, 0)));
			if (item != NULL)
				item->_Choose();
			break;
		}
		default:
			BView::_ApplyInput(input);
	}
}

BView*
BMenu::_FindViewByToken(int32 token)
{
	// Submenus are not children in the view tree, so the inherited search cannot reach them;
	// without this loop, input addressed to a submenu's token would find no view.
	BView* view = BView::_FindViewByToken(token);
	for (size_t i = 0; view == NULL && i < fItems.size(); i++) {
		if (fItems[i]->Submenu() != NULL)
			view = fItems[i]->Submenu()->_FindViewByToken(token);
	}
	return view;
}

BMenuItem*
BMenu::_FindShortcut(int32 key, uint32 modifiers) const
{
	// Only 7-bit keys held with Command qualify, and a disabled menu hides its whole subtree from
	// the search.
	if (key <= 0 || key > 0x7f || (modifiers & B_COMMAND_KEY) == 0 || !fEnabled)
		return NULL;
	for (BMenuItem* item : fItems) {
		if (item->Submenu() != NULL) {
			BMenuItem* found = item->Submenu()->_FindShortcut(key, modifiers);
			if (found != NULL)
				return found;
			// An item with a submenu stands for that submenu, so its own shortcut is not
			// considered.
			continue;
		}
		uint32 needed = 0;
		char shortcut = item->Shortcut(&needed);
		// Letter case is ignored, so 'S' and 's' both match. The modifier test then leaves a bit
		// only for something required but not held: an item needing Command and Option fails when
		// Command alone is down, while extra held modifiers do not matter.
		if (shortcut == 0 || !item->IsEnabled() || tolower((unsigned char)shortcut) != tolower(key))
			continue;
		// Every modifier the item asks for must be held; Shift alone may come with a
		// capital letter.
		if ((needed & ~modifiers & ~B_SHIFT_KEY) == 0)
			return item;
	}
	return NULL;
}

// Climbs to the topmost menu, checking at each level both the menu's flag and that of the item it
// hangs from. One disabled link anywhere above is enough to return false.
bool
BMenu::_IsChoosable() const
{
	for (const BMenu* menu = this; menu != NULL; menu = menu->Supermenu()) {
		if (!menu->fEnabled)
			return false;
		if (menu->fSuperitem != NULL && !menu->fSuperitem->IsEnabled())
			return false;
	}
	return true;
}

void
BMenu::_ItemMarked(BMenuItem* item)
{
	_UpdateLabelFromMarked();
	_ItemChanged();
}

void
BMenu::_ItemChanged()
{
	// The topmost menu is invalidated and notified as well, since it is the one that can sit in
	// the view tree. When this menu is the topmost, the comparison keeps it from being notified
	// twice.
	fLayoutValid = false;
	BMenu* root = _Root();
	if (root != this)
		root->fLayoutValid = false;
	_StateChanged();
	if (root != this)
		root->_StateChanged();
	// If the topmost menu is the menu bar of a menu field, the field is told that its shown label
	// may have changed, for instance after a choice in its popup.
	BMenuField* field = dynamic_cast<BMenuField*>(root->Parent());
	if (field != NULL && static_cast<BMenu*>(field->MenuBar()) == root)
		field->_ShownLabelChanged();
}

// Does nothing until the menu hangs below an item. With no marked item the label falls back to the
// menu's name.
void
BMenu::_UpdateLabelFromMarked()
{
	if (!fLabelFromMarked || fSuperitem == NULL)
		return;
	BMenuItem* marked = FindMarked();
	fSuperitem->SetLabel(marked != NULL ? marked->Label() : Name());
}

// Assigns each item's frame and the total content size. In a row, widths 46 and 56 give frames
// from 0 to 45 and from 46 to 101, and a content width of 102. Columns stack heights the same way,
// and need a second pass because the widest item is known only after the first.
void
BMenu::_Layout()
{
	if (fLayoutValid)
		return;
	fLayoutValid = true;
	float x = 0;
	float y = 0;
	float widest = 0;
	float highest = 0;
	for (BMenuItem* item : fItems) {
		float width = _ItemWidth(item);
		float height = _ItemHeight(item);
		if (fLayout == B_ITEMS_IN_ROW) {
			item->fFrame = BRect(x, 0, x + width - 1, height - 1);
			x += width;
		} else {
			item->fFrame = BRect(0, y, width - 1, y + height - 1);
			y += height;
		}
		widest = fmaxf(widest, width);
		highest = fmaxf(highest, height);
	}
	if (fLayout == B_ITEMS_IN_ROW) {
		fContentWidth = x;
		// An empty row keeps the height of one line of text, while an empty column has no height
		// at all.
		fContentHeight = fItems.empty() ? _ItemHeight(NULL) : highest;
		return;
	}
	// Every item of a column spans the column.
	for (BMenuItem* item : fItems)
		item->fFrame.right = widest - 1;
	fContentWidth = widest;
	fContentHeight = y;
}

// In a column, a label 50 wide with a shortcut 40 wide needs 20 + 50 + 10 + 16 + 40 = 136, and a
// submenu adds 14. Text widths are rounded up so that labels are not cut short.
float
BMenu::_ItemWidth(const BMenuItem* item) const
{
	float label = item->Label() != NULL ? ceilf(StringWidth(item->Label())) : 0;
	if (fLayout == B_ITEMS_IN_ROW)
		return label + 2 * kRowPadding;
	float width = kColumnLeft + label + kColumnRight;
	std::string shortcut = _ShortcutText(item);
	if (!shortcut.empty())
		width += kShortcutGap + ceilf(StringWidth(shortcut.c_str()));
	if (item->Submenu() != NULL)
		width += kSubmenuArrow;
	return width;
}

// NULL is allowed and gives the height of a text item. Ascent 10, descent 3 and leading 1 give 14
// + 2 * 3 = 20. Separators get their small fixed height in columns only.
float
BMenu::_ItemHeight(const BMenuItem* item) const
{
	if (item != NULL && fLayout == B_ITEMS_IN_COLUMN &&
	    dynamic_cast<const BSeparatorItem*>(item) != NULL)
		return kSeparatorHeight;
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent) + ceilf(height.descent) + ceilf(height.leading) +
	       2 * kVerticalPadding;
}

// A menu with no menu above it is its own root.
BMenu*
BMenu::_Root()
{
	BMenu* menu = this;
	while (menu->Supermenu() != NULL)
		menu = menu->Supermenu();
	return menu;
}
