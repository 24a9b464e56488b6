// The file list: navigation, the count text and buttons, Clear List, the busy flag, sorting.
#include "ShellTest.h"

#include <algorithm>

#include <Button.h>
#include <CheckBox.h>
#include <ColumnListView.h>
#include <InputMessages.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <StatusBar.h>
#include <UserInput.h>

#include "core/MessageCodes.h"
#include "panels/AddOnView.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/EntryRefItem.h"
#include "shell/EntryListView.h"
#include "views/BetterScrollView.h"
#include "views/PickListView.h"

using Rows = std::vector<int32>;

// Starts each test with five listed files, rows 0 to 4, and gives it short helpers to act and to
// read. A test acts as the user would or posts a message, calls Settle(), then checks the
// selection, the count text or the views. Menu commands go to the window, while the batch messages
// go straight to fAppView, so a batch is played without writing a file. Views belong to the
// window's thread, so the helpers here take the window's lock around what they read or set.
class AppViewTest : public ShellTest
{
protected:
	virtual void SetUp() override
	{
		// The base comes first, since the lines below already use its Path() and Drop().
		ShellTest::SetUp();
		std::vector<std::string> paths;
		for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"})
			paths.push_back(make_mp3(Path(name)));
		Drop(paths);
	}

	// Call this with the window unlocked: its thread needs the lock to dispatch the posted
	// message.
	void Command(uint32 what)
	{
		fWindow->PostMessage(what);
		Settle();
	}

	void ShowValues(bool show)
	{
		fWindow->Lock();
		fAppView->SetShowValues(show);
		fWindow->Unlock();
	}

	// The rectangle is copied out under the lock, so callers can compare it after the unlock.
	BRect DataRect()
	{
		fWindow->Lock();
		BRect rect = dynamic_cast<BetterScrollView*>(fWindow->FindView("scrollView"))->DataRect();
		fWindow->Unlock();
		return rect;
	}

	// One answer stands for both buttons, so a difference between them is reported here. It is an
	// EXPECT because a fatal assertion can't be used in a function that returns a value.
	bool ButtonsEnabled()
	{
		fWindow->Lock();
		bool apply = dynamic_cast<BButton*>(fWindow->FindView("applyButton"))->IsEnabled();
		bool reset = dynamic_cast<BButton*>(fWindow->FindView("resetButton"))->IsEnabled();
		fWindow->Unlock();
		EXPECT_EQ(apply, reset);
		return apply;
	}
};

TEST_F(AppViewTest, NavigationReplacesTheSelection)
{
	// At the ends the selection stays: row 4 has no next, row 0 no previous. With nothing
	// selected, next starts at row 0 and previous at row 4. A selection of several rows is left
	// alone by both, but first, last and select all replace it.
	struct Case
	{
		std::initializer_list<int32> before;
		uint32 command;
		Rows after;
	} cases[] = {
	    {{}, MSG_NEXT_ENTRY, {0}},
	    {{}, MSG_PREVIOUS_ENTRY, {4}},
	    {{1}, MSG_NEXT_ENTRY, {2}},
	    {{1}, MSG_PREVIOUS_ENTRY, {0}},
	    {{4}, MSG_NEXT_ENTRY, {4}},     // beeps
	    {{0}, MSG_PREVIOUS_ENTRY, {0}}, // beeps
	    {{1, 2, 3}, MSG_NEXT_ENTRY, {1, 2, 3}},
	    {{1, 2, 3}, MSG_PREVIOUS_ENTRY, {1, 2, 3}},
	    {{2, 3}, MSG_FIRST_ENTRY, {0}},
	    {{1}, MSG_LAST_ENTRY, {4}},
	    {{2}, MSG_SELECT_ALL, {0, 1, 2, 3, 4}},
	};
	for (const Case& test : cases) {
		// The cases share one window, so even an empty selection has to be set. Without that, the
		// second case would start from row 0, left by the first, and stay there instead of going
		// to row 4.
		ASSERT_EQ(BPrivate::user_select_rows(fList, test.before, false), B_OK);
		Settle();
		if (test.before.size() > 1) {
			// A click and shift-clicks make a range.
			ASSERT_EQ(BPrivate::user_select_rows(fList, test.before, true), B_OK);
			Settle();
		}
		Command(test.command);
		EXPECT_EQ(Selected(), test.after) << "command " << test.command;
	}
}

TEST_F(AppViewTest, CountTextAndButtonsFollowTheSelection)
{
	SelectRows({1, 3});
	EXPECT_EQ(CountText(), "2 / 5 selected");
	EXPECT_TRUE(ButtonsEnabled());

	// An empty selection is what turns the buttons off; the list still has its five files.
	SelectRows({});
	EXPECT_EQ(CountText(), "0 / 5 selected");
	EXPECT_FALSE(ButtonsEnabled());
}

TEST_F(AppViewTest, ClearListEmptiesTheListButNotDuringABatch)
{
	// Both messages pass through the window's one queue in the order posted, so the view is
	// already busy when the clear command arrives.
	fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
	Command(MSG_CLEAR_LIST);
	EXPECT_EQ(Listed().size(), 5u);

	fWindow->PostMessage(MSG_WORK_FINISHED, fAppView);
	Command(MSG_CLEAR_LIST);
	EXPECT_TRUE(Listed().empty());
	EXPECT_EQ(CountText(), "0 / 0 selected");

	// The files can be listed again.
	Drop({Path("b.mp3")});
	EXPECT_EQ(Listed(), (std::vector<std::string>{"b.mp3"}));
}

TEST_F(AppViewTest, DuringABatchTheSelectionReachesThePanelsOnlyAtItsEnd)
{
	SelectRows({0});
	fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
	Settle();
	EXPECT_FALSE(ButtonsEnabled());

	SelectRows({1, 2, 3});
	// The list has three rows selected by now, but the text still counts the one row from before
	// the batch. The end of the batch brings it up to date without another selection.
	EXPECT_EQ(CountText(), "1 / 5 selected");
	// Apply is ignored while busy: nothing else starts.
	Command(MSG_APPLY);

	fWindow->PostMessage(MSG_WORK_FINISHED, fAppView);
	Settle();
	EXPECT_EQ(CountText(), "3 / 5 selected");
	EXPECT_TRUE(ButtonsEnabled());
}

TEST_F(AppViewTest, StatusBarFollowsTheBatchMessages)
{
	BMessage max(MSG_PROGRESS_MAX);
	max.AddInt32("maxValue", 4);
	fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
	// The maximum has to come before the steps are judged: with 4 as the maximum, two steps leave
	// the bar at 2.
	fWindow->PostMessage(&max, fAppView);
	fWindow->PostMessage(MSG_PROGRESS_STEP, fAppView);
	fWindow->PostMessage(MSG_PROGRESS_STEP, fAppView);
	Settle();
	fWindow->Lock();
	// The later blocks use this pointer again, each under a lock of its own.
	BStatusBar* bar = dynamic_cast<BStatusBar*>(fWindow->FindView("statusBar"));
	EXPECT_EQ(bar->MaxValue(), 4);
	EXPECT_EQ(bar->CurrentValue(), 2);
	EXPECT_FALSE(bar->IsHidden());
	fWindow->Unlock();

	// The reset empties the bar before the batch ends. The report still says 4, so its number
	// comes from the maximum and not from the bar's value or the two steps.
	fWindow->PostMessage(MSG_PROGRESS_RESET, fAppView);
	fWindow->PostMessage(MSG_WORK_FINISHED, fAppView);
	Settle();
	fWindow->Lock();
	EXPECT_EQ(bar->CurrentValue(), 0);
	// The batch's end says what it did, until the selection changes.
	EXPECT_STREQ(bar->Label(), "4 files written");
	EXPECT_STREQ(bar->TrailingLabel(), "");
	// The layout keeps room for it, and it stays in sight between batches.
	EXPECT_FALSE(bar->IsHidden());
	fWindow->Unlock();

	// Only the notice is posted, with no row changed: the notice alone is enough to put the
	// percent labels back.
	fWindow->PostMessage(MSG_SELECTION_CHANGED, fAppView);
	Settle();
	fWindow->Lock();
	EXPECT_STREQ(bar->Label(), "0%");
	EXPECT_STREQ(bar->TrailingLabel(), "100%");
	fWindow->Unlock();
}

TEST_F(AppViewTest, TheBatchsEndCountsWhatWasWrittenAndWhatCouldNotBe)
{
	struct Case
	{
		// The maximum sent at the start. The written count is this less the failures: 12 entries
		// with 2 failed give 10 written. A single entry takes the singular "file".
		int32 entries;
		int32 failed;
		const char* report;
	} cases[] = {
	    {12, 0, "12 files written"},
	    {1, 0, "1 file written"},
	    {12, 2, "10 written, 2 could not be written"},
	    {2, 2, "0 written, 2 could not be written"},
	};
	for (const Case& test : cases) {
		BMessage max(MSG_PROGRESS_MAX);
		max.AddInt32("maxValue", test.entries);
		BMessage finished(MSG_WORK_FINISHED);
		// The field is left out when nothing failed, so the first two cases also check that a
		// missing field counts as no failures.
		if (test.failed > 0)
			finished.AddInt32("failed", test.failed);
		fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
		fWindow->PostMessage(&max, fAppView);
		fWindow->PostMessage(&finished, fAppView);
		Settle();
		fWindow->Lock();
		// No two cases expect the same text, so a label left over from the case before can't pass.
		EXPECT_STREQ(dynamic_cast<BStatusBar*>(fWindow->FindView("statusBar"))->Label(),
		             test.report);
		fWindow->Unlock();
	}
}

TEST_F(AppViewTest, ResetSelectsEverything)
{
	// One row is selected first, so the full selection below can only come from the reset.
	SelectRows({2});
	fWindow->PostMessage(MSG_RESET, fAppView);
	Settle();
	EXPECT_EQ(Selected(), (Rows{0, 1, 2, 3, 4}));
}

TEST_F(AppViewTest, SortFuncComparesTheNamesBytes)
{
	BStringItem upper("Bravo");
	BStringItem lower("alpha");
	BStringItem same("Bravo");
	// SortFunc takes the address of an item pointer, as a list's sort callback does, so each item
	// needs a pointer variable to point at.
	BListItem* a = &upper;
	BListItem* b = &lower;
	BListItem* c = &same;
	// Capital B is 66 and small a is 97, so "Bravo" sorts before "alpha"; a comparison that
	// ignored case would turn this round.
	EXPECT_LT(AppView::SortFunc(&a, &b), 0);
	EXPECT_GT(AppView::SortFunc(&b, &a), 0);
	// Two different items with equal text compare as equal, so the order rests on the text and not
	// on the addresses.
	EXPECT_EQ(AppView::SortFunc(&a, &c), 0);
}

// Each panel holds what the list shows selected, in list order, and a later change
// reaches every panel, not only the one shown.
TEST_F(AppViewTest, EveryPanelHoldsTheSelectionInListOrder)
{
	// The selection grows, shrinks and ends empty, so a panel that kept items from an earlier
	// round would be caught.
	const std::vector<Rows> selections = {{1, 3}, {0, 1, 2, 3, 4}, {4}, {}};
	for (const Rows& rows : selections) {
		ASSERT_EQ(BPrivate::user_select_rows(fList, rows.data(), int32(rows.size()), false), B_OK);
		Settle();
		fWindow->Lock();
		PickListView* switcher = dynamic_cast<PickListView*>(fWindow->FindView("pickListView"));
		for (int32 i = 0; i < switcher->CountViews(); i++) {
			AddOnView* panel = dynamic_cast<AddOnView*>(switcher->ViewAt(i));
			ASSERT_NE(panel, nullptr);
			// Pointers are compared, not names: a panel has to hold the list's own items.
			std::vector<BListItem*> held;
			for (int32 j = 0; j < panel->CountSelected(); j++)
				held.push_back(panel->SelectedAt(j));
			std::vector<BListItem*> shown;
			for (int32 row : rows)
				shown.push_back(fList->ItemAt(row));
			EXPECT_EQ(held, shown) << panel->Name() << ", " << rows.size() << " rows";
			// One past the last held item gives null. For the empty selection that is already
			// index 0.
			EXPECT_EQ(panel->SelectedAt(int32(rows.size())), nullptr) << panel->Name();
		}
		fWindow->Unlock();
	}
}

TEST_F(AppViewTest, ThePanelsComeInTheirOrderAndTheMenuChoosesOne)
{
	fWindow->Lock();
	PickListView* switcher = dynamic_cast<PickListView*>(fWindow->FindView("pickListView"));
	ASSERT_EQ(switcher->CountViews(), 3);
	EXPECT_STREQ(switcher->ViewAt(0)->Name(), "The Editor");
	EXPECT_STREQ(switcher->ViewAt(1)->Name(), "Tags & Attributes");
	EXPECT_STREQ(switcher->ViewAt(2)->Name(), "Name & Attributes");
	EXPECT_EQ(switcher->SelectedIndex(), 0);
	fWindow->Unlock();

	// Shortcuts count from one and panel indexes from zero, so '2' chooses index 1.
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, '2'), B_OK);
	Settle();
	fWindow->Lock();
	EXPECT_EQ(switcher->SelectedIndex(), 1);
	fWindow->Unlock();
}

// Built on ShellTest, so the list starts without the five files and holds just the 300 of the
// folder, rows 0 to 299.
TEST_F(ShellTest, TheEntryChosenFromTheMenuIsScrolledIntoView)
{
	std::string folder = make_folder(Path("long"));
	for (int i = 0; i < 300; i++)
		make_mp3(folder + "/" + std::to_string(1000 + i) + ".mp3");
	Drop({folder});
	struct Case
	{
		std::initializer_list<int32> before;
		uint32 command;
		int32 shown;
	} cases[] = {
	    {{}, MSG_LAST_ENTRY, 299},    {{}, MSG_FIRST_ENTRY, 0},   {{}, MSG_PREVIOUS_ENTRY, 299},
	    {{150}, MSG_NEXT_ENTRY, 151}, {{0}, MSG_LAST_ENTRY, 299}, {{299}, MSG_FIRST_ENTRY, 0},
	};
	for (const Case& test : cases) {
		SelectRows(test.before);
		fWindow->PostMessage(test.command);
		Settle();
		fWindow->Lock();
		EXPECT_EQ(fList->CurrentSelection(0), test.shown);
		BRect row = fList->ItemFrame(test.shown);
		// Bounds() moves with the scrolling and ItemFrame() does not, so the row is inside only
		// when the list has scrolled far enough to show it whole.
		EXPECT_TRUE(fList->Bounds().Contains(row))
		    << "command " << test.command << ": row " << test.shown << " is not in view";
		fWindow->Unlock();
	}
}

TEST_F(AppViewTest, QuittingDuringABatchKeepsTheWindowUntilTheBatchEnds)
{
	BMessage max(MSG_PROGRESS_MAX);
	max.AddInt32("maxValue", 4);
	fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
	fWindow->PostMessage(&max, fAppView);
	Settle();
	// The request comes while the view is busy, so it is put off. The step posted after it must
	// still be handled.
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'Q'), B_OK);
	fWindow->PostMessage(MSG_PROGRESS_STEP, fAppView);
	Settle();

	// Still shown, its progress still moving.
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_FALSE(fWindow->IsHidden());
	BStatusBar* bar = dynamic_cast<BStatusBar*>(fWindow->FindView("statusBar"));
	EXPECT_EQ(bar->CurrentValue(), 1);
	EXPECT_STREQ(bar->TrailingText(), "Quits when the batch ends");
	fWindow->Unlock();

	// Read before the last message goes out, because the window may delete itself at any moment
	// after that. The token can still be looked up when the pointer no longer may be used.
	int32 token = fWindow->Token();
	fWindow->PostMessage(MSG_WORK_FINISHED, fAppView);
	bigtime_t end = system_time() + 10000000;
	BLooper* gone = NULL;
	// A successful lock means the window still lives. It must be released in each round, or the
	// window's thread could not go on to quit. The limit is ten seconds.
	while (BPrivate::lock_looper_by_token(token, &gone) && system_time() < end) {
		gone->Unlock();
		snooze(2000);
	}
	EXPECT_FALSE(BPrivate::lock_looper_by_token(token, &gone)) << "the window did not quit";
	// The window has deleted itself, so nothing after this may use the pointer.
	fWindow = nullptr;
}

TEST_F(AppViewTest, TheDataRectangleHoldsEveryRowPlusOnePixelAndTheWidestName)
{
	ShowValues(false);
	Drop({make_mp3(Path("A much longer name than the others.mp3"))});
	fWindow->Lock();
	float height = 0;
	float width = 0;
	for (int32 i = 0; i < fList->CountItems(); i++) {
		// Height() is bottom less top, one short of the pixels covered. Six rows with a Height()
		// of 15 add up to 96, and a rectangle from 0 to 96 spans 97 pixels, the one extra.
		height += fList->ItemFrame(i).Height() + 1;
		width = std::max(width,
		                 fList->StringWidth(static_cast<BStringItem*>(fList->ItemAt(i))->Text()));
	}
	fWindow->Unlock();
	EXPECT_EQ(DataRect(), BRect(0, 0, width, height));
}

TEST_F(AppViewTest, ClearListLeavesNothingToScroll)
{
	ShowValues(false);
	// Checked before the clear, so an empty rectangle afterwards is known to come from it.
	EXPECT_GT(DataRect().Height(), 0);
	Command(MSG_CLEAR_LIST);
	EXPECT_EQ(DataRect(), BRect(0, 0, 0, 0));
}

// One sideways bar scrolls the whole table, and the header is part of what scrolls up and
// down, so the last row is reached under it.
TEST_F(AppViewTest, WithColumnsTheDataRectangleIsTheColumnsUnderTheirHeader)
{
	BColumnListView* columns = dynamic_cast<BColumnListView*>(fList);
	ASSERT_NE(columns, nullptr);
	ShowValues(true);
	// Worked out anew at each call, since the drag changes the columns' width and the clear
	// changes the rows.
	auto expected = [&]() {
		fWindow->Lock();
		int32 count = fList->CountItems();
		// An empty list has no last row to ask for, so its rows take no height.
		float rows = count > 0 ? fList->ItemFrame(count - 1).bottom + 1 : 0;
		// A right edge is the last pixel covered: columns 400 wide run from 0 to 399.
		BRect rect(0, 0, columns->ColumnsWidth() - 1, rows + columns->HeaderHeight());
		fWindow->Unlock();
		return rect;
	};
	EXPECT_EQ(DataRect(), expected());

	// The user drags the Artist column wider.
	BMessage input = BPrivate::make_view_input(BPrivate::kInputColumn, fList);
	input.AddInt32(BPrivate::kInputIndexField, EntryListView::kFirstValueField);
	input.AddFloat(BPrivate::kInputValueField, 300);
	float before = DataRect().Width();
	fWindow->PostMessage(&input);
	Settle();
	EXPECT_GT(DataRect().Width(), before);
	EXPECT_EQ(DataRect(), expected());

	// With no rows left the rectangle keeps the columns' width and the header's height, unlike the
	// list without columns, which goes down to nothing.
	Command(MSG_CLEAR_LIST);
	EXPECT_EQ(DataRect(), expected());
}

TEST_F(AppViewTest, ResetReachesOnlyTheShownPanel)
{
	// Name & Attributes shown, its pattern and mode changed; The Editor, hidden, changed too.
	BControl* editorTags = Control("Tags");
	// Clicked while The Editor is still the shown panel; the next shortcut hides it.
	ASSERT_EQ(BPrivate::user_click(editorTags), B_OK);
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, '3'), B_OK);
	Settle();
	BTextControl* pattern = dynamic_cast<BTextControl*>(Control("Pattern"));
	ASSERT_NE(pattern, nullptr);
	ASSERT_EQ(BPrivate::user_type(pattern, "/t.mp3"), B_OK);
	ASSERT_EQ(BPrivate::user_click(Control("Name -> Attributes")), B_OK);
	SelectRows({1});

	fWindow->PostMessage(MSG_RESET, fAppView);
	Settle();
	fWindow->Lock();
	EXPECT_STREQ(pattern->Text(), "/a - /n - /k - /t.mp3");
	EXPECT_EQ(Control("Attributes -> Name")->Value(), B_CONTROL_ON);
	// The hidden panel's box keeps the value the click gave it.
	EXPECT_EQ(editorTags->Value(), B_CONTROL_ON);
	fWindow->Unlock();
	EXPECT_EQ(Selected(), (Rows{0, 1, 2, 3, 4}));
}

// The frames InitView gives the children, from the switcher's frame and the view's bounds.
TEST_F(ShellTest, TheMainViewsChildrenTakeTheirFramesFromTheLayout)
{
	BWindow* window = new BWindow(BRect(50, 50, 749, 549), "layout", B_TITLED_WINDOW, 0);
	AppView* view = new AppView(window->Bounds());
	// The window is never shown. It stays locked from here to Quit(), which needs the lock and
	// also deletes the views.
	window->Lock();
	window->AddChild(view);
	BRect bounds = view->Bounds();
	const float s = 6;

	BRect switcher = window->FindView("pickListView")->Frame();
	EXPECT_EQ(switcher.LeftTop(), BPoint(0, 0));
	// The bounds run to 699, 499. The bottom goes 449, 437 after the inset, then 423; the top is
	// 12 and the right edge 699 - 6 - 14 = 679.
	BRect list = switcher;
	list.bottom = bounds.bottom - 50;
	list.OffsetBy(list.Width() + s, 0);
	list.InsetBy(0, 12);
	list.right = bounds.right - s - 14;
	list.bottom -= 14;
	BView* listView = window->FindView("listView");
	// The list's frame is in its parent's coordinates, so it is taken one level up before it is
	// compared.
	EXPECT_EQ(listView->Parent()->ConvertToParent(listView->Frame()), list);

	BRect text = window->FindView("scrollView")->Frame();
	text.bottom += 15;
	text.top = text.bottom - 10;
	text.left = text.right - 150;
	EXPECT_EQ(window->FindView("selectedStringView")->Frame(), text);

	// The inset bounds end at 693, 493, so Apply is (623, 463)-(693, 493). Reset lies 76 further
	// left, from 547 to 617, and the status bar ends at 541.
	BRect apply = bounds.InsetByCopy(s, s);
	apply.top = apply.bottom - 30;
	apply.left = apply.right - 70;
	EXPECT_EQ(window->FindView("applyButton")->Frame(), apply);
	BRect reset = apply.OffsetByCopy(-(apply.Width() + s), 0);
	EXPECT_EQ(window->FindView("resetButton")->Frame(), reset);

	BRect status = bounds.InsetByCopy(s, s);
	status.right = reset.left - s;
	status.top = status.bottom - 35;
	EXPECT_EQ(window->FindView("statusBar")->Frame(), status);
	window->Quit();
}

TEST_F(AppViewTest, TabReachesResetBeforeApply)
{
	ASSERT_EQ(BPrivate::user_focus(fList), B_OK);
	std::vector<std::string> order;
	// The count is only a stop for a focus that never comes round to the list again.
	for (int i = 0; i < 60; i++) {
		ASSERT_EQ(BPrivate::user_key(fWindow, B_TAB), B_OK);
		fWindow->Lock();
		BView* focus = fWindow->CurrentFocus();
		std::string name = focus != NULL && focus->Name() != NULL ? focus->Name() : "";
		fWindow->Unlock();
		if (name == "listView")
			break;
		order.push_back(name);
	}
	auto reset = std::find(order.begin(), order.end(), "resetButton");
	auto apply = std::find(order.begin(), order.end(), "applyButton");
	ASSERT_NE(reset, order.end());
	ASSERT_NE(apply, order.end());
	// Reset comes right before Apply, as they stand on the screen.
	EXPECT_EQ(reset + 1, apply);
}
