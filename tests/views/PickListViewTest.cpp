/*
 * Drives a PickListView, a box whose pop-up label picks which one of its pages is shown, through
 * its own calls and through simulated menu choices. Tests that need a window use the
 * PickListViewTest fixture: they attach the switcher, add three pages, select or remove some, then
 * lock the window and compare index, hidden states and menu mark. The others build a switcher
 * without a window, to check page sizes, refused views and archives. Pages belong to the switcher
 * once added and to the test again once removed.
 */
#include <gtest/gtest.h>

#include <Box.h>
#include <DebugCapture.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <StringView.h>
#include <UserInput.h>
#include <Window.h>

#include <memory>
#include <string>
#include <thread>

#include "core/MessageCodes.h"
#include "views/PickListView.h"

namespace {

// A page that counts its shows and hides.
class CountingView : public BView
{
public:
	// Adds itself nowhere; the default frame is smaller than the switcher's content, so adding
	// such a page does not make the switcher grow.
	CountingView(const char* name, BRect frame = BRect(0, 0, 100, 50))
	    : BView(frame, name, B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
	}

	virtual void Show() override
	{
		fShows++;
		BView::Show();
	}

	virtual void Hide() override
	{
		fHides++;
		BView::Hide();
	}

	// Counts calls, not the resulting state: a Hide() followed by a Show() leaves IsHidden() as it
	// was but raises both numbers.
	int fShows = 0;
	int fHides = 0;
};

// Holds the window's lock until the end of the scope. The lock nests, so calls that lock the
// window themselves may be made under it. The window must outlive this object.
class WindowLock
{
public:
	WindowLock(BWindow* window) : fWindow(window) { fWindow->Lock(); }
	~WindowLock() { fWindow->Unlock(); }

private:
	BWindow* fWindow;
};

class PickListViewTest : public ::testing::Test
{
protected:
	// Leaves the switcher outside the window, so that a test can look at it unattached or give it
	// another parent. Show() starts the window's thread, which from then on shares the views with
	// the test; hence the WindowLock around later access.
	virtual void SetUp() override
	{
		fWindow = new BWindow(BRect(50, 50, 650, 450), "Switcher", B_TITLED_WINDOW, 0);
		fSwitcher = new PickListView(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0,
		                             B_FANCY_BORDER);
		fWindow->Show();
	}

	virtual void TearDown() override
	{
		// A switcher in a window is deleted with that window; one never attached, or taken out
		// again, is still the fixture's to free. This has to be asked before Quit(), which may
		// delete the switcher.
		if (fSwitcher->Window() == NULL)
			delete fSwitcher;
		// Quit() needs the lock and destroys the window, so no Unlock() follows.
		if (fWindow->Lock())
			fWindow->Quit();
	}

	void Attach()
	{
		WindowLock lock(fWindow);
		fWindow->AddChild(fSwitcher);
	}

	// Three pages, attached, none shown yet.
	void AddThreePages()
	{
		WindowLock lock(fWindow);
		// The loop variable refers to the array element itself, so its address less the array's
		// start is the page's index: the third page gives 2 and so the name "Names".
		for (CountingView*& page : fPages) {
			page = new CountingView(kPageNames[&page - fPages]);
			fSwitcher->AddView(page);
		}
	}

	// FindView() searches all descendants, so the label is found inside the box, with or without a
	// window.
	BMenu* Menu() const { return static_cast<BMenuField*>(fSwitcher->FindView("label"))->Menu(); }

	// Gives -1 when no item is marked, which no real index can equal.
	int32 MarkedIndex() const
	{
		BMenuItem* marked = Menu()->FindMarked();
		return marked != NULL ? Menu()->IndexOf(marked) : -1;
	}

	// Which pages report shown, as a string of 0 and 1.
	std::string ShownPages() const
	{
		// One digit per page in index order: "010" means that of three pages just the second is
		// shown.
		std::string shown;
		for (int32 index = 0; index < fSwitcher->CountViews(); index++)
			shown += fSwitcher->ViewAt(index)->IsHidden() ? '0' : '1';
		return shown;
	}

	// The names become the menu labels. Their lengths matter too: the label width test relies on
	// "Names" being narrower than "The Editor".
	static constexpr const char* kPageNames[3] = {"The Editor", "Tags", "Names"};

	BWindow* fWindow = NULL;
	PickListView* fSwitcher = NULL;
	CountingView* fPages[3] = {};
};

} // namespace

TEST_F(PickListViewTest, StartsWithAnEmptyBoxLabelledByTheMenu)
{
	BBox* box = dynamic_cast<BBox*>(fSwitcher->FindView("pickListViewBox"));
	ASSERT_NE(nullptr, box);
	EXPECT_EQ(fSwitcher, box->Parent());
	// The box is inset by 10 on each side of the 300 by 200 switcher, which leaves it 280 by 180.
	EXPECT_EQ(BRect(10, 10, 290, 190), box->Frame());
	EXPECT_EQ((uint32)B_FOLLOW_ALL_SIDES, box->ResizingMode());
	EXPECT_EQ(B_FANCY_BORDER, box->Border());

	BMenuField* field = dynamic_cast<BMenuField*>(box->ChildAt(0));
	ASSERT_NE(nullptr, field);
	EXPECT_STREQ("label", field->Name());
	EXPECT_EQ(field, box->LabelView());
	EXPECT_STREQ("viewMenu", field->Menu()->Name());
	EXPECT_TRUE(field->Menu()->IsLabelFromMarked());
	EXPECT_EQ(B_ITEMS_IN_COLUMN, field->Menu()->Layout());
	// With no item marked, the label falls back to the menu's own name.
	EXPECT_STREQ("viewMenu", field->MenuItem()->Label());

	EXPECT_EQ(0, fSwitcher->CountViews());
	EXPECT_EQ(PickListView::kNoSelection, fSwitcher->SelectedIndex());
	EXPECT_EQ(nullptr, fSwitcher->SelectedView());
	// In the box's coordinates: 15 from the left, 25 from the top, and 5 from the right and
	// bottom, as 280 - 5 = 275 and 180 - 5 = 175.
	EXPECT_EQ(BRect(15, 25, 275, 175), fSwitcher->BoxBounds());
}

namespace {

// One page size and what adding that page does to both views. Of pageAfter just the width and
// height are compared, not the position.
struct PageSizeCase
{
	const char* what;
	BRect page;
	BRect switcherAfter;
	BRect pageAfter;
};

// GoogleTest finds this by the argument's type and prints the case by its text instead of its raw
// bytes. It must stay in the namespace of PageSizeCase to be found.
void
PrintTo(const PageSizeCase& c, std::ostream* stream)
{
	*stream << c.what;
}

class PickListViewPageSize : public ::testing::TestWithParam<PageSizeCase>
{
};

} // namespace

// The switcher is 300 by 200, so its content rectangle is 260 by 150.
TEST_P(PickListViewPageSize, SwitcherGrowsOrPageShrinksToTheMargins)
{
	const PageSizeCase& c = GetParam();
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	// Made with new because the switcher deletes its pages along with itself.
	BView* page = new BView(c.page, "page", B_FOLLOW_ALL_SIDES, 0);
	switcher.AddView(page);

	EXPECT_EQ(c.switcherAfter, switcher.Frame()) << c.what;
	EXPECT_EQ(c.pageAfter.Width(), page->Bounds().Width()) << c.what;
	EXPECT_EQ(c.pageAfter.Height(), page->Bounds().Height()) << c.what;
	BRect content = switcher.BoxBounds();
	// Whichever of the two views gave way, the page ends 15 narrower and 25 lower than the content
	// rectangle: 260 by 150 leaves 245 by 125.
	EXPECT_EQ(content.Width() - 15, page->Bounds().Width()) << c.what;
	EXPECT_EQ(content.Height() - 25, page->Bounds().Height()) << c.what;
}

// Width and height are settled apart. Pages up to the content's 260 by 150 take the size 245 by
// 125, even the one that matches the content exactly. Where a page is larger, the switcher grows
// to the page plus 55 across or 75 down: 400 gives 455 and 300 gives 375. "Wider only" grows the
// width to 455, keeps the height at 200 and stretches the page to 125.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PickListViewPageSize,
    ::testing::Values(
        PageSizeCase{"smaller", BRect(0, 0, 100, 50), BRect(0, 0, 300, 200), BRect(0, 0, 245, 125)},
        PageSizeCase{"larger", BRect(0, 0, 400, 300), BRect(0, 0, 455, 375), BRect(0, 0, 400, 300)},
        PageSizeCase{"as large as the content", BRect(0, 0, 260, 150), BRect(0, 0, 300, 200),
                     BRect(0, 0, 245, 125)},
        PageSizeCase{"within the margins", BRect(0, 0, 250, 140), BRect(0, 0, 300, 200),
                     BRect(0, 0, 245, 125)},
        PageSizeCase{"wider only", BRect(0, 0, 400, 50), BRect(0, 0, 455, 200),
                     BRect(0, 0, 400, 125)}));

// The small page is first fitted to 245 by 125. The large one then makes the box grow by 155 and
// 175, and as the small page follows all sides it ends at 400 by 300 too.
TEST(PickListView, EarlierPagesFollowTheGrowingBox)
{
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	BView* small = new BView(BRect(0, 0, 100, 50), "small", B_FOLLOW_ALL_SIDES, 0);
	BView* large = new BView(BRect(0, 0, 400, 300), "large", B_FOLLOW_ALL_SIDES, 0);
	switcher.AddView(small);
	switcher.AddView(large);

	EXPECT_EQ(BRect(0, 0, 400, 300), small->Bounds());
	EXPECT_EQ(2, switcher.CountViews());
}

// A view counts its Show() and Hide() calls against each other. Adding a page must level that
// count, or the single Show() of a later selection would leave a page hidden twice still hidden,
// and a single Hide() would not hide one shown three times.
TEST(PickListView, APageIsHiddenExactlyOnceWhateverItsShowCount)
{
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	BView* shownThrice = new BView(BRect(0, 0, 10, 10), "shownThrice", 0, 0);
	shownThrice->Show();
	shownThrice->Show();
	shownThrice->Show();
	BView* hiddenTwice = new BView(BRect(0, 0, 10, 10), "hiddenTwice", 0, 0);
	hiddenTwice->Hide();
	hiddenTwice->Hide();
	switcher.AddView(shownThrice);
	switcher.AddView(hiddenTwice);

	for (BView* page : {shownThrice, hiddenTwice}) {
		EXPECT_TRUE(page->IsHidden()) << page->Name();
		page->Show();
		EXPECT_FALSE(page->IsHidden()) << page->Name();
	}
}

// A refused view must come out untouched: same parent, same frame, not hidden. NULL is ignored in
// the same way.
TEST(PickListView, RefusesAViewThatHasAParent)
{
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	BView parent(BRect(0, 0, 100, 100), "parent", 0, 0);
	BView* child = new BView(BRect(0, 0, 10, 10), "child", 0, 0);
	parent.AddChild(child);
	switcher.AddView(child);
	switcher.AddView(NULL);

	EXPECT_EQ(0, switcher.CountViews());
	EXPECT_EQ(&parent, child->Parent());
	EXPECT_FALSE(child->IsHidden());
	EXPECT_EQ(BRect(0, 0, 10, 10), child->Frame());
}

TEST_F(PickListViewTest, PagesAreListedInTheMenuByName)
{
	Attach();
	AddThreePages();
	WindowLock lock(fWindow);

	ASSERT_EQ(3, fSwitcher->CountViews());
	ASSERT_EQ(3, Menu()->CountItems());
	for (int32 index = 0; index < 3; index++) {
		EXPECT_EQ(fPages[index], fSwitcher->ViewAt(index));
		EXPECT_EQ(index, fSwitcher->IndexOf(fPages[index]));
		EXPECT_STREQ(kPageNames[index], Menu()->ItemAt(index)->Label());
		EXPECT_EQ((uint32)'item', Menu()->ItemAt(index)->Message()->what);
		// Each item is aimed straight at the switcher, so a choice in the pop-up reaches it
		// without help from the window.
		EXPECT_EQ(fSwitcher, Menu()->ItemAt(index)->Target());
	}
	// Adding pages selects none: all stay hidden and no item is marked.
	EXPECT_EQ("000", ShownPages());
	EXPECT_EQ(-1, MarkedIndex());
}

TEST_F(PickListViewTest, SelectingBeforeAttachingStoresNothing)
{
	AddThreePages();
	fSwitcher->SelectView(1);
	// The early call is dropped without a trace in the index, the pages or the menu; the same call
	// works once the switcher is in a window.
	EXPECT_EQ(PickListView::kNoSelection, fSwitcher->SelectedIndex());
	EXPECT_EQ("000", ShownPages());

	Attach();
	fSwitcher->SelectView(1);
	WindowLock lock(fWindow);
	EXPECT_EQ(1, fSwitcher->SelectedIndex());
	EXPECT_EQ(fPages[1], fSwitcher->SelectedView());
	EXPECT_EQ("010", ShownPages());
	EXPECT_EQ(1, MarkedIndex());
	EXPECT_STREQ("Tags",
	             static_cast<BMenuField*>(fSwitcher->FindView("label"))->MenuItem()->Label());
}

TEST_F(PickListViewTest, SelectingTheShownPageAgainChangesNothing)
{
	Attach();
	AddThreePages();
	fSwitcher->SelectView(2);
	// Taken after the first selection, so that the calls made by adding and selecting the page do
	// not count. Equal numbers later prove that the page was not hidden and shown again, which
	// ShownPages() could not tell.
	int shows = fPages[2]->fShows;
	int hides = fPages[2]->fHides;
	fSwitcher->SelectView(2);
	fSwitcher->SelectView(fPages[2]);

	WindowLock lock(fWindow);
	EXPECT_EQ(shows, fPages[2]->fShows);
	EXPECT_EQ(hides, fPages[2]->fHides);
	EXPECT_EQ("001", ShownPages());
}

TEST_F(PickListViewTest, InvalidIndicesChangeNothing)
{
	Attach();
	AddThreePages();
	fSwitcher->SelectView(1);
	// With three pages 0 to 2 are valid, so 3 is the first index past the end. The two constants
	// are what the switcher itself returns for "no page", and passing them back must not clear the
	// selection.
	for (int32 index :
	     {-1, 3, 100, (int32)PickListView::kNotAPage, (int32)PickListView::kNoSelection}) {
		fSwitcher->SelectView(index);
		WindowLock lock(fWindow);
		EXPECT_EQ(1, fSwitcher->SelectedIndex()) << index;
		EXPECT_EQ("010", ShownPages()) << index;
		EXPECT_EQ(nullptr, fSwitcher->ViewAt(index)) << index;
	}
}

TEST_F(PickListViewTest, ViewThatIsNoPageHasNoIndex)
{
	Attach();
	AddThreePages();
	fSwitcher->SelectView(0);
	// Lives on the stack, which is fine as it is never added and so never deleted by a switcher.
	CountingView stranger("stranger");

	WindowLock lock(fWindow);
	EXPECT_EQ(PickListView::kNotAPage, fSwitcher->IndexOf(&stranger));
	EXPECT_EQ(PickListView::kNotAPage, fSwitcher->IndexOf(NULL));
	EXPECT_FALSE(fSwitcher->IsSelected(&stranger));
	EXPECT_TRUE(fSwitcher->IsSelected(fPages[0]));
	EXPECT_FALSE(fSwitcher->IsSelected(fPages[1]));
}

TEST_F(PickListViewTest, ChoosingAMenuItemShowsItsPage)
{
	Attach();
	AddThreePages();
	fSwitcher->SelectView(0);
	// Called without the window's lock, which the window's thread needs to handle the message of
	// the chosen item.
	ASSERT_EQ(B_OK, BPrivate::user_choose(Menu(), 2));

	WindowLock lock(fWindow);
	EXPECT_EQ(2, fSwitcher->SelectedIndex());
	EXPECT_EQ("001", ShownPages());
	EXPECT_EQ(2, MarkedIndex());
}

TEST_F(PickListViewTest, TheLabelIsAsWideAsTheShownName)
{
	Attach();
	AddThreePages();
	WindowLock lock(fWindow);
	BView* label = fSwitcher->FindView("label");
	float widths[3];
	// Goes back to the long name after the short "Tags", so the label has to grow again as well as
	// shrink.
	for (int32 index : {0, 1, 0, 2}) {
		fSwitcher->SelectView(index);
		float preferred;
		label->GetPreferredSize(&preferred, NULL);
		EXPECT_EQ(label->Frame().Width(), preferred) << kPageNames[index];
		widths[index] = label->Frame().Width();
	}
	// "Names" is shorter than "The Editor": the label shrank to it.
	EXPECT_LT(widths[2], widths[0]);
}

TEST_F(PickListViewTest, SelectViewLocksTheWindowItself)
{
	Attach();
	AddThreePages();
	// The new thread holds no lock, so SelectView() has to take the window's itself. The test must
	// not hold it either while it joins, or both threads would wait for ever.
	std::thread other([this]() { fSwitcher->SelectView(fPages[1]); });
	other.join();

	WindowLock lock(fWindow);
	EXPECT_EQ(1, fSwitcher->SelectedIndex());
	EXPECT_EQ("010", ShownPages());
}

namespace {

// The page shown first, the index then removed, and what should remain; shownAfter is in the form
// of ShownPages().
struct RemoveCase
{
	const char* what;
	int32 shownBefore;
	int32 removed;
	int32 pagesAfter;
	const char* shownAfter;
};

void
PrintTo(const RemoveCase& c, std::ostream* stream)
{
	*stream << c.what;
}

// PickListViewTest is already a GoogleTest fixture, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class PickListViewRemove : public PickListViewTest, public ::testing::WithParamInterface<RemoveCase>
{
};

} // namespace

TEST_P(PickListViewRemove, ShowsTheFirstRemainingPage)
{
	const RemoveCase& c = GetParam();
	Attach();
	AddThreePages();
	fSwitcher->SelectView(c.shownBefore);
	BView* removed = NULL;
	{
		WindowLock lock(fWindow);
		// Fetched before the removal, since afterwards the same index names the next page or none.
		// It is NULL for an index without a page.
		removed = fSwitcher->ViewAt(c.removed);
		fSwitcher->RemoveView(c.removed);
	}

	WindowLock lock(fWindow);
	EXPECT_EQ(c.pagesAfter, fSwitcher->CountViews()) << c.what;
	EXPECT_EQ(c.pagesAfter, Menu()->CountItems()) << c.what;
	// Any RemoveView() call here ends with page 0 selected, also when the page shown before is
	// still there.
	EXPECT_EQ(0, fSwitcher->SelectedIndex()) << c.what;
	EXPECT_EQ(0, MarkedIndex()) << c.what;
	EXPECT_EQ(c.shownAfter, ShownPages()) << c.what;
	if (removed != NULL) {
		EXPECT_EQ(nullptr, removed->Parent()) << c.what;
		EXPECT_EQ(PickListView::kNotAPage, fSwitcher->IndexOf(removed)) << c.what;
		// The removed page has no parent any more, so nobody else would free it.
		delete removed;
	}
}

// With page 2 shown, removing page 0 leaves the old page at index 1, yet the selection moves to
// index 0: "10". Index 7 removes nothing, but the selection still goes from 2 to 0: "100".
INSTANTIATE_TEST_SUITE_P(Cases, PickListViewRemove,
                         ::testing::Values(RemoveCase{"the shown page", 1, 1, 2, "10"},
                                           RemoveCase{"the first page while it is shown", 0, 0, 2,
                                                      "10"},
                                           RemoveCase{"a page before the shown one", 2, 0, 2, "10"},
                                           RemoveCase{"a page after the shown one", 1, 2, 2, "10"},
                                           RemoveCase{"no page", 2, 7, 3, "100"}));

TEST_F(PickListViewTest, RemovingTheLastPageLeavesNoSelection)
{
	Attach();
	AddThreePages();
	fSwitcher->SelectView(1);

	WindowLock lock(fWindow);
	for (CountingView* page : fPages) {
		fSwitcher->RemoveView(page);
		delete page;
	}
	EXPECT_EQ(0, fSwitcher->CountViews());
	EXPECT_EQ(0, Menu()->CountItems());
	// With no page left to fall back on, the index is kNoSelection and not 0.
	EXPECT_EQ(PickListView::kNoSelection, fSwitcher->SelectedIndex());
	EXPECT_EQ(nullptr, fSwitcher->SelectedView());
}

TEST_F(PickListViewTest, TakesItsParentsViewColour)
{
	BView* parent = new BView(BRect(0, 0, 400, 300), "parent", B_FOLLOW_ALL, 0);
	parent->SetViewColor(10, 20, 30);
	{
		WindowLock lock(fWindow);
		fWindow->AddChild(parent);
		parent->AddChild(fSwitcher);
		// The colour is taken over on attaching, so the parent's has to be set before that.
		EXPECT_EQ(make_color(10, 20, 30), fSwitcher->ViewColor());
	}

	PickListView* orphan = new PickListView(BRect(0, 0, 100, 100), "orphan", 0, 0, B_PLAIN_BORDER);
	orphan->SetViewColor(1, 2, 3);
	WindowLock lock(fWindow);
	fWindow->AddChild(orphan);
	// Directly in a window there is no parent view to copy, and the panel colour replaces the one
	// set by hand.
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), orphan->ViewColor());
}

TEST_F(PickListViewTest, ArchiveKeepsTheSelectedIndex)
{
	Attach();
	AddThreePages();
	fSwitcher->SelectView(2);
	BMessage archive;
	{
		WindowLock lock(fWindow);
		ASSERT_EQ(B_OK, fSwitcher->Archive(&archive, true));
	}
	int32 index = -1;
	EXPECT_EQ(B_OK, archive.FindInt32("selectedIndex", &index));
	EXPECT_EQ(2, index);
}

TEST_F(PickListViewTest, DeepArchiveRoundTripGivesBackPagesLabelsAndTheShownPage)
{
	Attach();
	{
		WindowLock lock(fWindow);
		for (const char* name : kPageNames) {
			// Plain views instead of CountingView, which has no Instantiate() to be rebuilt
			// through. The caption shows that a page's own children come back too.
			BView* page = new BView(BRect(0, 0, 120, 60), name, B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
			page->AddChild(new BStringView(BRect(5, 5, 100, 20), "caption", name));
			fSwitcher->AddView(page);
		}
	}
	fSwitcher->SelectView(1);
	BMessage archive;
	{
		WindowLock lock(fWindow);
		ASSERT_EQ(B_OK, fSwitcher->Archive(&archive, true));
	}

	// The copy belongs to the test until it is added to the window further down.
	PickListView* copy = dynamic_cast<PickListView*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(fSwitcher->Frame(), copy->Frame());
	EXPECT_EQ(fSwitcher->BoxBounds(), copy->BoxBounds());
	BBox* box = dynamic_cast<BBox*>(copy->FindView("pickListViewBox"));
	ASSERT_NE(nullptr, box);
	EXPECT_EQ(copy, box->Parent());
	EXPECT_EQ(B_FANCY_BORDER, box->Border());
	BMenuField* field = dynamic_cast<BMenuField*>(box->LabelView());
	ASSERT_NE(nullptr, field);
	EXPECT_STREQ("label", field->Name());

	ASSERT_EQ(3, copy->CountViews());
	EXPECT_EQ(1, copy->SelectedIndex());
	BMenu* menu = field->Menu();
	ASSERT_NE(nullptr, menu);
	EXPECT_STREQ("viewMenu", menu->Name());
	ASSERT_EQ(3, menu->CountItems());
	for (int32 i = 0; i < 3; i++) {
		BView* page = copy->ViewAt(i);
		ASSERT_NE(nullptr, page);
		EXPECT_STREQ(kPageNames[i], page->Name());
		// The source page was already fitted to the box when added, from 120 by 60 to 245 by 125;
		// the copy must have that size, not the first one.
		EXPECT_EQ(fSwitcher->ViewAt(i)->Frame(), page->Frame());
		EXPECT_EQ(i != 1, page->IsHidden()) << i;
		BStringView* caption = dynamic_cast<BStringView*>(page->FindView("caption"));
		ASSERT_NE(nullptr, caption);
		EXPECT_STREQ(kPageNames[i], caption->Text());
		EXPECT_STREQ(kPageNames[i], menu->ItemAt(i)->Label());
		ASSERT_NE(nullptr, menu->ItemAt(i)->Message());
		EXPECT_EQ(MSG_PICK_VIEW, menu->ItemAt(i)->Message()->what);
	}
	EXPECT_EQ(menu->ItemAt(1), menu->FindMarked());
	EXPECT_STREQ("Tags", field->MenuItem()->Label());

	// In a window, the pop-up drives the rebuilt switcher.
	{
		WindowLock lock(fWindow);
		// Out of the window, the old switcher is freed by TearDown(), while the copy now goes with
		// the window.
		fSwitcher->RemoveSelf();
		fWindow->AddChild(copy);
	}
	ASSERT_EQ(B_OK, BPrivate::user_choose(menu, 2));
	WindowLock lock(fWindow);
	EXPECT_EQ(2, copy->SelectedIndex());
	EXPECT_TRUE(copy->ViewAt(1)->IsHidden());
	EXPECT_FALSE(copy->ViewAt(2)->IsHidden());
	EXPECT_STREQ("Names", field->MenuItem()->Label());
}

// The index written into the archive and the one the rebuilt switcher should report; -999 is the
// value for no selection.
struct StoredIndexCase
{
	const char* name;
	int32 stored;
	int32 restored;
};

class PickListViewStoredIndex : public ::testing::TestWithParam<StoredIndexCase>
{
};

TEST_P(PickListViewStoredIndex, RestoresAnIndexThatNamesAPage)
{
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	switcher.AddView(new BView(BRect(0, 0, 10, 10), "one", 0, 0));
	switcher.AddView(new BView(BRect(0, 0, 10, 10), "two", 0, 0));
	BMessage archive;
	ASSERT_EQ(B_OK, switcher.Archive(&archive, true));
	// Overwrites the field that Archive() has written, also for a switcher with nothing selected.
	archive.ReplaceInt32("selectedIndex", GetParam().stored);

	std::unique_ptr<BArchivable> copy(instantiate_object(&archive));
	PickListView* rebuilt = dynamic_cast<PickListView*>(copy.get());
	ASSERT_NE(nullptr, rebuilt);
	EXPECT_EQ(2, rebuilt->CountViews());
	// A stored index takes effect although the copy is in no window, unlike a SelectView() call
	// before attaching.
	EXPECT_EQ(GetParam().restored, rebuilt->SelectedIndex());
}

// Two pages make 1 the last valid index and 2 the first to be dropped. The last argument turns the
// case names into test names, so they may hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PickListViewStoredIndex,
                         ::testing::Values(StoredIndexCase{"FirstPage", 0, 0},
                                           StoredIndexCase{"LastPage", 1, 1},
                                           StoredIndexCase{"NoSelection", -999, -999},
                                           StoredIndexCase{"PastTheLastPage", 2, -999},
                                           StoredIndexCase{"Negative", -3, -999}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickListView, ArchiveWithoutSelectedIndexGivesNoSelection)
{
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	switcher.AddView(new BView(BRect(0, 0, 10, 10), "page", 0, 0));
	BMessage archive;
	ASSERT_EQ(B_OK, switcher.Archive(&archive, true));
	// Stands for an archive that lacks the field altogether, which must read as no selection and
	// not as page 0.
	archive.RemoveName("selectedIndex");

	PickListView copy(&archive);
	EXPECT_EQ(PickListView::kNoSelection, copy.SelectedIndex());
}

TEST(PickListView, ShallowArchiveGivesAnEmptyWorkingSwitcher)
{
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	BMessage archive;
	// A shallow archive holds no child views, so the copy cannot get its box and label from there;
	// adding a page shows that it works all the same.
	ASSERT_EQ(B_OK, switcher.Archive(&archive, false));

	PickListView copy(&archive);
	EXPECT_EQ(0, copy.CountViews());
	copy.AddView(new BView(BRect(0, 0, 10, 10), "page", 0, 0));
	EXPECT_EQ(1, copy.CountViews());
}

TEST(PickListView, InstantiateRefusesOtherClasses)
{
	BView view(BRect(0, 0, 10, 10), "plain", 0, 0);
	BMessage archive;
	ASSERT_EQ(B_OK, view.Archive(&archive, true));
	// The archive names BView as its class, and Instantiate() answers with NULL instead of
	// building a switcher from foreign data.
	EXPECT_EQ(nullptr, PickListView::Instantiate(&archive));
}

TEST(PickListView, WritesATraceLinePerOperation)
{
	// Must exist before the calls whose output it is to catch.
	BPrivate::DebugCapture capture;
	PickListView switcher(BRect(0, 0, 300, 200), "pickListView", B_FOLLOW_ALL, 0, B_FANCY_BORDER);
	BView* page = new BView(BRect(0, 0, 10, 10), "page", 0, 0);
	switcher.AddView(page);
	// The cast picks the index overload, as a plain 0 could also mean a null view pointer. Without
	// a window nothing gets selected, but the trace line is still written.
	switcher.SelectView((int32)0);
	switcher.RemoveView((int32)0);
	delete page;
	// The test never calls CountViews() itself, so that line has to come from within one of the
	// other calls.
	for (const char* line : {"PickListView::AddView(BView*)\n", "PickListView::SelectView(int32)\n",
	                         "PickListView::RemoveView(int32)\n", "PickListView::CountViews()\n"}) {
		EXPECT_TRUE(capture.Contains(line)) << line;
	}
}
