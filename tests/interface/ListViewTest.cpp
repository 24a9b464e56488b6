/*
 * Exercises BListView and BStringItem: the selection each call or user action leaves, how often
 * the hook and the selection message follow, where rows lie, and what happens to items on sorting,
 * removal and use from a second thread. Tests that call Build work on fList in the window of
 * WidgetTest, with fView as the target of its messages; two others build a list of their own
 * outside any window and delete it themselves. Changes by code are made under the window's lock.
 * The lock is released again before Sent or Idle waits for messages and before user input is
 * simulated.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include <ListItem.h>
#include <ListView.h>
#include <UserInput.h>

#include "common/Recording.h"

namespace {

// Build puts this code into the list's message and Sent counts it alone, so other messages that
// reach fView do not disturb the numbers.
const uint32 kSelectionChanged = 'tsch';

// Sorting hands over pointers to the list's slots, so each argument is a pointer to an item
// pointer and is dereferenced once. strcmp compares bytes, which puts "C.mp3" before "a.mp3".
int
compare_texts(const void* a, const void* b)
{
	const BStringItem* first = *static_cast<BStringItem* const*>(a);
	const BStringItem* second = *static_cast<BStringItem* const*>(b);
	return strcmp(first->Text(), second->Text());
}

// Counts its own SelectionChanged calls.
class CountingList : public BListView
{
public:
	// Follows all sides and takes a fixed 200 by 100 pixel frame, so a list of many rows, such as
	// the 200 of the scrolling test, is taller than its view.
	CountingList(list_view_type type)
	    : BListView(BRect(0, 0, 199, 99), "listView", type, B_FOLLOW_ALL)
	{
	}
	virtual void SelectionChanged() override { fHookCalls++; }

	// Grows over the whole life of the list, so a test has to compare it with a running total and
	// not with the calls of one step.
	int32 fHookCalls = 0;
};

// Asks for the first, second and further selected row until a negative answer marks the end. With
// rows 3 and 5 selected it returns {3, 5}. If the list is in a window, the caller holds that
// window's lock, or the selection could change between two questions.
std::vector<int32>
selection_of(BListView* list)
{
	std::vector<int32> rows;
	for (int32 i = 0; list->CurrentSelection(i) >= 0; i++)
		rows.push_back(list->CurrentSelection(i));
	return rows;
}

} // namespace

// Adds a filled list to the window and the recorders that WidgetTest provides. A test calls Build
// first if it wants fList; otherwise fList stays NULL and TearDown skips it.
class ListViewTest : public WidgetTest
{
protected:
	// Fills the list before it joins fView, so row i reads "item i". Takes and releases the
	// window's lock itself; the caller locks again for its own calls.
	void Build(int32 count, list_view_type type = B_MULTIPLE_SELECTION_LIST)
	{
		ASSERT_TRUE(fWindow->Lock());
		fList = new CountingList(type);
		fList->SetSelectionMessage(new BMessage(kSelectionChanged));
		for (int32 i = 0; i < count; i++)
			fList->AddItem(new BStringItem(("item " + std::to_string(i)).c_str()));
		fView->AddChild(fList);
		// Without this the messages would go to the window, a list's default target, and Sent
		// would count none.
		fList->SetTarget(fView);
		fWindow->Unlock();
	}
	virtual void TearDown() override
	{
		if (fWindow->Lock()) {
			// A BListView does not delete its items, so they are taken out and deleted here, while
			// the list still exists; the base class's TearDown must come after. int32(0) selects
			// the overload that removes by index, as a bare 0 could also be taken for a null item
			// pointer.
			while (fList != NULL && !fList->IsEmpty())
				delete fList->RemoveItem(int32(0));
			fWindow->Unlock();
		}
		WidgetTest::TearDown();
	}
	// The selection messages the target got since the last call.
	int32 Sent()
	{
		// Waits first, so that messages still on their way are counted with the step that caused
		// them and not with the next one.
		Idle();
		int32 count = fViewMessages.Count(kSelectionChanged);
		// Drops what was counted, which makes the next result cover only later changes.
		fViewMessages.Clear();
		return count;
	}

	// NULL until Build runs; TearDown relies on that.
	CountingList* fList = NULL;
};

// Each way the selection can change, by code: one message per change, none when the
// call changes nothing.
TEST_F(ListViewTest, SelectionMessageOncePerChangeByCode)
{
	Build(10);
	// The steps run in order on one list, each starting from the selection the step before left.
	// Removing row 7 out of {7, 8} moves the old row 8 up, which leaves {7} and counts as a
	// change. Removing row 0 then turns {7} into {6} without a message, since the same item is
	// still selected.
	struct
	{
		const char* what;
		// A plain function pointer is enough because the lambdas capture nothing and get the list
		// as their argument.
		void (*change)(BListView*);
		int32 messages;
		std::vector<int32> selection;
	} steps[] = {
	    {"select one", [](BListView* l) { l->Select(3); }, 1, {3}},
	    {"same again", [](BListView* l) { l->Select(3); }, 0, {3}},
	    {"extend", [](BListView* l) { l->Select(5, true); }, 1, {3, 5}},
	    {"range", [](BListView* l) { l->Select(0, 9); }, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
	    {"range again", [](BListView* l) { l->Select(0, 9); }, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
	    {"deselect one", [](BListView* l) { l->Deselect(4); }, 1, {0, 1, 2, 3, 5, 6, 7, 8, 9}},
	    {"range replaces", [](BListView* l) { l->Select(7, 8); }, 1, {7, 8}},
	    {"outside", [](BListView* l) { l->Select(10); }, 0, {7, 8}},
	    {"negative", [](BListView* l) { l->Select(-1); }, 0, {7, 8}},
	    {"remove selected", [](BListView* l) { delete l->RemoveItem(int32(7)); }, 1, {7}},
	    {"remove other", [](BListView* l) { delete l->RemoveItem(int32(0)); }, 0, {6}},
	    {"deselect all", [](BListView* l) { l->DeselectAll(); }, 1, {}},
	    {"deselect none", [](BListView* l) { l->DeselectAll(); }, 0, {}},
	};
	// A running total, because fHookCalls is not reset between steps while Sent starts from
	// nothing each time.
	int32 hookCalls = 0;
	for (const auto& step : steps) {
		ASSERT_TRUE(fWindow->Lock());
		step.change(fList);
		EXPECT_EQ(selection_of(fList), step.selection) << step.what;
		EXPECT_EQ(fList->CountSelected(), int32(step.selection.size())) << step.what;
		std::vector<BListItem*> items;
		// The selected items must come in row order and be the very pointers that ItemAt gives for
		// the expected rows.
		fList->_GetSelectedItems(&items);
		std::vector<BListItem*> expected;
		for (int32 row : step.selection)
			expected.push_back(fList->ItemAt(row));
		EXPECT_EQ(items, expected) << step.what;
		hookCalls += step.messages;
		// Checked before the lock is released, so the hook has to run within the changing call
		// itself and not later with the message.
		EXPECT_EQ(fList->fHookCalls, hookCalls) << step.what;
		fWindow->Unlock();
		EXPECT_EQ(Sent(), step.messages) << step.what;
	}
}

TEST_F(ListViewTest, SelectionMessageForRowsTheUserSelects)
{
	Build(6);
	// The steps build on each other too. Extending {2} by {4, 0} gives {0, 2, 4} with a single
	// message for both rows. The repeated 1 in {1, 1, 3} counts once, rows 9 and -2 lie outside
	// the six rows and are ignored, and no rows without extending clears the selection.
	struct
	{
		std::vector<int32> rows;
		bool extend;
		int32 messages;
		std::vector<int32> selection;
	} steps[] = {
	    {{2}, false, 1, {2}},          {{2}, false, 0, {2}},       {{4, 0}, true, 1, {0, 2, 4}},
	    {{1, 1, 3}, false, 1, {1, 3}}, {{9, -2}, true, 0, {1, 3}}, {{}, false, 1, {}},
	};
	for (const auto& step : steps) {
		// Called without the window's lock, as the window's own thread handles the selection.
		ASSERT_EQ(BPrivate::user_select_rows(fList, step.rows.data(), int32(step.rows.size()),
		                                     step.extend),
		          B_OK);
		EXPECT_EQ(Sent(), step.messages);
		ASSERT_TRUE(fWindow->Lock());
		EXPECT_EQ(selection_of(fList), step.selection);
		fWindow->Unlock();
	}
}

TEST_F(ListViewTest, SelectionMessageCarriesTheFirstSelectedIndex)
{
	Build(5);
	ASSERT_TRUE(fWindow->Lock());
	// Two rows in one call make one message, whose "index" is the lower row, 3. The default of -1
	// in the check below would show a missing field.
	fList->Select(3, 4);
	fWindow->Unlock();
	Idle();
	std::vector<BMessage> sent = fViewMessages.Messages();
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0].GetInt32("index", -1), 3);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneRow)
{
	Build(5, B_SINGLE_SELECTION_LIST);
	ASSERT_TRUE(fWindow->Lock());
	fList->Select(1);
	// Extending has no effect in a single selection list: row 2 replaces row 1 instead of joining
	// it.
	fList->Select(2, true);
	EXPECT_EQ(selection_of(fList), std::vector<int32>{2});
	// Only the count is checked here, so which row of the range stays selected is left open.
	fList->Select(0, 4);
	EXPECT_EQ(fList->CountSelected(), 1);
	fWindow->Unlock();
	// Of several rows the last one wins, so {1, 3} leaves row 3.
	ASSERT_EQ(BPrivate::user_select_rows(fList, {1, 3}, false), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(selection_of(fList), std::vector<int32>{3});
	fWindow->Unlock();
}

TEST_F(ListViewTest, EmptyListSelectsNothing)
{
	Build(0);
	ASSERT_TRUE(fWindow->Lock());
	// With no items this asks for the range 0 to -1, which callers that select everything produce
	// on an empty list. It has to change nothing and send nothing.
	fList->Select(0, fList->CountItems() - 1);
	fList->Select(0);
	EXPECT_EQ(fList->CurrentSelection(0), -1);
	EXPECT_EQ(fList->ItemAt(0), nullptr);
	EXPECT_FALSE(fList->ItemFrame(0).IsValid());
	fWindow->Unlock();
	EXPECT_EQ(Sent(), 0);
}

TEST_F(ListViewTest, SortKeepsEachRowsSelection)
{
	ASSERT_TRUE(fWindow->Lock());
	// This list is not attached to a window and fList stays NULL, so the test deletes the items
	// and the list itself at the end.
	BListView* list = new BListView(BRect(0, 0, 99, 99), "list", B_MULTIPLE_SELECTION_LIST);
	// Byte order: upper case before lower case.
	for (const char* text : {"b.mp3", "C.mp3", "a.mp3", "B.mp3"})
		list->AddItem(new BStringItem(text));
	list->Select(0);
	list->Select(1, true);
	// The pointers are taken before sorting, since the indexes no longer identify the items
	// afterwards. "b.mp3" goes from row 0 to row 3 and "C.mp3" stays at row 1, hence the expected
	// selection {1, 3}.
	BListItem* selectedA = list->ItemAt(0);
	BListItem* selectedB = list->ItemAt(1);
	list->SortItems(compare_texts);

	const char* expected[] = {"B.mp3", "C.mp3", "a.mp3", "b.mp3"};
	for (int32 i = 0; i < 4; i++)
		EXPECT_STREQ(static_cast<BStringItem*>(list->ItemAt(i))->Text(), expected[i]);
	EXPECT_TRUE(list->IsItemSelected(list->IndexOf(selectedA)));
	EXPECT_TRUE(list->IsItemSelected(list->IndexOf(selectedB)));
	EXPECT_EQ(selection_of(list), (std::vector<int32>{1, 3}));
	while (!list->IsEmpty())
		delete list->RemoveItem(int32(0));
	delete list;
	fWindow->Unlock();
}

TEST_F(ListViewTest, ItemsKnowWhetherTheirRowIsSelected)
{
	ASSERT_TRUE(fWindow->Lock());
	BListView* list = new BListView(BRect(0, 0, 99, 99), "list", B_MULTIPLE_SELECTION_LIST);
	// The pointers are kept so that each item can be asked directly, wherever its row is and even
	// after it has left the list.
	BStringItem* rows[] = {new BStringItem("a"), new BStringItem("b"), new BStringItem("c")};
	for (BStringItem* row : rows)
		list->AddItem(row);
	list->Select(0, 1);
	EXPECT_TRUE(rows[0]->IsSelected());
	EXPECT_TRUE(rows[1]->IsSelected());
	EXPECT_FALSE(rows[2]->IsSelected());

	// The flag goes with the row when it moves and is cleared when it leaves the list.
	list->SwapItems(1, 2);
	// "b" was selected in row 1 and now sits in row 2, so both the item and the list's row 2 must
	// report it.
	EXPECT_TRUE(rows[1]->IsSelected());
	EXPECT_TRUE(list->IsItemSelected(2));
	list->RemoveItem(rows[0]);
	EXPECT_FALSE(rows[0]->IsSelected());
	EXPECT_EQ(list->CountSelected(), 1);
	list->DeselectAll();
	EXPECT_FALSE(rows[1]->IsSelected());

	// Removing by pointer took the item out without deleting it, so it is deleted apart from those
	// still in the list.
	delete rows[0];
	while (!list->IsEmpty())
		delete list->RemoveItem(int32(0));
	delete list;
	fWindow->Unlock();
}

TEST_F(ListViewTest, RowsStackOneUnderTheOther)
{
	Build(4);
	ASSERT_TRUE(fWindow->Lock());
	// Inserting at index 0 pushes the four existing rows down, so the loop also checks that their
	// positions were updated.
	fList->AddItem(new BStringItem("first"), 0);
	float top = 0;
	for (int32 i = 0; i < fList->CountItems(); i++) {
		BRect frame = fList->ItemFrame(i);
		EXPECT_EQ(frame.top, top) << i;
		// BRect edges are inclusive: a row 16 high starting at 0 has the frame 0 to 15 and a
		// Height() of 15, and the next row starts at 16. That explains the + 1 here and in the new
		// top below.
		EXPECT_EQ(frame.Height() + 1, fList->ItemAt(i)->Height()) << i;
		EXPECT_EQ(frame.left, fList->Bounds().left);
		EXPECT_EQ(frame.right, fList->Bounds().right);
		EXPECT_EQ(fList->IndexOf(BPoint(5, frame.top)), i);
		EXPECT_EQ(fList->IndexOf(BPoint(5, frame.bottom)), i);
		top = frame.bottom + 1;
	}
	// Guards against rows of no or tiny height, which could still pass the stacking checks.
	EXPECT_GT(fList->ItemAt(0)->Height(), fList->StringWidth("x") / 2);
	EXPECT_EQ(fList->IndexOf(BPoint(5, top)), -1);
	EXPECT_STREQ(static_cast<BStringItem*>(fList->ItemAt(0))->Text(), "first");
	fWindow->Unlock();
}

// One row taller than the rest, first in the middle, then first, then gone again: the tops
// are those of the rows above, whichever way they are found.
TEST_F(ListViewTest, RowsOfOtherHeightsStackByTheirOwnHeights)
{
	Build(6);
	ASSERT_TRUE(fWindow->Lock());
	float height = fList->ItemAt(0)->Height();
	// Adds up the items' own heights and compares each sum with the top the list reports. It then
	// looks up the first and the last pixel line of each row by point, and the line below the last
	// row, which belongs to none. The caller holds the window's lock.
	auto expectStacked = [this](const char* when) {
		SCOPED_TRACE(when);
		float top = 0;
		for (int32 i = 0; i < fList->CountItems(); i++) {
			EXPECT_EQ(fList->ItemFrame(i).top, top) << i;
			EXPECT_EQ(fList->IndexOf(BPoint(5, top)), i);
			EXPECT_EQ(fList->IndexOf(BPoint(5, top + fList->ItemAt(i)->Height() - 1)), i);
			top += fList->ItemAt(i)->Height();
		}
		EXPECT_EQ(fList->IndexOf(BPoint(5, top)), -1);
	};
	expectStacked("all alike");
	BStringItem* tall = new BStringItem("tall");
	// Set before the item is added, so the list meets it at its full height. If the others are 16
	// high, the tall row at index 3 starts at 48 and the row after it at 96.
	tall->SetHeight(3 * height);
	fList->AddItem(tall, 3);
	expectStacked("a tall row in the middle");
	fList->MoveItem(3, 0);
	expectStacked("the tall row first");
	// The item belongs to the test again once removed, so it is deleted here and not by TearDown.
	fList->RemoveItem(tall);
	delete tall;
	expectStacked("alike again");
	fWindow->Unlock();
}

TEST_F(ListViewTest, AWholeListSelectedCountsOffEveryRow)
{
	Build(5);
	ASSERT_TRUE(fWindow->Lock());
	fList->Select(0, 4);
	// CurrentSelection takes a position among the selected rows, not a row number; the two agree
	// only while all rows before it are selected. After row 2 is deselected the rows are {0, 1, 3,
	// 4}, so position 2 gives 3 and position 4 is past the end.
	for (int32 i = 0; i < 5; i++)
		EXPECT_EQ(fList->CurrentSelection(i), i);
	EXPECT_EQ(fList->CurrentSelection(5), -1);
	fList->Deselect(2);
	EXPECT_EQ(fList->CurrentSelection(2), 3);
	EXPECT_EQ(fList->CurrentSelection(4), -1);
	fWindow->Unlock();
}

TEST(StringItem, TextIsCopied)
{
	char text[] = "Song.mp3";
	BStringItem item(text);
	// "Other" is shorter than the first text, so it fits the array. An item that kept the pointer
	// would now show it.
	strcpy(text, "Other");
	EXPECT_STREQ(item.Text(), "Song.mp3");
	item.SetText(text);
	text[0] = 'X';
	EXPECT_STREQ(item.Text(), "Other");
	EXPECT_EQ(item.OutlineLevel(), 0u);
	EXPECT_TRUE(item.IsExpanded());
	BStringItem nested("child", 2, false);
	EXPECT_EQ(nested.OutlineLevel(), 2u);
	EXPECT_FALSE(nested.IsExpanded());
}

// An adding thread appends rows while it holds the window's lock, beside the window's
// own thread handling the selection the user makes.
TEST_F(ListViewTest, AddItemFromAnotherThreadHoldingTheLock)
{
	Build(1);
	std::thread adder([this] {
		for (int32 i = 0; i < 200; i++) {
			// The lock is taken anew for each row, which lets the window's thread in between two
			// additions. If locking fails the thread ends early and the count below shows it.
			if (!fList->LockLooper())
				return;
			fList->AddItem(new BStringItem("added"));
			fList->UnlockLooper();
		}
	});
	// Runs while the adder is at work and without holding the lock, or the adder would have to
	// wait. Extending and replacing alternate.
	for (int32 i = 0; i < 20; i++)
		BPrivate::user_select_rows(fList, {0}, i % 2 == 0);
	// The thread must have ended before rows are counted: one from Build and 200 added make 201.
	adder.join();
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fList->CountItems(), 201);
	fList->Select(0, fList->CountItems() - 1);
	EXPECT_EQ(fList->CountSelected(), 201);
	fWindow->Unlock();
}

TEST_F(ListViewTest, ScrollToSelectionShowsTheFirstSelectedRow)
{
	Build(200);
	ASSERT_TRUE(fWindow->Lock());
	// Row 150 lies below the visible part, so the list scrolls just far enough to bring its bottom
	// edge to the bottom of the view. Row 2 then lies above, and its top edge is aligned instead.
	fList->Select(150);
	fList->ScrollToSelection();
	EXPECT_EQ(fList->Bounds().bottom, fList->ItemFrame(150).bottom);
	fList->Select(2);
	fList->ScrollToSelection();
	EXPECT_EQ(fList->Bounds().top, fList->ItemFrame(2).top);
	// A row already in view does not scroll.
	fList->Select(3);
	fList->ScrollToSelection();
	EXPECT_EQ(fList->Bounds().top, fList->ItemFrame(2).top);
	fWindow->Unlock();
}

TEST_F(ListViewTest, ArrowKeysMoveTheSelection)
{
	Build(3);
	// Keys go to the view with the focus, so the list needs it first. With nothing selected the
	// first down arrow selects row 0 and the second moves to row 1.
	ASSERT_EQ(BPrivate::user_focus(fList), B_OK);
	ASSERT_EQ(BPrivate::user_key(fWindow, B_DOWN_ARROW), B_OK);
	ASSERT_EQ(BPrivate::user_key(fWindow, B_DOWN_ARROW), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(selection_of(fList), std::vector<int32>{1});
	fWindow->Unlock();
	ASSERT_EQ(BPrivate::user_key(fWindow, B_UP_ARROW), B_OK);
	ASSERT_EQ(BPrivate::user_key(fWindow, B_UP_ARROW), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(selection_of(fList), std::vector<int32>{0});
	fWindow->Unlock();
	// Down, down, up: three changes; the last up at the top changes nothing.
	EXPECT_EQ(Sent(), 3);
}
