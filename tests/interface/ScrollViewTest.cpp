/*
 * Checks how a BScrollView lays its border and bars around a target view, and how a BScrollBar and
 * its target keep each other in step. The layout cases work without a window. ScrollBarTest puts a
 * scroll view with both bars into the window of WidgetTest, changes the bar or the target under
 * the lock, and releases it before simulating the user. The last test drops files on a list inside
 * a scroll view and expects them at the view around it.
 */
#include <gtest/gtest.h>

#include <math.h>

#include <Entry.h>
#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <UserInput.h>

#include "common/Recording.h"

TEST(ScrollView, FrameIsTheTargetsPlusBorderAndBars)
{
	// The target's frame is the same in each case. A plain border adds 1 on every side and a fancy
	// one 2, so the left edge goes from 10 to 9 or 8. A bar adds 14 more on its side: with a fancy
	// border and a vertical bar the right edge is 110 + 2 + 14 = 126.
	struct
	{
		bool horizontal;
		bool vertical;
		border_style border;
		BRect frame;
	} cases[] = {
	    {false, false, B_NO_BORDER, BRect(10, 20, 110, 220)},
	    {false, false, B_PLAIN_BORDER, BRect(9, 19, 111, 221)},
	    {false, false, B_FANCY_BORDER, BRect(8, 18, 112, 222)},
	    {true, false, B_FANCY_BORDER, BRect(8, 18, 112, 236)},
	    {false, true, B_FANCY_BORDER, BRect(8, 18, 126, 222)},
	    {true, true, B_FANCY_BORDER, BRect(8, 18, 126, 236)},
	    {true, true, B_PLAIN_BORDER, BRect(9, 19, 125, 235)},
	};
	for (const auto& c : cases) {
		BView* target = new BView(BRect(10, 20, 110, 220), "target", B_FOLLOW_ALL, 0);
		// The scroll view takes the target as its child and deletes it when this local goes out of
		// scope at the end of each round.
		BScrollView view("scroll", target, B_FOLLOW_ALL, 0, c.horizontal, c.vertical, c.border);
		EXPECT_EQ(view.Frame(), c.frame) << c.horizontal << c.vertical << c.border;
		EXPECT_EQ(target->Parent(), &view);
		EXPECT_EQ(view.Target(), target);
		// The target keeps its size inside the border.
		EXPECT_EQ(target->Frame().Width(), 100);
		EXPECT_EQ(target->Frame().Height(), 200);
		EXPECT_EQ(view.ScrollBar(B_HORIZONTAL) != NULL, c.horizontal);
		EXPECT_EQ(view.ScrollBar(B_VERTICAL) != NULL, c.vertical);

		BScrollBar* vertical = view.ScrollBar(B_VERTICAL);
		if (vertical != NULL) {
			EXPECT_EQ(vertical->Parent(), &view);
			EXPECT_EQ(vertical->Target(), target);
			EXPECT_EQ(vertical->Orientation(), B_VERTICAL);
			EXPECT_EQ(vertical->Frame().Width(), B_V_SCROLL_BAR_WIDTH);
			// Edges are inclusive, so the bar starts one pixel after the target's last column and
			// the two do not overlap.
			EXPECT_EQ(vertical->Frame().left, target->Frame().right + 1);
			EXPECT_LE(vertical->Frame().right, view.Bounds().right);
		}
		BScrollBar* horizontal = view.ScrollBar(B_HORIZONTAL);
		if (horizontal != NULL) {
			EXPECT_EQ(horizontal->Frame().Height(), B_H_SCROLL_BAR_HEIGHT);
			EXPECT_EQ(horizontal->Frame().top, target->Frame().bottom + 1);
			EXPECT_LE(horizontal->Frame().bottom, view.Bounds().bottom);
		}
	}
}

// Gives each test an attached scroll view with both bars. The window's views own the target and
// the bars, so nothing is deleted here.
class ScrollBarTest : public WidgetTest
{
protected:
	virtual void SetUp() override
	{
		WidgetTest::SetUp();
		ASSERT_TRUE(fWindow->Lock());
		fTarget = new BView(BRect(0, 0, 199, 99), "target", B_FOLLOW_ALL, B_WILL_DRAW);
		fScrollView = new BScrollView("scroll", fTarget, B_FOLLOW_ALL, 0, true, true);
		fView->AddChild(fScrollView);
		// Borrowed from the scroll view, which created the bar and keeps it.
		fBar = fScrollView->ScrollBar(B_VERTICAL);
		fWindow->Unlock();
	}

	BView* fTarget = NULL;
	BScrollView* fScrollView = NULL;
	BScrollBar* fBar = NULL;
};

TEST_F(ScrollBarTest, RangeZeroToZeroCannotScroll)
{
	ASSERT_TRUE(fWindow->Lock());
	// Started outside the expected result, so the checks prove that GetRange writes both values.
	float min = -1;
	float max = -1;
	fBar->GetRange(&min, &max);
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, 0);
	fBar->SetValue(50);
	EXPECT_EQ(fBar->Value(), 0);
	EXPECT_EQ(fTarget->Bounds().top, 0);
	fWindow->Unlock();
	// The call succeeds, but with no range neither the bar nor the target may move.
	ASSERT_EQ(BPrivate::user_scroll(fBar, 30), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fBar->Value(), 0);
	EXPECT_EQ(fTarget->Bounds().top, 0);
	fWindow->Unlock();
}

TEST_F(ScrollBarTest, ValueScrollsTheTargetAndTheTargetMovesTheBar)
{
	ASSERT_TRUE(fWindow->Lock());
	fBar->SetRange(0, 800);
	fBar->SetProportion(0.2f);
	fBar->SetSteps(10, 200);
	fBar->SetValue(300);
	// Setting the value scrolls the target at once, within the same call, and on the bar's own
	// axis only.
	EXPECT_EQ(fTarget->Bounds().top, 300);
	EXPECT_EQ(fTarget->Bounds().left, 0);
	// Values are kept within the range.
	fBar->SetValue(5000);
	EXPECT_EQ(fBar->Value(), 800);
	EXPECT_EQ(fTarget->Bounds().top, 800);

	// The other direction: scrolling the view moves the vertical bar to 120 and leaves the
	// horizontal one at 0.
	fTarget->ScrollTo(BPoint(0, 120));
	EXPECT_EQ(fBar->Value(), 120);
	EXPECT_EQ(fScrollView->ScrollBar(B_HORIZONTAL)->Value(), 0);
	float small;
	float large;
	fBar->GetSteps(&small, &large);
	EXPECT_EQ(small, 10);
	EXPECT_EQ(large, 200);
	EXPECT_FLOAT_EQ(fBar->Proportion(), 0.2f);
	// Shrinking the range brings the value, and the target, back into it.
	fBar->SetRange(0, 50);
	// The value was 120, above the new maximum of 50, so it is pulled down to 50 and takes the
	// target along.
	EXPECT_EQ(fBar->Value(), 50);
	EXPECT_EQ(fTarget->Bounds().top, 50);
	fWindow->Unlock();

	// A user's scroll to a position within the range has the same effect as SetValue.
	ASSERT_EQ(BPrivate::user_scroll(fBar, 20), B_OK);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fBar->Value(), 20);
	EXPECT_EQ(fTarget->Bounds().top, 20);
	fWindow->Unlock();
}

TEST(ScrollBar, ProportionStaysBetweenZeroAndOne)
{
	// A NULL target is allowed; the bar then keeps its values alone.
	BScrollBar bar(BRect(0, 0, 14, 99), "bar", NULL, 0, 100, B_VERTICAL);
	struct
	{
		float ratio;
		// Ratios outside 0 to 1 are stored as the nearer limit. NAN has to become 0 and needs
		// care, because every ordering comparison with it is false and a simple limit check may
		// let it through.
		float stored;
	} cases[] = {{0.5f, 0.5f}, {1.5f, 1}, {-1, 0}, {NAN, 0}, {1, 1}};
	for (const auto& c : cases) {
		bar.SetProportion(c.ratio);
		EXPECT_EQ(bar.Proportion(), c.stored) << c.ratio;
	}
}

// Files dropped on a list inside a scroll view reach the view around them.
TEST_F(WidgetTest, DropOnAListReachesTheViewAroundIt)
{
	ASSERT_TRUE(fWindow->Lock());
	BListView* list = new BListView(BRect(0, 0, 79, 79), "listView");
	BScrollView* scrollView = new BScrollView("scrollView", list, B_FOLLOW_ALL, 0, true, true);
	fView->AddChild(scrollView);
	fWindow->Unlock();

	entry_ref refs[2] = {entry_ref(1, 2, "a.mp3"), entry_ref(1, 2, "b.mp3")};
	ASSERT_EQ(BPrivate::user_drop_refs(list, BPoint(10, 10), refs, 2), B_OK);
	// Read without waiting in Idle, so the drop must have been delivered by the time
	// user_drop_refs returns.
	std::vector<BMessage> got = fViewMessages.Messages();
	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0].what, uint32(B_SIMPLE_DATA));
	entry_ref ref;
	// Index 1 is the second file, which shows that the one message carries both.
	ASSERT_EQ(got[0].FindRef("refs", 1, &ref), B_OK);
	EXPECT_STREQ(ref.name, "b.mp3");
	EXPECT_TRUE(fWindowMessages.Messages().empty());
}
