/*
 * Checks menus and their items: lookup, adding and removing, marks, the label a menu field shows,
 * shortcuts, and which handler gets the message of a chosen item. The plain tests use menus
 * without a window and read the results directly. The MenuWindow tests put a bar with two menus
 * into the window of WidgetTest, simulate the user without holding the window's lock, and call
 * Idle before they read the recorded messages. A menu deletes the items and submenus still in it,
 * so a test deletes just the outermost one, unless a field or the window owns it.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <UserInput.h>

#include "common/Recording.h"

namespace {

// A menu "Genre" with the items "Blues", "Rock", a separator and "Other".
BMenu*
make_genre_menu()
{
	// The separator takes an index of its own: "Other" is item 3 and the menu counts 4. The caller
	// owns the menu until a field or a bar takes it.
	BMenu* menu = new BMenu("Genre");
	menu->AddItem(new BMenuItem("Blues", new BMessage('tgen')));
	menu->AddItem(new BMenuItem("Rock", new BMessage('tgen')));
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem("Other", new BMessage('tgen')));
	return menu;
}

} // namespace

TEST(Menu, ItemAtGivesNullOutsideTheMenu)
{
	BMenu* menu = make_genre_menu();
	// One below the first index, one past the last, and one far outside.
	for (int32 index : {-1, 4, 1000})
		EXPECT_EQ(menu->ItemAt(index), nullptr) << index;
	EXPECT_STREQ(menu->ItemAt(1)->Label(), "Rock");
	EXPECT_NE(dynamic_cast<BSeparatorItem*>(menu->ItemAt(2)), nullptr);
	EXPECT_EQ(menu->IndexOf(menu->ItemAt(3)), 3);
	// An index outside the menu removes nothing, which the unchanged count confirms.
	EXPECT_EQ(menu->RemoveItem(int32(7)), nullptr);
	EXPECT_EQ(menu->CountItems(), 4);
	delete menu;
}

TEST(Menu, FindItemMatchesTheWholeLabelExactly)
{
	BMenu* menu = make_genre_menu();
	BMenu* sub = new BMenu("More");
	sub->AddItem(new BMenuItem("Jazz", NULL));
	// Adding a menu creates an item for it that carries its name, here "More" at index 4. The
	// submenu belongs to the outer menu from now on and is deleted with it.
	menu->AddItem(sub);

	// Part of a label, another case or an extra space must not match. "Jazz" is found although it
	// sits in the submenu. An empty label must not hit the separator, and NULL finds nothing.
	struct
	{
		const char* label;
		const char* found;
	} cases[] = {
	    {"Rock", "Rock"}, {"Roc", NULL},    {"rock", NULL}, {"Rock ", NULL},
	    {"Jazz", "Jazz"}, {"More", "More"}, {"", NULL},     {NULL, NULL},
	};
	for (const auto& c : cases) {
		BMenuItem* item = menu->FindItem(c.label);
		if (c.found == NULL) {
			// A NULL label must not be streamed into the failure text, so it is spelled out.
			EXPECT_EQ(item, nullptr) << (c.label ? c.label : "NULL");
			continue;
		}
		ASSERT_NE(item, nullptr) << c.label;
		EXPECT_STREQ(item->Label(), c.found);
	}
	EXPECT_EQ(sub->Supermenu(), menu);
	EXPECT_EQ(sub->Superitem(), menu->ItemAt(4));
	EXPECT_EQ(menu->FindItem("Jazz")->Menu(), sub);
	delete menu;
}

TEST(Menu, RemovedItemIsNotDeletedAndCanBeAddedAgain)
{
	BMenu* menu = make_genre_menu();
	BMenuItem* rock = menu->ItemAt(1);
	// Removing hands the item back to the caller, who must delete it or add it to another menu.
	EXPECT_EQ(menu->RemoveItem(int32(1)), rock);
	EXPECT_EQ(rock->Menu(), nullptr);
	EXPECT_EQ(menu->CountItems(), 3);
	EXPECT_EQ(menu->IndexOf(rock), -1);

	// Takes over the removed item and, being a local, deletes it at the end of the test.
	BMenu other("Other");
	EXPECT_TRUE(other.AddItem(rock));
	// An item already in a menu is refused by a second one.
	EXPECT_FALSE(menu->AddItem(rock));
	// The menu's own item is refused as well, or it would be listed and later deleted twice.
	EXPECT_FALSE(menu->AddItem(menu->ItemAt(0)));
	// A local is possible here because index 99 is refused and the menu does not become its owner.
	BMenuItem late("Late", NULL);
	EXPECT_FALSE(menu->AddItem(&late, 99));
	delete menu;
}

TEST(Menu, MarkingInRadioModeUnmarksThePreviousItem)
{
	// Taking the label from the marked item switches radio mode on as well, so both settings have
	// to pass the same checks.
	for (bool labelFromMarked : {false, true}) {
		BMenu* menu = make_genre_menu();
		if (labelFromMarked)
			menu->SetLabelFromMarked(true);
		else
			menu->SetRadioMode(true);
		EXPECT_EQ(menu->FindMarked(), nullptr);
		menu->ItemAt(0)->SetMarked(true);
		menu->ItemAt(3)->SetMarked(true);
		EXPECT_FALSE(menu->ItemAt(0)->IsMarked());
		EXPECT_EQ(menu->FindMarked(), menu->ItemAt(3));
		// Radio mode allows no mark at all; unmarking the marked item does not mark another.
		menu->ItemAt(3)->SetMarked(false);
		EXPECT_EQ(menu->FindMarked(), nullptr);
		delete menu;
	}

	// Outside radio mode marks are independent.
	BMenu* menu = make_genre_menu();
	menu->ItemAt(0)->SetMarked(true);
	menu->ItemAt(1)->SetMarked(true);
	EXPECT_TRUE(menu->ItemAt(0)->IsMarked());
	EXPECT_TRUE(menu->ItemAt(1)->IsMarked());
	delete menu;
}

TEST(Menu, MenuFieldShowsTheMarkedLabelOrTheMenuName)
{
	BMenu* menu = make_genre_menu();
	menu->SetLabelFromMarked(true);
	// The field takes over the menu, so the test does not delete it. The empty frame matters for
	// the size checks at the end.
	BMenuField field(BRect(0, 0, 0, 0), "label", NULL, menu);
	EXPECT_EQ(field.Menu(), menu);
	EXPECT_STREQ(field.MenuItem()->Label(), "Genre");

	menu->FindItem("Rock")->SetMarked(true);
	EXPECT_STREQ(field.MenuItem()->Label(), "Rock");
	menu->FindItem("Other")->SetMarked(true);
	EXPECT_STREQ(field.MenuItem()->Label(), "Other");
	// The marked item's new label shows as well.
	menu->FindItem("Other")->SetLabel("Misc");
	EXPECT_STREQ(field.MenuItem()->Label(), "Misc");
	menu->FindItem("Misc")->SetMarked(false);
	// With no mark left, the label falls back to the menu's name.
	EXPECT_STREQ(field.MenuItem()->Label(), "Genre");

	// A field built with an empty frame grows to show its label.
	menu->FindItem("Blues")->SetMarked(true);
	float width;
	float height;
	field.GetPreferredSize(&width, &height);
	// The field was given no width, so it must have enlarged itself to hold label and menu.
	EXPECT_GT(field.Bounds().Width(), field.StringWidth("Blues"));
	EXPECT_GE(field.Bounds().Width(), width);
	EXPECT_GT(field.Bounds().Height(), 0);
}

TEST(Menu, MenuFieldLabelAndDivider)
{
	BMenu* menu = new BPopUpMenu("Choose");
	menu->AddItem(new BMenuItem("The Editor", NULL));
	BMenuField field(BRect(10, 10, 300, 30), "prefFunctionMenuField", "Default Function", menu);
	EXPECT_STREQ(field.Label(), "Default Function");
	// Before any divider is set, the field places it beyond the end of its label.
	EXPECT_GT(field.Divider(), field.StringWidth("Default Function"));
	field.SetDivider(150);
	EXPECT_EQ(field.Divider(), 150);
	// The menu bar begins at the divider, so moving one moves the other.
	EXPECT_EQ(field.MenuBar()->Frame().left, 150);
	// A pop-up menu is a choice: its item shows the marked label.
	EXPECT_TRUE(menu->IsRadioMode());
	EXPECT_TRUE(menu->IsLabelFromMarked());
	menu->ItemAt(0)->SetMarked(true);
	EXPECT_STREQ(field.MenuItem()->Label(), "The Editor");
}

TEST(Menu, ShortcutWithoutModifiersMeansTheCommandKey)
{
	BMenuItem plain("Quit", NULL, 'Q');
	uint32 modifiers = 0;
	EXPECT_EQ(plain.Shortcut(&modifiers), 'Q');
	// A shortcut given without modifiers reports the command key, and an explicit B_SHIFT_KEY is
	// added to the command key instead of replacing it.
	EXPECT_EQ(modifiers, uint32(B_COMMAND_KEY));
	BMenuItem shifted("Other", NULL, 'O', B_SHIFT_KEY);
	shifted.Shortcut(&modifiers);
	EXPECT_EQ(modifiers, uint32(B_COMMAND_KEY | B_SHIFT_KEY));
	BMenuItem none("About...", NULL);
	// Without a shortcut the modifiers are set to 0. The variable still holds the two keys of the
	// item before, so the check proves it is written.
	EXPECT_EQ(none.Shortcut(&modifiers), 0);
	EXPECT_EQ(modifiers, 0u);
	EXPECT_EQ(BMenu::_ShortcutText(&plain), "Ctrl+Q");
}

// Puts a bar with the menus "File" and "View Selection" into the window before each test. No
// TearDown is needed here: the bar and its menus belong to the window.
class MenuWindow : public WidgetTest
{
protected:
	virtual void SetUp() override
	{
		WidgetTest::SetUp();
		ASSERT_TRUE(fWindow->Lock());
		// Built with an invalid, empty frame; the bar takes its real size when it joins the
		// window.
		fBar = new BMenuBar(BRect(), "menuBar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("About...", new BMessage('tabo')));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage('tqui'), 'Q'));
		fBar->AddItem(file);
		fView2 = new BMenu("View Selection");
		for (const char* label : {"The Editor", "Tags & Attributes", "Name & Attributes"})
			fView2->AddItem(new BMenuItem(label, new BMessage('tsel')));
		fBar->AddItem(fView2);
		fWindow->AddChild(fBar);
		// Makes this the bar whose items the window searches for shortcuts.
		fWindow->SetKeyMenuBar(fBar);
		fWindow->Unlock();
	}

	BMenuBar* fBar = NULL;
	// The second menu of the bar, not a view. fView, from the base class, is the view that one
	// test makes the target of its items.
	BMenu* fView2 = NULL;
};

TEST_F(MenuWindow, MenuBarIsSizedToFitOnceAdded)
{
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fBar->Bounds().Width(), fWindow->Bounds().Width());
	font_height height;
	fBar->GetFontHeight(&height);
	// More than one line of text but less than three: tall enough for the labels and still a
	// single row.
	EXPECT_GT(fBar->Bounds().Height(), height.ascent + height.descent);
	EXPECT_LT(fBar->Bounds().Height(), 3 * (height.ascent + height.descent));
	// It follows the window's width.
	fWindow->ResizeBy(40, 0);
	EXPECT_EQ(fBar->Bounds().Width(), fWindow->Bounds().Width());
	// Row items lie side by side, column items one under the other.
	EXPECT_LT(fBar->ItemAt(0)->Frame().right, fBar->ItemAt(1)->Frame().left);
	EXPECT_LT(fView2->ItemAt(0)->Frame().bottom, fView2->ItemAt(1)->Frame().top);
	fWindow->Unlock();
}

TEST_F(MenuWindow, ChosenItemSendsItsIndexToTheWindow)
{
	// Chosen out of order, so the index in each message can only come from the item and not from
	// the order of the choices.
	for (int32 index : {2, 0, 1})
		ASSERT_EQ(BPrivate::user_choose(fView2, index), B_OK);
	// The items' messages come after the choices.
	Idle();
	std::vector<BMessage> sent = fWindowMessages.Messages();
	ASSERT_EQ(sent.size(), 3u);
	int32 expected[] = {2, 0, 1};
	for (int32 i = 0; i < 3; i++) {
		EXPECT_EQ(sent[i].what, uint32('tsel'));
		EXPECT_EQ(sent[i].GetInt32("index", -1), expected[i]);
	}
	// No menu item of the main window is marked by choosing it.
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fView2->FindMarked(), nullptr);
	fWindow->Unlock();
}

TEST_F(MenuWindow, ShortcutInvokesTheKeyMenuBarItem)
{
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'q'), B_OK);
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'Q'), B_OK);
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'x'), B_OK);
	Idle();
	// 'q' and 'Q' both find the item, so the case of the key does not matter; 'x' belongs to no
	// item and sends nothing, though the call still returns B_OK.
	EXPECT_EQ(fWindowMessages.Count('tqui'), 2);
	std::vector<BMessage> sent = fWindowMessages.Messages();
	ASSERT_FALSE(sent.empty());
	// The separator counts, so "Quit" is item 2 of its menu.
	EXPECT_EQ(sent[0].GetInt32("index", -1), 2);

	// A disabled item answers neither a shortcut nor a choice.
	ASSERT_TRUE(fWindow->Lock());
	BMenuItem* quit = fBar->FindItem("Quit");
	quit->SetEnabled(false);
	fWindow->Unlock();
	// Both calls return B_OK for a disabled item; only the unchanged count of 2 shows that nothing
	// was invoked.
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'q'), B_OK);
	ASSERT_EQ(BPrivate::user_choose(quit), B_OK);
	Idle();
	EXPECT_EQ(fWindowMessages.Count('tqui'), 2);
}

TEST_F(MenuWindow, SetTargetForItemsChangesOnlyThePresentItems)
{
	ASSERT_TRUE(fWindow->Lock());
	// Sets the target of the three items in the menu now. "Later", added afterwards as item 3,
	// keeps the default target, the window.
	fView2->SetTargetForItems(fView);
	fView2->AddItem(new BMenuItem("Later", new BMessage('tsel')));
	fWindow->Unlock();

	ASSERT_EQ(BPrivate::user_choose(fView2, 1), B_OK);
	ASSERT_EQ(BPrivate::user_choose(fView2, 3), B_OK);
	Idle();
	ASSERT_EQ(fViewMessages.Messages().size(), 1u);
	EXPECT_EQ(fViewMessages.Messages()[0].GetInt32("index", -1), 1);
	ASSERT_EQ(fWindowMessages.Messages().size(), 1u);
	EXPECT_EQ(fWindowMessages.Messages()[0].GetInt32("index", -1), 3);
}

TEST_F(MenuWindow, ChoosingInAMenuFieldMarksEvenWithoutAMessage)
{
	ASSERT_TRUE(fWindow->Lock());
	BMenu* menu = new BMenu("Function");
	// This brings radio mode with it, so a choice marks the item although its message is NULL.
	menu->SetLabelFromMarked(true);
	for (const char* label : {"The Editor", "Tags & Attributes", "Name & Attributes"})
		menu->AddItem(new BMenuItem(label, NULL));
	BMenuField* field = new BMenuField(BRect(10, 40, 200, 60), "field", "Function", menu);
	fView->AddChild(field);
	fWindow->Unlock();

	ASSERT_EQ(BPrivate::user_choose(menu, 1), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ(field->MenuItem()->Label(), "Tags & Attributes");
	EXPECT_EQ(menu->FindMarked(), menu->ItemAt(1));
	// A disabled field's menu cannot be used.
	field->SetEnabled(false);
	fWindow->Unlock();
	ASSERT_EQ(BPrivate::user_choose(menu, 2), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	// The second choice was accepted by the call but had no effect: item 1 is still the marked
	// one.
	EXPECT_EQ(menu->FindMarked(), menu->ItemAt(1));
	fWindow->Unlock();
	Idle();
	EXPECT_TRUE(fWindowMessages.Messages().empty());
}
