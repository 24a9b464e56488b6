#include "ScrollView.h"

#include <ScrollBar.h>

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
		fTarget->MoveTo(size, size);
		targetFrame = fTarget->Frame();
		AddChild(fTarget);
	}

	// The bars lie over the inner line of the border, as the border of the bar itself.
	float overlap = size > 0 ? 1 : 0;
	BRect bounds = Bounds();
	if (vertical) {
		BRect frame(targetFrame.right + 1, targetFrame.top - overlap,
		            targetFrame.right + 1 + B_V_SCROLL_BAR_WIDTH,
		            targetFrame.bottom + (horizontal ? 0 : overlap));
		if (frame.right > bounds.right)
			frame.right = bounds.right;
		fVerticalBar = new BScrollBar(frame, "_VSB_", fTarget, 0, 0, B_VERTICAL);
		fVerticalBar->SetResizingMode(B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT);
		AddChild(fVerticalBar);
	}
	if (horizontal) {
		BRect frame(targetFrame.left - overlap, targetFrame.bottom + 1,
		            targetFrame.right + (vertical ? 0 : overlap),
		            targetFrame.bottom + 1 + B_H_SCROLL_BAR_HEIGHT);
		if (frame.bottom > bounds.bottom)
			frame.bottom = bounds.bottom;
		fHorizontalBar = new BScrollBar(frame, "_HSB_", fTarget, 0, 0, B_HORIZONTAL);
		fHorizontalBar->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
		AddChild(fHorizontalBar);
	}
}

BScrollView::~BScrollView()
{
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
		SetHighColor(kLightColor);
		StrokeLine(bounds.RightTop(), bounds.RightBottom());
		StrokeLine(bounds.RightBottom(), bounds.LeftBottom());
		bounds.InsetBy(1, 1);
		SetHighColor(kDarkColor);
		StrokeRect(bounds);
	}
}

void
BScrollView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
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
	frame.InsetBy(-size, -size);
	return frame;
}
