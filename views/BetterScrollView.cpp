/*
 * Keeps the scroll bars, and the colour of the corner between them, in step with the data
 * rectangle and the part that the target shows. Setting the rectangle, attaching to a window and
 * resizing all lead to UpdateScrollBars, which can first scroll the target back over the data,
 * then sets the range, steps and proportion of each bar and finally recolours the corner. The base
 * class creates the bars and either may be absent, so they are checked for NULL before use.
 */
#include "views/BetterScrollView.h"

#include <math.h>

#include <algorithm>

#include <ScrollBar.h>

#include "views/ScrollViewCorner.h"

static const rgb_color kScrollableColor = {216, 216, 216, 255};
static const rgb_color kIdleColor = {240, 240, 240, 255};

// A small step scrolls a twentieth of what is shown.
static const float kSmallStepDivisor = 20;

BetterScrollView::BetterScrollView(const char* name, BView* target, uint32 resizingMode,
                                   uint32 flags, bool horizontal, bool vertical, bool corner,
                                   border_style border)
    : BScrollView(name, target, resizingMode, flags, horizontal, vertical, border),
      fDataRect(-1, -1, -1, -1), fHScrollBar(ScrollBar(B_HORIZONTAL)),
      fVScrollBar(ScrollBar(B_VERTICAL)), fCorner(NULL), fTarget(target)
{
	// The corner takes its left edge from the vertical bar and its top from the horizontal one, so
	// it needs both. As a child view it is deleted together with this view.
	if (corner && fHScrollBar != NULL && fVScrollBar != NULL) {
		fCorner = new ScrollViewCorner(fVScrollBar->Frame().left, fHScrollBar->Frame().top);
		AddChild(fCorner);
	}
}

BetterScrollView::~BetterScrollView()
{
}

void
BetterScrollView::AttachedToWindow()
{
	BScrollView::AttachedToWindow();
	// With false the target keeps its scroll position, even if that lies outside the data.
	UpdateScrollBars(false);
}

void
BetterScrollView::FrameResized(float newWidth, float newHeight)
{
	BScrollView::FrameResized(newWidth, newHeight);
	UpdateScrollBars(true);
}

void
BetterScrollView::SetDataRect(BRect dataRect, bool scrollToFit)
{
	fDataRect = dataRect;
	UpdateScrollBars(scrollToFit);
}

BRect
BetterScrollView::DataRect() const
{
	return fDataRect;
}

ScrollViewCorner*
BetterScrollView::Corner() const
{
	return fCorner;
}

void
BetterScrollView::UpdateScrollBars(bool scrollToFit)
{
	if (fTarget == NULL)
		return;

	BRect bounds = fTarget->Bounds();
	float width = bounds.Width();
	float height = bounds.Height();
	float dataWidth;
	float dataHeight;
	// Both branches give a size no smaller than the part shown, so the proportions passed on do
	// not exceed 1.
	if (scrollToFit) {
		dataWidth = fDataRect.Width();
		if (width > dataWidth)
			dataWidth = width;
		dataHeight = fDataRect.Height();
		if (height > dataHeight)
			dataHeight = height;
		_ScrollToFit(dataWidth, dataHeight, &bounds);
	} else {
		// The data and the part shown together.
		dataWidth = std::max(fDataRect.right, bounds.right) - std::min(fDataRect.left, bounds.left);
		dataHeight =
		    std::max(fDataRect.bottom, bounds.bottom) - std::min(fDataRect.top, bounds.top);
	}

	bool scrollable = false;
	if (fHScrollBar != NULL) {
		scrollable |= _UpdateBar(fHScrollBar, width / dataWidth, fDataRect.left, dataWidth,
		                         bounds.left, width);
	}
	if (fVScrollBar != NULL) {
		scrollable |= _UpdateBar(fVScrollBar, height / dataHeight, fDataRect.top, dataHeight,
		                         bounds.top, height);
	}
	_UpdateCorner(scrollable);
}

// Scrolls the target so that it shows no space outside the data, and reads its bounds
// again when it moved.
void
BetterScrollView::_ScrollToFit(float dataWidth, float dataHeight, BRect* bounds)
{
	// Only a direction that has a bar is corrected. Example: the data shrinks to 0..200 while
	// 300..400 is shown, so dx is 200 - 400 = -200 and 100..200 is shown afterwards.
	float dx = 0;
	if (fHScrollBar != NULL) {
		if (bounds->left < fDataRect.left)
			dx = fDataRect.left - bounds->left;
		else if (bounds->right > fDataRect.left + dataWidth)
			dx = fDataRect.left + dataWidth - bounds->right;
	}
	float dy = 0;
	if (fVScrollBar != NULL) {
		if (bounds->top < fDataRect.top)
			dy = fDataRect.top - bounds->top;
		else if (bounds->bottom > fDataRect.top + dataHeight)
			dy = fDataRect.top + dataHeight - bounds->bottom;
	}
	if (dx == 0 && dy == 0)
		return;

	fTarget->ScrollTo(BPoint(bounds->left + dx, bounds->top + dy));
	*bounds = fTarget->Bounds();
}

// Returns whether the bar can scroll. A proportion that is not a number (nothing shown of
// nothing) counts as scrollable.
bool
BetterScrollView::_UpdateBar(BScrollBar* bar, float proportion, float dataStart, float dataSize,
                             float shownStart, float shownSize)
{
	bool scrollable = !(proportion >= 1);
	// Example: 0..100 shown of data 0..400 gives a proportion of 0.25, a range of 0 to 300, a
	// small step of 5 and a large one of 100. Including shownStart keeps the current position
	// within the range.
	if (scrollable) {
		bar->SetRange(std::min(dataStart, shownStart),
		              std::max(dataStart + dataSize - shownSize, shownStart));
		bar->SetSteps(ceilf(shownSize / kSmallStepDivisor), shownSize);
	} else
		bar->SetRange(0, 0);
	bar->SetProportion(proportion);
	return scrollable;
}

void
BetterScrollView::_UpdateCorner(bool scrollable)
{
	if (fCorner == NULL)
		return;
	rgb_color color = scrollable ? kScrollableColor : kIdleColor;
	if (fCorner->ViewColor() == color)
		return;
	// Setting the view colour does not repaint what is on screen, hence the Invalidate.
	fCorner->SetViewColor(color);
	fCorner->Invalidate();
}
