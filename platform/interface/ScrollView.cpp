/*
 * Lays out a target, its border and up to two scroll bars as one view. _ComputeFrame derives the
 * outer frame from the target's frame, and both the constructor and GetPreferredSize use it, so
 * they agree on the size. A restored view finds its parts among the children instead, and _AimBars
 * then reconnects the bars and puts the target back at their values. The target and bar pointers
 * refer to child views.
 */
#include "ScrollView.h"

#include <string.h>

#include <Message.h>
#include <ScrollBar.h>

static const char* const kBorderField = "_style";
static const char* const kHorizontalBarName = "_HSB_";
static const char* const kVerticalBarName = "_VSB_";

static const rgb_color kShadowColor = {152, 152, 152, 255};
static const rgb_color kLightColor = {255, 255, 255, 255};
static const rgb_color kDarkColor = {96, 96, 96, 255};

BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
                         bool horizontal, bool vertical, border_style border)
    : BView(_ComputeFrame(target != NULL ? target->Frame() : BRect(0, 0, 0, 0), horizontal,
                          vertical, border),
            name, resizingMode,
            border != B_NO_BORDER ? (flags | B_WILL_DRAW | B_FRAME_EVENTS) : flags),
      fTarget(target), fHorizontalBar(NULL), fVerticalBar(NULL), fBorder(border)
{
	float size = _BorderSize(border);
	BRect targetFrame(size, size, size, size);
	if (fTarget != NULL) {
		// The target's old frame has already served to compute the scroll view's own frame, so the
		// target can now move to its place inside the border.
		fTarget->MoveTo(size, size);
		targetFrame = fTarget->Frame();
		AddChild(fTarget);
	}

	// The bars lie over the inner line of the border, as the border of the bar itself.
	float overlap = size > 0 ? 1 : 0;
	BRect bounds = Bounds();
	if (vertical) {
		// With both bars, each stops at the target's edge and the corner between them stays free;
		// a lone bar also covers the border line at its far end. For a target of 100 by 50 in a
		// fancy border, a lone vertical bar runs from 1 to 53.
		BRect frame(targetFrame.right + 1, targetFrame.top - overlap,
		            targetFrame.right + 1 + B_V_SCROLL_BAR_WIDTH,
		            targetFrame.bottom + (horizontal ? 0 : overlap));
		// This takes effect without a border: a target 100 wide puts the bar's left edge at 101,
		// so its right edge would lie one past the bounds.
		if (frame.right > bounds.right)
			frame.right = bounds.right;
		// The range of 0 to 0 leaves the bar with nothing to scroll until its range is set.
		fVerticalBar = new BScrollBar(frame, kVerticalBarName, fTarget, 0, 0, B_VERTICAL);
		// BScrollBar's constructor passes B_FOLLOW_NONE, so the bar would not follow the frame
		// without this.
		fVerticalBar->SetResizingMode(B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT);
		AddChild(fVerticalBar);
	}
	if (horizontal) {
		BRect frame(targetFrame.left - overlap, targetFrame.bottom + 1,
		            targetFrame.right + (vertical ? 0 : overlap),
		            targetFrame.bottom + 1 + B_H_SCROLL_BAR_HEIGHT);
		if (frame.bottom > bounds.bottom)
			frame.bottom = bounds.bottom;
		fHorizontalBar = new BScrollBar(frame, kHorizontalBarName, fTarget, 0, 0, B_HORIZONTAL);
		fHorizontalBar->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
		AddChild(fHorizontalBar);
	}
}

BScrollView::BScrollView(BMessage* archive)
    : BView(archive), fTarget(NULL), fHorizontalBar(NULL), fVerticalBar(NULL),
      fBorder(border_style(archive->GetInt32(kBorderField, B_FANCY_BORDER)))
{
	// The children came back with the archive: the bars by name, the target as the one
	// child that is neither.
	for (int32 i = 0; i < CountChildren(); i++) {
		BView* child = ChildAt(i);
		BScrollBar* bar = dynamic_cast<BScrollBar*>(child);
		// strcmp needs a string, and a child may have no name.
		const char* name = child->Name() != NULL ? child->Name() : "";
		// Type and name must both match, so a target that is itself a scroll bar under another
		// name is still taken as the target.
		if (bar != NULL && strcmp(name, kHorizontalBarName) == 0)
			fHorizontalBar = bar;
		else if (bar != NULL && strcmp(name, kVerticalBarName) == 0)
			fVerticalBar = bar;
		else if (fTarget == NULL)
			fTarget = child;
	}
	_AimBars();
}

void
BScrollView::_AimBars()
{
	// An archive made without its children ends here, with no target and no bars.
	if (fTarget == NULL)
		return;
	// The target scrolls back to where the bars say it was.
	BPoint where = fTarget->Bounds().LeftTop();
	// An axis without a bar keeps the target's current position.
	if (fHorizontalBar != NULL) {
		fHorizontalBar->SetTarget(fTarget);
		where.x = fHorizontalBar->Value();
	}
	if (fVerticalBar != NULL) {
		fVerticalBar->SetTarget(fTarget);
		where.y = fVerticalBar->Value();
	}
	// Both positions are read before this single scroll, because a bar's value can change through
	// _TargetScrolled once the target moves.
	fTarget->ScrollTo(where);
}

BScrollView::~BScrollView()
{
}

BArchivable*
BScrollView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BScrollView"))
		return NULL;
	return new BScrollView(archive);
}

status_t
BScrollView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32(kBorderField, fBorder);
	return status;
}

void
BScrollView::AttachedToWindow()
{
	BView::AttachedToWindow();
}

void
BScrollView::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	if (fBorder == B_PLAIN_BORDER) {
		SetHighColor(kShadowColor);
		StrokeRect(bounds);
	} else if (fBorder == B_FANCY_BORDER) {
		// A sunken frame: dark at the top and left, light at the bottom and right.
		SetHighColor(kShadowColor);
		StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
		StrokeLine(bounds.LeftTop(), bounds.RightTop());
		// Drawn after the dark lines, so the top right and bottom left corners, which both pairs
		// share, end up light.
		SetHighColor(kLightColor);
		StrokeLine(bounds.RightTop(), bounds.RightBottom());
		StrokeLine(bounds.RightBottom(), bounds.LeftBottom());
		// The second of the two lines for which _BorderSize reserves room.
		bounds.InsetBy(1, 1);
		SetHighColor(kDarkColor);
		StrokeRect(bounds);
	}
}

void
BScrollView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	// The border follows the edges, so a new size moves its lines and the whole view has to be
	// redrawn.
	Invalidate();
}

void
BScrollView::GetPreferredSize(float* width, float* height)
{
	BRect frame(0, 0, 0, 0);
	if (fTarget != NULL) {
		float targetWidth;
		float targetHeight;
		fTarget->GetPreferredSize(&targetWidth, &targetHeight);
		frame.right = targetWidth;
		frame.bottom = targetHeight;
	}
	// With a target of 100 by 50, a plain border and no bars this gives 102 by 52. Without a
	// target only the border and the bars count.
	frame = _ComputeFrame(frame, fHorizontalBar != NULL, fVerticalBar != NULL, fBorder);
	if (width != NULL)
		*width = frame.Width();
	if (height != NULL)
		*height = frame.Height();
}

BScrollBar*
BScrollView::ScrollBar(orientation posture) const
{
	return posture == B_HORIZONTAL ? fHorizontalBar : fVerticalBar;
}

BView*
BScrollView::Target() const
{
	return fTarget;
}

border_style
BScrollView::Border() const
{
	return fBorder;
}

float
BScrollView::_BorderSize(border_style border)
{
	// These sizes must match the number of lines Draw strokes for each style, or the target would
	// cover the border or leave a gap.
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		default:
			return 0;
	}
}

BRect
BScrollView::_ComputeFrame(BRect targetFrame, bool horizontal, bool vertical, border_style border)
{
	BRect frame = targetFrame;
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	float size = _BorderSize(border);
	// A negative inset grows the frame on all four sides: with a size of 2, left 10 and right 110
	// become 8 and 112.
	frame.InsetBy(-size, -size);
	return frame;
}
