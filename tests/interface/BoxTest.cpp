/*
 * Checks how a box keeps its label, how its children follow its size, and the measures and colours
 * that string views and panels rely on. A box's label is either a text or a view; the view is a
 * child at index zero, and setting a text removes it. Most tests need no window; the resizing one
 * does, and ends it with quit_window().
 */
#include <gtest/gtest.h>

#include <math.h>

#include <Box.h>
#include <Menu.h>
#include <MenuField.h>
#include <StringView.h>
#include <Window.h>

#include "common/Recording.h"

namespace {

TEST(Box, ALabelViewIsChildZeroAndSitsInTheTopBorder)
{
	BBox box(BRect(0, 0, 300, 200), "pickListViewBox", B_FOLLOW_ALL_SIDES);
	BView* page = new BView(BRect(15, 25, 100, 100), "page", 0, 0);
	box.AddChild(page);
	BMenuField* field = new BMenuField(BRect(0, 0, 0, 0), "label", NULL, new BMenu("viewMenu"));
	// Set after "page" was added, yet the label must go in front of it, while "later" goes to the
	// end.
	ASSERT_EQ(box.SetLabel(field), B_OK);
	BView* later = new BView(BRect(15, 25, 100, 100), "later", 0, 0);
	box.AddChild(later);

	ASSERT_EQ(box.CountChildren(), 3);
	EXPECT_EQ(box.ChildAt(0), field);
	EXPECT_EQ(box.ChildAt(1), page);
	EXPECT_EQ(box.ChildAt(2), later);
	EXPECT_EQ(box.LabelView(), field);
	EXPECT_EQ(field->Frame().top, 0);
	EXPECT_GT(field->Frame().left, 0);
	// Made from an empty frame, the field takes its natural size.
	EXPECT_GT(field->Frame().Width(), 0);
	EXPECT_GT(field->Frame().Height(), 0);
}

TEST(Box, ALabelTextReplacesTheLabelView)
{
	BBox box(BRect(0, 0, 300, 200));
	EXPECT_EQ(box.Border(), B_FANCY_BORDER);
	EXPECT_EQ(box.Flags(), uint32(B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP));
	ASSERT_EQ(box.SetLabel(new BStringView(BRect(0, 0, 50, 15), "s", "Label")), B_OK);
	EXPECT_EQ(box.CountChildren(), 1);
	// The label view was the only child, so the count drops from 1 to 0.
	box.SetLabel("Options");
	EXPECT_STREQ(box.Label(), "Options");
	EXPECT_EQ(box.LabelView(), nullptr);
	EXPECT_EQ(box.CountChildren(), 0);
}

TEST(Box, AViewThatHasAParentIsRefusedAsLabel)
{
	BView parent(BRect(0, 0, 10, 10), "parent", 0, 0);
	BView* taken = new BView(BRect(0, 0, 5, 5), "taken", 0, 0);
	parent.AddChild(taken);
	BBox box(BRect(0, 0, 300, 200));
	// A view has one parent at a time: the refusal must leave both the box and the old parent as
	// they were.
	EXPECT_NE(box.SetLabel(taken), B_OK);
	EXPECT_EQ(box.CountChildren(), 0);
	EXPECT_EQ(taken->Parent(), &parent);
}

TEST(Box, ChildrenGrowWithTheBoxInAWindow)
{
	BWindow* window = new BWindow(BRect(0, 0, 400, 300), "w", B_TITLED_WINDOW, 0);
	BBox* box = new BBox(BRect(10, 10, 390, 290), "box", B_FOLLOW_ALL_SIDES);
	BView* page = new BView(BRect(15, 25, 375, 275), "page", B_FOLLOW_ALL_SIDES, 0);
	box->AddChild(page);
	window->AddChild(box);
	EXPECT_EQ(box->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));
	// Both views follow all sides, so left and top stay and the growth goes to right and bottom:
	// the box from 390, 290 to 440, 310, the page from 375, 275 to 425, 295.
	window->ResizeBy(50, 20);
	EXPECT_EQ(box->Frame(), BRect(10, 10, 440, 310));
	EXPECT_EQ(page->Frame(), BRect(15, 25, 425, 295));
	quit_window(window);
}

TEST(StringView, PreferredSizeIsTheTextsWidthAndTheFontsHeight)
{
	BStringView view(BRect(0, 0, 1, 1), "count", "3 / 12 selected");
	view.SetFontSize(10);
	view.ResizeToPreferred();
	// The text's width may be a fraction; the view takes the next whole number so that nothing is
	// cut off.
	EXPECT_EQ(view.Bounds().Width(), ceilf(view.StringWidth("3 / 12 selected")));
	EXPECT_GE(view.Bounds().Height(), 10);
	EXPECT_LE(view.Bounds().Height(), 16);
	view.SetAlignment(B_ALIGN_RIGHT);
	EXPECT_EQ(view.Alignment(), B_ALIGN_RIGHT);
	// NULL is kept as NULL and doesn't turn into an empty text.
	view.SetText(NULL);
	EXPECT_EQ(view.Text(), nullptr);
}

TEST(InterfaceDefs, ThePanelBackgroundIsLightGrey)
{
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), make_color(216, 216, 216, 255));
	EXPECT_EQ(B_V_SCROLL_BAR_WIDTH, 14);
	EXPECT_EQ(B_H_SCROLL_BAR_HEIGHT, 14);
	EXPECT_EQ(B_FOLLOW_ALL, B_FOLLOW_ALL_SIDES);
}

} // namespace
