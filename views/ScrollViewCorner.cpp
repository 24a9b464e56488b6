/*
 * Fills the corner with its view colour and draws a line along its bottom and right edges.
 */
#include "views/ScrollViewCorner.h"

static const rgb_color kLineColor = {152, 152, 152, 255};
static const rgb_color kInitialColor = {127, 127, 127, 255};

// The corner is one scroll bar wide and high.
static const float kSize = 14;

ScrollViewCorner::ScrollViewCorner(float left, float top)
    : BView(BRect(left, top, left + kSize, top + kSize), NULL, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
            B_WILL_DRAW)
{
	SetHighColor(kLineColor);
	SetViewColor(kInitialColor);
}

ScrollViewCorner::~ScrollViewCorner()
{
}

void
ScrollViewCorner::Draw(BRect updateRect)
{
	// Each line is drawn only if the update reaches its edge. The right one stops at kSize - 1
	// because the bottom one already covers the shared pixel.
	if (updateRect.bottom >= kSize)
		StrokeLine(BPoint(0, kSize), BPoint(kSize, kSize));
	if (updateRect.right >= kSize)
		StrokeLine(BPoint(kSize, 0), BPoint(kSize, kSize - 1));
}
