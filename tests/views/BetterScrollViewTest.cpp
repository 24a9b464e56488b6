/*
 * Checks how BetterScrollView turns a data rectangle and the size of its target view into scroll
 * bar ranges, proportions and steps, and how the corner view between the bars shows by its colour
 * whether there is anything to scroll. Where a test needs a window, it locks it, calls
 * SetDataRect(), scrolls or resizes, and then reads back the bars, the target's bounds and the
 * corner. The last test looks at the drawing commands that the corner leaves behind after an
 * update.
 */
#include <gtest/gtest.h>

#include <DisplayLink.h>
#include <ScrollBar.h>
#include <Window.h>

#include <math.h>

#include "views/BetterScrollView.h"
#include "views/ScrollViewCorner.h"

namespace {

struct Bar
{
	float min;
	float max;
	float proportion;
};

Bar
BarState(BScrollBar* bar)
{
	Bar state;
	bar->GetRange(&state.min, &state.max);
	state.proportion = bar->Proportion();
	return state;
}

class BetterScrollViewTest : public ::testing::Test
{
protected:
	virtual void TearDown() override
	{
		// Quit() needs the lock and deletes the window with all its views. Tests that keep the
		// scroll view on the stack leave fWindow NULL and skip this.
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	// A scroll view around a target with bounds (0, 0)-(width, height), in a window that
	// is not shown: the tests call the model directly.
	void Build(float width = 300, float height = 200, bool horizontal = true, bool corner = true)
	{
		fWindow = new BWindow(BRect(50, 50, 650, 650), "Scrolling", B_TITLED_WINDOW, 0);
		fWindow->Lock();
		fTarget = new BView(BRect(0, 0, width, height), "list", B_FOLLOW_ALL, B_WILL_DRAW);
		fScrollView =
		    new BetterScrollView("scrollView", fTarget, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS,
		                         horizontal, true, corner, B_FANCY_BORDER);
		fWindow->AddChild(fScrollView);
		fWindow->Unlock();
	}

	BScrollBar* Vertical() const { return fScrollView->ScrollBar(B_VERTICAL); }
	// NULL when the scroll view was built without a horizontal bar.
	BScrollBar* Horizontal() const { return fScrollView->ScrollBar(B_HORIZONTAL); }

	BWindow* fWindow = NULL;
	BView* fTarget = NULL;
	BetterScrollView* fScrollView = NULL;
};

struct WorkedCase
{
	const char* what;
	float targetHeight;
	// 0 leaves the target at the top and skips the preparing data rectangle.
	float scrolledTo;
	BRect data;
	bool scrollToFit;
	float targetTopAfter;
	Bar vertical;
	// 0 means that the steps are not checked, as in the rows where the vertical bar has no range.
	float smallStep;
	float largeStep;
	Bar horizontal;
	rgb_color corner;
};

// Expected corner colour when at least one bar has a range; kIdle is for when neither has.
const rgb_color kScrollable = {216, 216, 216, 255};
const rgb_color kIdle = {240, 240, 240, 255};

void
PrintTo(const WorkedCase& c, std::ostream* stream)
{
	*stream << c.what;
}

class BetterScrollViewWorked : public BetterScrollViewTest,
                               public ::testing::WithParamInterface<WorkedCase>
{
};

} // namespace

TEST_P(BetterScrollViewWorked, SetsRangesProportionsAndSteps)
{
	const WorkedCase& c = GetParam();
	Build(300, c.targetHeight);
	fWindow->Lock();
	// Data 1000 high comes first so that the target has somewhere to scroll to. The case's own
	// rectangle then shrinks the data under a target that already stands at 700.
	if (c.scrolledTo > 0) {
		fScrollView->SetDataRect(BRect(0, 0, 300, 1000), true);
		fTarget->ScrollTo(BPoint(0, c.scrolledTo));
	}
	fScrollView->SetDataRect(c.data, c.scrollToFit);

	EXPECT_EQ(c.targetTopAfter, fTarget->Bounds().top) << c.what;
	Bar vertical = BarState(Vertical());
	EXPECT_EQ(c.vertical.min, vertical.min) << c.what;
	EXPECT_EQ(c.vertical.max, vertical.max) << c.what;
	EXPECT_FLOAT_EQ(c.vertical.proportion, vertical.proportion) << c.what;
	if (c.smallStep > 0) {
		float smallStep;
		float largeStep;
		Vertical()->GetSteps(&smallStep, &largeStep);
		EXPECT_EQ(c.smallStep, smallStep) << c.what;
		EXPECT_EQ(c.largeStep, largeStep) << c.what;
	}
	Bar horizontal = BarState(Horizontal());
	EXPECT_EQ(c.horizontal.min, horizontal.min) << c.what;
	EXPECT_EQ(c.horizontal.max, horizontal.max) << c.what;
	EXPECT_FLOAT_EQ(c.horizontal.proportion, horizontal.proportion) << c.what;
	EXPECT_EQ(c.corner, fScrollView->Corner()->ViewColor()) << c.what;
	fWindow->Unlock();
}

// The range is the data size less the visible size, and the proportion is visible by data: 1000 -
// 200 = 800 and 200 / 1000 = 0.2. The large step equals the target's height; the small step fits a
// twentieth of it rounded up, so 205 / 20 = 10.25 gives 11. Without scrolling to fit, a target
// left at 700 shows down to 900, so that counts as the extent even though the data ends at 100:
// the range stays 700 and the proportion is 200 / 900.
INSTANTIATE_TEST_SUITE_P(
    Numbers, BetterScrollViewWorked,
    ::testing::Values(
        WorkedCase{
            "empty data", 200, 0, BRect(0, 0, 0, 0), true, 0, {0, 0, 1}, 0, 0, {0, 0, 1}, kIdle},
        WorkedCase{"five times the height",
                   200,
                   0,
                   BRect(0, 0, 300, 1000),
                   true,
                   0,
                   {0, 800, 0.2f},
                   10,
                   200,
                   {0, 0, 1},
                   kScrollable},
        WorkedCase{"small step rounds up",
                   205,
                   0,
                   BRect(0, 0, 300, 1000),
                   true,
                   0,
                   {0, 795, 0.205f},
                   11,
                   205,
                   {0, 0, 1},
                   kScrollable},
        WorkedCase{"shrunk data scrolls back",
                   200,
                   700,
                   BRect(0, 0, 300, 100),
                   true,
                   0,
                   {0, 0, 1},
                   0,
                   0,
                   {0, 0, 1},
                   kIdle},
        WorkedCase{"shrunk data without scrolling",
                   200,
                   700,
                   BRect(0, 0, 300, 100),
                   false,
                   700,
                   {0, 700, 200.0f / 900},
                   10,
                   200,
                   {0, 0, 1},
                   kScrollable},
        WorkedCase{"wider data",
                   200,
                   0,
                   BRect(0, 0, 600, 100),
                   true,
                   0,
                   {0, 0, 1},
                   0,
                   0,
                   {0, 300, 0.5f},
                   kScrollable}));

TEST_F(BetterScrollViewTest, StartsWithAnEmptyDataRectAndAGreyCorner)
{
	fTarget = new BView(BRect(0, 0, 300, 200), "list", B_FOLLOW_ALL, B_WILL_DRAW);
	// Lives on the stack and deletes the target as its child when the test ends.
	BetterScrollView scrollView("scrollView", fTarget, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS,
	                            true, true, true, B_FANCY_BORDER);

	EXPECT_EQ(BRect(-1, -1, -1, -1), scrollView.DataRect());
	ScrollViewCorner* corner = scrollView.Corner();
	ASSERT_NE(nullptr, corner);
	EXPECT_EQ(&scrollView, corner->Parent());
	BRect vertical = scrollView.ScrollBar(B_VERTICAL)->Frame();
	BRect horizontal = scrollView.ScrollBar(B_HORIZONTAL)->Frame();
	// The corner takes its left edge from the vertical bar and its top from the horizontal one.
	// Adding 14 makes it 15 pixels each way, as both edges are included.
	EXPECT_EQ(BRect(vertical.left, horizontal.top, vertical.left + 14, horizontal.top + 14),
	          corner->Frame());
	EXPECT_EQ((uint32)(B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM), corner->ResizingMode());
	EXPECT_EQ(make_color(127, 127, 127), corner->ViewColor());
	EXPECT_EQ(make_color(152, 152, 152), corner->HighColor());
}

TEST_F(BetterScrollViewTest, CornerOnlyWithBothBarsAndWhenAskedFor)
{
	// The first pass asks for a corner but has no horizontal bar; the second has both bars but
	// asks for no corner.
	for (bool horizontal : {false, true}) {
		BView* target = new BView(BRect(0, 0, 300, 200), "list", B_FOLLOW_ALL, 0);
		BetterScrollView scrollView("scrollView", target, B_FOLLOW_ALL, 0, horizontal, true,
		                            !horizontal, B_FANCY_BORDER);
		EXPECT_EQ(nullptr, scrollView.Corner()) << horizontal;
	}
}

TEST_F(BetterScrollViewTest, AttachingUpdatesTheBarsWithoutScrolling)
{
	fWindow = new BWindow(BRect(50, 50, 650, 650), "Scrolling", B_TITLED_WINDOW, 0);
	fTarget = new BView(BRect(0, 0, 300, 200), "list", B_FOLLOW_ALL, B_WILL_DRAW);
	fScrollView =
	    new BetterScrollView("scrollView", fTarget, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS,
	                         true, true, true, B_FANCY_BORDER);
	fScrollView->SetDataRect(BRect(0, 0, 300, 1000), false);
	// The data ends at 1000, so scrolling to fit would pull a target 200 high back to 800. Finding
	// it still at 900 after AddChild() proves that attaching left it alone, and the range reaches
	// 900 to include that position.
	fTarget->ScrollTo(BPoint(0, 900));

	fWindow->Lock();
	fWindow->AddChild(fScrollView);
	EXPECT_EQ(900, fTarget->Bounds().top);
	Bar vertical = BarState(Vertical());
	EXPECT_EQ(0, vertical.min);
	EXPECT_EQ(900, vertical.max);
	EXPECT_EQ(kScrollable, fScrollView->Corner()->ViewColor());
	fWindow->Unlock();
}

TEST_F(BetterScrollViewTest, ResizingScrollsToFit)
{
	Build();
	fWindow->Lock();
	fScrollView->SetDataRect(BRect(0, 0, 300, 1000), true);
	fTarget->ScrollTo(BPoint(0, 800));
	// The target grows from 200 to 300 with its top at 800, which would show down to 1100, 100
	// past the data. Scrolling back by that much gives a top of 700, which is also the new range,
	// and 300 / 1000 is the new proportion.
	fScrollView->ResizeBy(0, 100);

	EXPECT_EQ(BRect(0, 700, 300, 1000), fTarget->Bounds());
	Bar vertical = BarState(Vertical());
	EXPECT_EQ(0, vertical.min);
	EXPECT_EQ(700, vertical.max);
	EXPECT_FLOAT_EQ(0.3f, vertical.proportion);
	fWindow->Unlock();
}

TEST_F(BetterScrollViewTest, WithoutHorizontalBarLeavesThatDirectionAlone)
{
	Build(300, 200, false, true);
	fWindow->Lock();
	EXPECT_EQ(nullptr, fScrollView->Corner());
	EXPECT_EQ(nullptr, Horizontal());
	// Data 100 wide fits a target 300 wide, so scrolling to fit would return the left edge to 0 if
	// this direction were handled. It has to stay at 50.
	fTarget->ScrollTo(BPoint(50, 0));
	fScrollView->SetDataRect(BRect(0, 0, 100, 100), true);

	EXPECT_EQ(50, fTarget->Bounds().left);
	Bar vertical = BarState(Vertical());
	EXPECT_EQ(0, vertical.max);
	fWindow->Unlock();
}

TEST_F(BetterScrollViewTest, CornerIsRedrawnOnlyWhenItsColourChanges)
{
	Build();
	fWindow->Lock();
	fScrollView->SetDataRect(BRect(0, 0, 300, 1000), true);
	fWindow->UpdateIfNeeded();
	// The baseline is read after the corner has turned scrollable. Going from 1000 to 2000 keeps
	// it scrollable, so the count must stand still; empty data turns it idle and must move the
	// count.
	uint32 changes = fScrollView->Corner()->_ChangeCount();
	fScrollView->SetDataRect(BRect(0, 0, 300, 2000), true);
	EXPECT_EQ(changes, fScrollView->Corner()->_ChangeCount());
	fScrollView->SetDataRect(BRect(0, 0, 0, 0), true);
	EXPECT_NE(changes, fScrollView->Corner()->_ChangeCount());
	EXPECT_EQ(kIdle, fScrollView->Corner()->ViewColor());
	fWindow->Unlock();
}

// The window draws the whole square: the view colour, then the bottom and right edges.
TEST(ScrollViewCorner, DrawsItsBottomAndRightEdges)
{
	BWindow* window = new BWindow(BRect(50, 50, 150, 150), "Corner", B_TITLED_WINDOW, 0);
	// The arguments set only the position, as the fill below still covers 0 to 14 in the view's
	// own coordinates.
	ScrollViewCorner* corner = new ScrollViewCorner(20, 30);
	window->Lock();
	window->AddChild(corner);
	corner->Invalidate();
	window->UpdateIfNeeded();

	const BPrivate::ViewDrawing* drawing = corner->_Drawing();
	ASSERT_NE(nullptr, drawing);
	// The order matters: the fill covers the whole square, so it has to come before the two lines.
	ASSERT_EQ(3u, drawing->commands.size());
	const BPrivate::DrawCommand& fill = drawing->commands[0];
	EXPECT_EQ(BPrivate::DrawCommand::Kind::kFillRect, fill.kind);
	EXPECT_EQ(BRect(0, 0, 14, 14), fill.rect);
	EXPECT_EQ(make_color(127, 127, 127), fill.color);
	const BPrivate::DrawCommand& bottom = drawing->commands[1];
	EXPECT_EQ(BPrivate::DrawCommand::Kind::kStrokeLine, bottom.kind);
	EXPECT_EQ(BPoint(0, 14), bottom.start);
	EXPECT_EQ(BPoint(14, 14), bottom.end);
	EXPECT_EQ(make_color(152, 152, 152), bottom.color);
	const BPrivate::DrawCommand& right = drawing->commands[2];
	EXPECT_EQ(BPrivate::DrawCommand::Kind::kStrokeLine, right.kind);
	EXPECT_EQ(BPoint(14, 0), right.start);
	// Stops at 13 because the bottom line has already drawn the shared pixel at (14, 14).
	EXPECT_EQ(BPoint(14, 13), right.end);
	// Takes over the lock from above and deletes the window together with the corner, so no
	// Unlock() follows.
	window->Quit();
}
