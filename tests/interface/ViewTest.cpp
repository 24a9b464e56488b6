/*
 * Exercises BView on its own and inside a BWindow: layout, scrolling, coordinates, the child list,
 * hiding, attach hooks, archiving and message passing, then the text setters of several widgets.
 * Parents mostly live on the stack while children come from new, because a view deletes the
 * children it still has. Two tables drive the parameterised tests, one for resizing modes and one
 * for Hide and Show sequences. HookView writes its hook calls into a vector owned by the test, so
 * a whole order of calls is compared at once. The windows here are not shown; each is locked and
 * then told to Quit, which also disposes of its views.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Box.h>
#include <Button.h>
#include <ListItem.h>
#include <MenuItem.h>
#include <Message.h>
#include <ScrollBar.h>
#include <StatusBar.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include "DisplayLink.h"

namespace {

struct FollowCase
{
	// Becomes the suffix of the generated test name, so it must be unique in the table and hold
	// only letters, digits or underscores.
	const char* name;
	uint32 mode;
	BRect expected; // the child's frame after the parent grew by (100, 50)
};

// A parent of 200 x 100 with a child at (10, 20)-(60, 40), grown by (100, 50).
const FollowCase kFollowCases[] = {
    {"LeftTop", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 20, 60, 40)},
    {"None", B_FOLLOW_NONE, BRect(10, 20, 60, 40)},
    {"RightTop", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(110, 20, 160, 40)},
    {"LeftRight", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 20, 160, 40)},
    {"LeftBottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 70, 60, 90)},
    {"TopBottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 20, 60, 90)},
    {"AllSides", B_FOLLOW_ALL_SIDES, BRect(10, 20, 160, 90)},
    {"All", B_FOLLOW_ALL, BRect(10, 20, 160, 90)},
    {"RightBottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(110, 70, 160, 90)},
    {"Centers", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(60, 45, 110, 65)},
};

// Empty fixture that only carries a FollowCase into the test body.
class FollowTest : public ::testing::TestWithParam<FollowCase>
{
};

// An edge that follows the right or bottom side moves by the full growth, and a centred view moves
// by half of it. LeftRight keeps left at 10 and moves right to 60 + 100 = 160; Centers shifts by
// (50, 25), so (10, 20) becomes (60, 45).
TEST_P(FollowTest, ChildFollowsParentResize)
{
	// The parent is in no window, so the children have to be laid out within ResizeBy itself,
	// without a window thread.
	BView parent(BRect(0, 0, 200, 100), "parent", B_FOLLOW_ALL, 0);
	BView* child = new BView(BRect(10, 20, 60, 40), "child", GetParam().mode, 0);
	parent.AddChild(child);
	parent.ResizeBy(100, 50);
	EXPECT_EQ(child->Frame(), GetParam().expected);
}

// The lambda names each case after its mode, as in
// Modes/FollowTest.ChildFollowsParentResize/LeftTop, where gtest would otherwise use the index.
INSTANTIATE_TEST_SUITE_P(Modes, FollowTest, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) {
	                         return info.param.name;
                         });

// Each level hands its own size change down to the next. Growing root by (40, -20) moves the box's
// right edge to 330 and its bottom to 170; page changes by the same amount to 315 and 155, and
// corner, tied to the right and bottom, shifts whole from (260, 160) to (300, 140).
TEST(View, GrandchildrenFollowThroughTheirParents)
{
	BView root(BRect(0, 0, 300, 200), "root", B_FOLLOW_ALL, 0);
	BView* box = new BView(BRect(10, 10, 290, 190), "box", B_FOLLOW_ALL_SIDES, 0);
	BView* page = new BView(BRect(5, 5, 275, 175), "page", B_FOLLOW_ALL_SIDES, 0);
	BView* corner =
	    new BView(BRect(260, 160, 270, 170), "corner", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
	root.AddChild(box);
	box->AddChild(page);
	page->AddChild(corner);
	root.ResizeBy(40, -20);
	EXPECT_EQ(box->Frame(), BRect(10, 10, 330, 170));
	EXPECT_EQ(page->Frame(), BRect(5, 5, 315, 155));
	EXPECT_EQ(corner->Frame(), BRect(300, 140, 310, 150));
}

TEST(View, FrameIsKeptBeforeAddingAndBoundsStartAtTheScrollOffset)
{
	BView view(BRect(10, 20, 110, 70), NULL, B_FOLLOW_NONE, 0);
	EXPECT_EQ(view.Frame(), BRect(10, 20, 110, 70));
	EXPECT_EQ(view.Bounds(), BRect(0, 0, 100, 50));
	// The arguments are a width and a height measured between edges, so right becomes 10 + 30 = 40
	// and bottom 20 + 40 = 60.
	view.ResizeTo(30, 40);
	EXPECT_EQ(view.Frame(), BRect(10, 20, 40, 60));
	// Scrolling moves only the origin of Bounds; the size stays 30 x 40, hence the bottom of 740,
	// and the frame in the parent does not change.
	view.ScrollTo(BPoint(0, 700));
	EXPECT_EQ(view.Bounds(), BRect(0, 700, 30, 740));
	EXPECT_EQ(view.Frame(), BRect(10, 20, 40, 60));
}

TEST(View, ScrollBarsThatTargetTheViewFollowItsScroll)
{
	BView parent(BRect(0, 0, 300, 200), "scroller", 0, 0);
	BView* target = new BView(BRect(0, 0, 285, 185), "list", 0, 0);
	BScrollBar* vertical = new BScrollBar(BRect(286, 0, 300, 185), "v", target, 0, 800, B_VERTICAL);
	BScrollBar* horizontal =
	    new BScrollBar(BRect(0, 186, 285, 200), "h", target, 0, 100, B_HORIZONTAL);
	parent.AddChild(target);
	parent.AddChild(vertical);
	parent.AddChild(horizontal);

	// The link works both ways: scrolling the view sets both bars, and setting one bar scrolls the
	// view along that axis only, so x is still 30 after the vertical bar goes to 100.
	target->ScrollTo(BPoint(30, 700));
	EXPECT_EQ(vertical->Value(), 700);
	EXPECT_EQ(horizontal->Value(), 30);
	vertical->SetValue(100);
	EXPECT_EQ(target->Bounds().LeftTop(), BPoint(30, 100));

	// Deleting the target leaves the bars without one.
	delete target;
	// The bars hold plain pointers, so the dying view has to clear them. It must also have left
	// its parent, or the parent's destructor would delete it again.
	EXPECT_EQ(vertical->Target(), nullptr);
	EXPECT_EQ(horizontal->Target(), nullptr);
}

TEST(View, ConvertsBetweenParentWindowAndScreen)
{
	BWindow* window = new BWindow(BRect(100, 50, 500, 350), "w", B_TITLED_WINDOW, 0);
	BView* outer = new BView(BRect(10, 20, 210, 220), "outer", B_FOLLOW_NONE, 0);
	BView* inner = new BView(BRect(5, 5, 105, 105), "inner", B_FOLLOW_NONE, 0);
	window->AddChild(outer);
	outer->AddChild(inner);
	inner->ScrollTo(BPoint(0, 30));

	// To reach the parent, subtract the scroll origin and add the frame origin: (1 - 0 + 5, 31 -
	// 30 + 5) gives (6, 6).
	EXPECT_EQ(inner->ConvertToParent(BPoint(1, 31)), BPoint(6, 6));
	EXPECT_EQ(inner->ConvertFromParent(BPoint(6, 6)), BPoint(1, 31));
	// The inner view's visible corner (0, 30) is (5, 5) in outer, (15, 25) in the window and, with
	// the window at (100, 50), (115, 75) on the screen.
	EXPECT_EQ(inner->ConvertToScreen(BPoint(0, 30)), BPoint(115, 75));
	EXPECT_EQ(inner->ConvertFromScreen(BPoint(115, 75)), BPoint(0, 30));
	EXPECT_EQ(outer->ConvertToScreen(outer->Bounds()), BRect(110, 70, 310, 270));
	// Quit has to be called with the window locked, and it deletes the window, which is why
	// windows come from new.
	window->Lock();
	window->Quit();
}

TEST(View, ChildrenKeepTheirOrderAndBeforeInserts)
{
	BView parent(BRect(0, 0, 10, 10), "parent", 0, 0);
	BView* a = new BView(BRect(), "a", 0, 0);
	BView* b = new BView(BRect(), "b", 0, 0);
	BView* c = new BView(BRect(), "c", 0, 0);
	parent.AddChild(a);
	parent.AddChild(c);
	// The second argument names the sibling to insert in front of, so b lands between a and c
	// although it is added last.
	parent.AddChild(b, c);
	ASSERT_EQ(parent.CountChildren(), 3);
	EXPECT_EQ(parent.ChildAt(0), a);
	EXPECT_EQ(parent.ChildAt(1), b);
	EXPECT_EQ(parent.ChildAt(2), c);
	// An index past the end or below zero gives a null pointer, so callers may loop until ChildAt
	// returns none.
	EXPECT_EQ(parent.ChildAt(3), nullptr);
	EXPECT_EQ(parent.ChildAt(-1), nullptr);
	EXPECT_EQ(b->NextSibling(), c);
	EXPECT_EQ(b->PreviousSibling(), a);
	EXPECT_EQ(b->Parent(), &parent);
	EXPECT_EQ(b->NextHandler(), &parent);
}

TEST(View, AViewIsAddedOnlyOnce)
{
	BView first(BRect(0, 0, 10, 10), "first", 0, 0);
	BView second(BRect(0, 0, 10, 10), "second", 0, 0);
	BView* child = new BView(BRect(), "child", 0, 0);
	first.AddChild(child);
	// The next three calls must change nothing: the child is already here, then it belongs to
	// another parent, then a view is added to itself.
	first.AddChild(child);
	second.AddChild(child);
	first.AddChild(&first);
	EXPECT_EQ(first.CountChildren(), 1);
	EXPECT_EQ(second.CountChildren(), 0);
	EXPECT_EQ(child->Parent(), &first);

	// An ancestor cannot become its own descendant's child.
	BView* grandchild = new BView(BRect(), "grandchild", 0, 0);
	child->AddChild(grandchild);
	// False because first has no parent to be removed from.
	EXPECT_TRUE(first.RemoveSelf() == false);
	// Accepting this would close a loop from child to grandchild and back, and a walk over the
	// tree would not end.
	grandchild->AddChild(child);
	EXPECT_EQ(grandchild->CountChildren(), 0);
}

TEST(View, RemoveChildKeepsTheChild)
{
	BView parent(BRect(0, 0, 10, 10), "parent", 0, 0);
	BView child(BRect(), "child", 0, 0);
	// Removing a child hands it back without deleting it, so a view on the stack can be used. It
	// has to be out of the parent before the parent's destructor runs.
	parent.AddChild(&child);
	EXPECT_TRUE(parent.RemoveChild(&child));
	// Removing a view that is no longer a child is reported as false and does no harm to the list.
	EXPECT_FALSE(parent.RemoveChild(&child));
	EXPECT_EQ(child.Parent(), nullptr);
	EXPECT_EQ(parent.CountChildren(), 0);
	parent.AddChild(&child);
	EXPECT_TRUE(child.RemoveSelf());
	EXPECT_FALSE(child.RemoveSelf());
}

TEST(View, FindViewSearchesTheDescendantsByName)
{
	BView root(BRect(0, 0, 10, 10), "root", 0, 0);
	BView* a = new BView(BRect(), "a", 0, 0);
	BView* deep = new BView(BRect(), "deep", 0, 0);
	BView* unnamed = new BView(BRect(), NULL, 0, 0);
	// The nameless view goes first, so each search has to get past a NULL name before it reaches
	// the others.
	root.AddChild(unnamed);
	root.AddChild(a);
	a->AddChild(deep);
	EXPECT_EQ(root.FindView("deep"), deep);
	EXPECT_EQ(root.FindView("a"), a);
	// The search covers the views below root and not root itself.
	EXPECT_EQ(root.FindView("root"), nullptr);
	EXPECT_EQ(root.FindView("missing"), nullptr);
	// NULL is not a wildcard: it does not match the child whose name is NULL.
	EXPECT_EQ(root.FindView(NULL), nullptr);
}

struct HideCase
{
	const char* calls; // 'h' for Hide, 's' for Show
	bool hidden;
};

// The calls behave like a counter that goes up on Hide and down on Show, with the view hidden
// while it is above zero. "hhs" ends at 2 - 1 = 1 and is hidden; "ssh" ends at -1 and is visible,
// and "shh" needs its second Hide to reach 1.
const HideCase kHideCases[] = {
    {"", false},
    {"h", true},
    {"hs", false},
    {"hh", true},
    {"hhs", true},
    {"hhss", false},
    {"sh", false}, // a Show on a visible view is cancelled by one
                   // Hide
    {"ssh", false},
    {"shh", true},
};

class HideTest : public ::testing::TestWithParam<HideCase>
{
};

TEST_P(HideTest, ShowAndHideNest)
{
	BView view(BRect(0, 0, 10, 10), "view", 0, 0);
	for (const char* c = GetParam().calls; *c != '\0'; c++) {
		if (*c == 'h')
			view.Hide();
		else
			view.Show();
	}
	EXPECT_EQ(view.IsHidden(), GetParam().hidden);
}

// No name function is given, so the cases are numbered, as in
// Sequences/HideTest.ShowAndHideNest/0.
INSTANTIATE_TEST_SUITE_P(Sequences, HideTest, ::testing::ValuesIn(kHideCases));

TEST(View, IsHiddenAsksOnlyTheViewUnlessLookingFromAbove)
{
	BView parent(BRect(0, 0, 10, 10), "parent", 0, 0);
	BView* child = new BView(BRect(), "child", 0, 0);
	parent.AddChild(child);
	parent.Hide();
	// Without an argument only the view's own Hide and Show calls count; with NULL the hidden
	// ancestors count too. Seen from the parent, the parent's own state is left out, so the child
	// is visible again.
	EXPECT_FALSE(child->IsHidden());
	EXPECT_TRUE(child->IsHidden(NULL));
	EXPECT_FALSE(child->IsHidden(&parent));
}

// Records the order of the attach and detach hooks of a tree.
class HookView : public BView
{
public:
	// The log is borrowed and must outlive the view. The flags are 0, so a test that wants
	// FrameResized has to set B_FRAME_EVENTS itself.
	HookView(const char* name, std::vector<std::string>* log)
	    : BView(BRect(0, 0, 10, 10), name, 0, 0), fLog(log)
	{
	}

	// Logs before adding the extra child, so this view's entry comes ahead of the entries the new
	// child makes from inside AddChild.
	virtual void AttachedToWindow() override
	{
		BView::AttachedToWindow();
		fLog->push_back(std::string("attached ") + Name());
		if (fAddOnAttach != NULL)
			AddChild(fAddOnAttach);
	}
	virtual void AllAttached() override { fLog->push_back(std::string("all ") + Name()); }
	virtual void DetachedFromWindow() override
	{
		fLog->push_back(std::string("detached ") + Name());
	}
	// Cuts the sizes to whole numbers so that an entry compares as plain text, such as "resized
	// events 35x45".
	virtual void FrameResized(float width, float height) override
	{
		fLog->push_back(std::string("resized ") + Name() + " " + std::to_string(int(width)) + "x" +
		                std::to_string(int(height)));
	}

	// Added as a child from within AttachedToWindow when set; the tree then owns it.
	BView* fAddOnAttach = NULL;

private:
	std::vector<std::string>* fLog;
};

TEST(View, AttachHooksRunAtOnceParentFirstAllAttachedChildrenFirst)
{
	std::vector<std::string> log;
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "w", B_TITLED_WINDOW, 0);
	HookView* top = new HookView("top", &log);
	HookView* a = new HookView("a", &log);
	HookView* b = new HookView("b", &log);
	top->AddChild(a);
	a->AddChild(b);
	// A view that builds its tree in AttachedToWindow: the new child is attached once.
	HookView* late = new HookView("late", &log);
	top->fAddOnAttach = late;

	window->AddChild(top);
	// AttachedToWindow runs from parent to child and AllAttached on the way back up. The child
	// added by top's hook finishes both of its hooks before a is visited, and it must not be
	// attached again when the walk comes to it as top's last child.
	std::vector<std::string> expected = {"attached top", "attached late", "all late", "attached a",
	                                     "attached b",   "all b",         "all a",    "all top"};
	EXPECT_EQ(log, expected);
	EXPECT_EQ(b->Window(), window);
	// A view directly in the window has no parent view; its handler chain goes on to the window
	// instead.
	EXPECT_EQ(top->Parent(), nullptr);
	EXPECT_EQ(top->NextHandler(), window);
	EXPECT_EQ(b->Looper(), window);

	log.clear();
	window->RemoveChild(top);
	// Detaching runs parent first in child order, and late comes last because it was appended
	// after a.
	expected = {"detached top", "detached a", "detached b", "detached late"};
	EXPECT_EQ(log, expected);
	EXPECT_EQ(b->Window(), nullptr);
	EXPECT_EQ(b->Looper(), nullptr);
	// RemoveChild gave the tree back to the test, so it is deleted here, along with the views
	// below it.
	delete top;
	window->Lock();
	window->Quit();
}

TEST(View, FrameResizedOnlyForFrameEventsViewsInAWindow)
{
	std::vector<std::string> log;
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "w", B_TITLED_WINDOW, 0);
	HookView* plain = new HookView("plain", &log);
	HookView* events = new HookView("events", &log);
	events->SetFlags(B_FRAME_EVENTS);
	events->SetResizingMode(B_FOLLOW_ALL);
	events->ResizeBy(5, 5); // not in a window yet
	window->AddChild(plain);
	window->AddChild(events);
	// Drops the entries made while attaching, so that only the resizes below are compared.
	log.clear();

	plain->ResizeBy(10, 10);
	window->ResizeBy(20, 30);
	// The first resize logs nothing because plain lacks B_FRAME_EVENTS. The other view was 10 wide
	// and high, grew to 15, and follows the window by (20, 30) to 35 x 45.
	std::vector<std::string> expected = {"resized events 35x45"};
	EXPECT_EQ(log, expected);
	window->Lock();
	window->Quit();
}

TEST(View, ResizeToPreferredReachesTheOverride)
{
	class Sized : public BView
	{
	public:
		Sized() : BView(BRect(0, 0, 1, 1), "sized", 0, 0) {}
		virtual void GetPreferredSize(float* width, float* height) override
		{
			*width = 120;
			*height = 30;
		}
	};
	Sized view;
	// The new size must come from the virtual GetPreferredSize; the initial size of 1 x 1 would
	// show if the override were bypassed.
	view.ResizeToPreferred();
	EXPECT_EQ(view.Bounds(), BRect(0, 0, 120, 30));
}

TEST(View, StringWidthWorksBeforeAttachingAndFollowsTheFontSize)
{
	BView view(BRect(0, 0, 10, 10), "v", 0, 0);
	float plain = view.StringWidth("Artist");
	// The limits are wide because the exact width depends on the font in use.
	EXPECT_GT(plain, 20);
	EXPECT_LT(plain, 60);
	EXPECT_FLOAT_EQ(plain, be_plain_font->StringWidth("Artist"));
	EXPECT_GT(view.StringWidth("Artist Artist"), plain);
	view.SetFontSize(24);
	EXPECT_GT(view.StringWidth("Artist"), 1.7f * plain);
	// No text and empty text both measure zero, so callers need no check of their own.
	EXPECT_EQ(view.StringWidth(NULL), 0);
	EXPECT_EQ(view.StringWidth(""), 0);
}

TEST(View, ArchiveKeepsFrameModeFlagsAndColour)
{
	BView view(BRect(5, 6, 70, 80), "archived", B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS);
	view.SetViewColor(make_color(1, 2, 3));
	view.Hide();
	BMessage archive;
	// False leaves the children out of the archive; the view's own state, including being hidden,
	// is still stored.
	ASSERT_EQ(view.Archive(&archive, false), B_OK);
	EXPECT_TRUE(validate_instantiation(&archive, "BView"));

	// Instantiate returns a new object through its base class, so it is cast here and deleted by
	// the test.
	BView* copy = dynamic_cast<BView*>(BView::Instantiate(&archive));
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->Name(), "archived");
	EXPECT_EQ(copy->Frame(), BRect(5, 6, 70, 80));
	EXPECT_EQ(copy->ResizingMode(), uint32(B_FOLLOW_ALL));
	EXPECT_EQ(copy->Flags(), uint32(B_WILL_DRAW | B_FRAME_EVENTS));
	EXPECT_EQ(copy->ViewColor(), make_color(1, 2, 3));
	EXPECT_TRUE(copy->IsHidden());
	delete copy;
}

TEST(View, MessagesItDoesNotHandleGoToTheParent)
{
	class Catcher : public BView
	{
	public:
		Catcher() : BView(BRect(0, 0, 10, 10), "catcher", 0, 0) {}
		// Keeps the code and does not call the base class, so the message stops here.
		virtual void MessageReceived(BMessage* message) override { fWhat = message->what; }
		uint32 fWhat = 0;
	};
	Catcher parent;
	BView* child = new BView(BRect(), "child", 0, 0);
	parent.AddChild(child);
	BMessage message('abcd');
	// Called directly, without a looper: the base MessageReceived passes an unknown message to the
	// next handler, which is the parent.
	child->MessageReceived(&message);
	EXPECT_EQ(parent.fWhat, uint32('abcd'));
}

} // namespace

// A widget given a part of its own text as the new text keeps that part, and NULL stays
// apart from an empty text where the BeOS API tells them apart.
TEST(WidgetText, APartOfItsOwnTextAndNoTextAreKeptApart)
{
	BButton button(BRect(0, 0, 99, 20), "button", "Apply Changes", NULL);
	// The argument points into the string the button itself holds, just past "Apply ". The setter
	// has to copy the new text before it releases the old one, or it would read freed memory. The
	// other widgets below are held to the same rule.
	button.SetLabel(button.Label() + 6);
	EXPECT_STREQ(button.Label(), "Changes");
	// NULL means no label and reads back as NULL, while an empty string is a label and reads back
	// as one.
	button.SetLabel(NULL);
	EXPECT_EQ(button.Label(), nullptr);
	button.SetLabel("");
	ASSERT_NE(button.Label(), nullptr);
	EXPECT_STREQ(button.Label(), "");

	BStringView string(BRect(0, 0, 99, 20), "string", "3 / 12 selected");
	string.SetText(string.Text() + 7);
	EXPECT_STREQ(string.Text(), "selected");

	BBox box(BRect(0, 0, 99, 99), "box");
	box.SetLabel("Mode box");
	box.SetLabel(box.Label() + 5);
	EXPECT_STREQ(box.Label(), "box");

	BMenuItem item("The Editor", NULL);
	item.SetLabel(item.Label() + 4);
	EXPECT_STREQ(item.Label(), "Editor");

	BStringItem row("Band - Song.mp3");
	row.SetText(row.Text() + 7);
	EXPECT_STREQ(row.Text(), "Song.mp3");

	BStatusBar bar(BRect(0, 0, 99, 30), "bar", "0%", "100%");
	// The text is kept apart from the two labels given to the constructor, so only "12 of 40" is
	// replaced by its own tail.
	bar.SetText("12 of 40");
	bar.SetText(bar.Text() + 6);
	EXPECT_STREQ(bar.Text(), "40");
}
