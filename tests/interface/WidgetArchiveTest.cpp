/*
 * Archives menus, menu fields, scroll views, lists and status bars, rebuilds them and compares
 * each copy with its source. Most tests use round_trip, which returns a copy they own; one calls
 * Archive and instantiate_object itself so that it can change the message in between. make_menu
 * builds the menu shared by the menu and menu field tests. Beyond stored values, the checks follow
 * the links between rebuilt objects, such as a submenu's super item or a scroll bar's target, and
 * send input through a copy to see that it works.
 */
#include <gtest/gtest.h>

#include <Archivable.h>
#include <ListItem.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <StatusBar.h>
#include <UserInput.h>

#include <memory>

#include "common/Recording.h"
#include "common/RoundTrip.h"

namespace {

// A genre-like pop-up: three items, the second marked, a separator and a submenu.
BPopUpMenu*
make_menu()
{
	BPopUpMenu* menu = new BPopUpMenu("Genre");
	menu->AddItem(new BMenuItem("One", new BMessage('tone')));
	menu->AddItem(new BMenuItem("Two", new BMessage('ttwo'), 'T'));
	menu->AddItem(new BMenuItem("Three", new BMessage('tthr')));
	// The separator counts as an item: it takes index 3 and the submenu index 4, which makes five
	// in all.
	menu->AddSeparatorItem();
	BMenu* more = new BMenu("More");
	// A plain BMenu does not start in radio mode, so finding it set in the copy shows that it was
	// archived.
	more->SetRadioMode(true);
	more->AddItem(new BMenuItem("Deep", new BMessage('tdep')));
	more->ItemAt(0)->SetMarked(true);
	menu->AddItem(more);
	menu->ItemAt(1)->SetMarked(true);
	menu->ItemAt(2)->SetEnabled(false);
	return menu;
}

} // namespace

TEST(MenuArchive, ItemsSubmenusMarksAndShortcutsComeBack)
{
	// The caller owns the menu, and the menu owns its items with their messages and the submenu.
	std::unique_ptr<BPopUpMenu> menu(make_menu());
	std::unique_ptr<BPopUpMenu> copy = round_trip<BPopUpMenu>(*menu);
	ASSERT_NE(nullptr, copy);
	ASSERT_EQ(5, copy->CountItems());
	EXPECT_TRUE(copy->IsRadioMode());
	EXPECT_TRUE(copy->IsLabelFromMarked());
	// The pop-up is in radio mode, so one marked item is expected, and it must be the copy's own
	// item at index 1.
	EXPECT_EQ(copy->ItemAt(1), copy->FindMarked());
	uint32 modifiers;
	EXPECT_EQ('T', copy->ItemAt(1)->Shortcut(&modifiers));
	EXPECT_FALSE(copy->ItemAt(2)->IsEnabled());
	// The separator has to return as its own class and not as an item without a label.
	EXPECT_NE(nullptr, dynamic_cast<BSeparatorItem*>(copy->ItemAt(3)));
	ASSERT_NE(nullptr, copy->ItemAt(0)->Message());
	EXPECT_EQ('tone', copy->ItemAt(0)->Message()->what);

	BMenu* more = copy->SubmenuAt(4);
	ASSERT_NE(nullptr, more);
	// The links upwards must lead to the rebuilt item and menu, not to the source's, which the
	// submenu would outlive or dangle from.
	EXPECT_EQ(copy->ItemAt(4), more->Superitem());
	EXPECT_EQ(copy.get(), more->Supermenu());
	EXPECT_TRUE(more->IsRadioMode());
	ASSERT_EQ(1, more->CountItems());
	EXPECT_TRUE(more->ItemAt(0)->IsMarked());
	// The search by label goes down into submenus, so it finds an item that is not in the top
	// menu.
	EXPECT_EQ(more->ItemAt(0), copy->FindItem("Deep"));
}

// Takes the window and the record of its messages from WidgetTest, which the choice from the menu
// needs.
class MenuFieldArchive : public WidgetTest
{
};

TEST_F(MenuFieldArchive, ShowsTheMarkedItemAndSendsItsChoices)
{
	BMenuField field(BRect(10, 10, 200, 30), "genre", "Genre", make_menu());
	field.SetDivider(60);
	// Children are included when the second argument is left out, so the menu comes along; the
	// shallow test below passes false.
	std::unique_ptr<BMenuField> copy = round_trip<BMenuField>(field);
	ASSERT_NE(nullptr, copy);
	EXPECT_STREQ("Genre", copy->Label());
	EXPECT_EQ(60, copy->Divider());
	ASSERT_NE(nullptr, copy->Menu());
	EXPECT_NE(nullptr, dynamic_cast<BPopUpMenu*>(copy->Menu()));
	EXPECT_EQ(5, copy->Menu()->CountItems());
	// The menu bar is the field's only child, so rebuilding must not leave a second bar beside the
	// archived one.
	EXPECT_EQ(1, copy->CountChildren());
	EXPECT_EQ(copy->MenuBar(), copy->ChildAt(0));
	EXPECT_STREQ("Two", copy->MenuItem()->Label());

	// The window takes ownership of the view, so the unique_ptr has to give it up or it would be
	// deleted twice.
	BMenuField* shown = copy.release();
	fWindow->Lock();
	fWindow->AddChild(shown);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::user_choose(shown->Menu(), 0));
	ASSERT_EQ(1, fWindowMessages.Count('tone'));
	// The message carries the index of the chosen item; the default of -1 would show that the
	// field was absent.
	EXPECT_EQ(0, fWindowMessages.Messages()[0].GetInt32("index", -1));
	fWindow->Lock();
	EXPECT_STREQ("One", shown->MenuItem()->Label());
	fWindow->Unlock();
}

TEST(MenuFieldShallowArchive, GivesAFieldWithoutAMenu)
{
	BMenuField field(BRect(10, 10, 200, 30), "genre", "Genre", make_menu());
	std::unique_ptr<BMenuField> copy = round_trip<BMenuField>(field, false);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(nullptr, copy->Menu());
	// The bar belongs to the field itself, so it exists even when no menu was stored.
	EXPECT_NE(nullptr, copy->MenuBar());
	EXPECT_STREQ("Genre", copy->Label());
}

TEST(ScrollViewArchive, TheBarsAimAtTheRebuiltTargetWhereItWasScrolled)
{
	BView* target = new BView(BRect(0, 0, 199, 99), "target", B_FOLLOW_ALL, 0);
	BScrollView view("scroll", target, B_FOLLOW_ALL, 0, true, true, B_PLAIN_BORDER);
	BScrollBar* vertical = view.ScrollBar(B_VERTICAL);
	// The range comes before the value because a scroll bar holds its value within its range.
	vertical->SetRange(0, 500);
	vertical->SetProportion(0.25);
	vertical->SetSteps(12, 90);
	vertical->SetValue(120);
	view.ScrollBar(B_HORIZONTAL)->SetRange(0, 40);

	std::unique_ptr<BScrollView> copy = round_trip<BScrollView>(view);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(B_PLAIN_BORDER, copy->Border());
	EXPECT_EQ(view.Frame(), copy->Frame());
	BView* targetCopy = copy->Target();
	ASSERT_NE(nullptr, targetCopy);
	EXPECT_STREQ("target", targetCopy->Name());

	BScrollBar* verticalCopy = copy->ScrollBar(B_VERTICAL);
	BScrollBar* horizontalCopy = copy->ScrollBar(B_HORIZONTAL);
	ASSERT_NE(nullptr, verticalCopy);
	ASSERT_NE(nullptr, horizontalCopy);
	EXPECT_EQ(B_VERTICAL, verticalCopy->Orientation());
	EXPECT_EQ(B_HORIZONTAL, horizontalCopy->Orientation());
	EXPECT_EQ(targetCopy, verticalCopy->Target());
	EXPECT_EQ(targetCopy, horizontalCopy->Target());
	float min, max, small, large;
	verticalCopy->GetRange(&min, &max);
	verticalCopy->GetSteps(&small, &large);
	// A BRect serves here only to compare four numbers at once: minimum, maximum, small step and
	// large step.
	EXPECT_EQ(BRect(0, 500, 12, 90), BRect(min, max, small, large));
	EXPECT_FLOAT_EQ(0.25, verticalCopy->Proportion());
	EXPECT_EQ(120, verticalCopy->Value());
	// Bar and target have to agree after the rebuild: a value of 120 means that the view's visible
	// area starts at y = 120.
	EXPECT_EQ(BPoint(0, 120), targetCopy->Bounds().LeftTop());
	EXPECT_EQ(vertical->Frame(), verticalCopy->Frame());

	// The bar drives the new target.
	verticalCopy->SetValue(200);
	EXPECT_EQ(200, targetCopy->Bounds().top);
}

TEST(ListViewArchive, ItemsAndTheSelectionComeBack)
{
	BListView list(BRect(0, 0, 100, 100), "files", B_MULTIPLE_SELECTION_LIST);
	const char* names[] = {"a.mp3", "b.mp3", "c.ogg", "d.mp3"};
	// Only "c.ogg" gets outline level 1, so the copy's row 2 can show that the level is stored for
	// each item.
	for (const char* name : names)
		list.AddItem(new BStringItem(name, name[0] == 'c' ? 1 : 0));
	// Selects the range from row 1 to row 2, both included.
	list.Select(1, 2);
	list.SetSelectionMessage(new BMessage('tsel'));
	list.SetInvocationMessage(new BMessage('tinv'));

	std::unique_ptr<BListView> copy = round_trip<BListView>(list);
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(B_MULTIPLE_SELECTION_LIST, copy->ListType());
	ASSERT_EQ(4, copy->CountItems());
	for (int32 i = 0; i < 4; i++) {
		BStringItem* item = dynamic_cast<BStringItem*>(copy->ItemAt(i));
		ASSERT_NE(nullptr, item);
		EXPECT_STREQ(names[i], item->Text());
		// A height of zero would give a row that takes up no space in the list.
		EXPECT_GT(item->Height(), 0);
	}
	EXPECT_EQ(1u, copy->ItemAt(2)->OutlineLevel());
	EXPECT_EQ(2, copy->CountSelected());
	EXPECT_EQ(1, copy->CurrentSelection(0));
	EXPECT_EQ(2, copy->CurrentSelection(1));
	EXPECT_EQ('tsel', copy->SelectionCommand());
	EXPECT_EQ('tinv', copy->InvocationCommand());

	// The items are the caller's, as with any list.
	for (int32 i = copy->CountItems() - 1; i >= 0; i--)
		delete copy->RemoveItem(i);
	// Going from the last row down keeps the remaining indexes valid; RemoveItem hands the item
	// back for deletion.
	for (int32 i = list.CountItems() - 1; i >= 0; i--)
		delete list.RemoveItem(i);
}

TEST(ListViewArchive, ASingleSelectionListKeepsOneSelectedRow)
{
	BListView list(BRect(0, 0, 100, 100), "files", B_SINGLE_SELECTION_LIST);
	list.AddItem(new BStringItem("a"));
	list.AddItem(new BStringItem("b"));
	list.Select(1);
	BMessage archive;
	ASSERT_EQ(B_OK, list.Archive(&archive, true));
	// A damaged archive that names two rows, and one that is no row.
	archive.AddInt32("_sel", 0);
	// These rows join the one already selected. The list keeps a single row, so 0 must not be
	// added to row 1, and 9 lies outside a list of two.
	archive.AddInt32("_sel", 9);

	std::unique_ptr<BListView> copy(dynamic_cast<BListView*>(instantiate_object(&archive)));
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(1, copy->CountSelected());
	EXPECT_EQ(1, copy->CurrentSelection(0));
	// Both lists leave their items to the caller, so the source and the copy are emptied alike.
	for (BListView* owner : {copy.get(), &list}) {
		for (int32 i = owner->CountItems() - 1; i >= 0; i--)
			delete owner->RemoveItem(i);
	}
}

TEST(StatusBarArchive, TextsValuesAndLooksComeBack)
{
	BStatusBar bar(BRect(0, 0, 200, 40), "progress", "Files: ", " done");
	bar.SetMaxValue(40);
	// The first argument is added to the current value, 0 + 10 = 10, and the two texts are set in
	// the same call.
	bar.Update(10, "10", "of 40");
	bar.SetBarHeight(9);
	bar.SetBarColor(make_color(10, 200, 30));

	std::unique_ptr<BStatusBar> copy = round_trip<BStatusBar>(bar);
	ASSERT_NE(nullptr, copy);
	// The two labels and two texts all differ, so a mix-up between them in the archive would show.
	EXPECT_STREQ("Files: ", copy->Label());
	EXPECT_STREQ(" done", copy->TrailingLabel());
	EXPECT_STREQ("10", copy->Text());
	EXPECT_STREQ("of 40", copy->TrailingText());
	EXPECT_EQ(40, copy->MaxValue());
	EXPECT_EQ(10, copy->CurrentValue());
	EXPECT_EQ(9, copy->BarHeight());
	EXPECT_EQ(make_color(10, 200, 30), copy->BarColor());
}
