/*
 * Does the arithmetic on a rectangle's four edges: moving, resizing, containment and combination.
 * The Copy variants run the in-place methods on a copy. No method here repairs an inverted result,
 * so callers test IsValid().
 */
#include <Rect.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

int32
BRect::IntegerWidth() const
{
	// Rounds up: edges at 0 and 9.2 give 10.
	return (int32)ceilf(Width());
}

int32
BRect::IntegerHeight() const
{
	return (int32)ceilf(Height());
}

void
BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
}

void
BRect::OffsetTo(float x, float y)
{
	OffsetBy(x - left, y - top);
}

void
BRect::InsetBy(float dx, float dy)
{
	// Negative values grow the rectangle; insetting by more than half its width or height makes it
	// invalid.
	left += dx;
	right -= dx;
	top += dy;
	bottom -= dy;
}

BRect
BRect::OffsetByCopy(float dx, float dy) const
{
	BRect copy = *this;
	copy.OffsetBy(dx, dy);
	return copy;
}

BRect
BRect::OffsetToCopy(float x, float y) const
{
	BRect copy = *this;
	copy.OffsetTo(x, y);
	return copy;
}

BRect
BRect::InsetByCopy(float dx, float dy) const
{
	BRect copy = *this;
	copy.InsetBy(dx, dy);
	return copy;
}

bool
BRect::Contains(BPoint point) const
{
	return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

bool
BRect::Contains(BRect rect) const
{
	// Without the validity tests the inverted (5, 5, 4, 4) would count as inside (0, 0, 10, 10).
	return IsValid() && rect.IsValid() && rect.left >= left && rect.right <= right &&
	       rect.top >= top && rect.bottom <= bottom;
}

bool
BRect::Intersects(BRect rect) const
{
	// Rectangles that share just an edge do intersect, as their common part has width 0 and is
	// still valid.
	return IsValid() && rect.IsValid() && (*this & rect).IsValid();
}

BRect
BRect::operator&(BRect other) const
{
	// Disjoint rectangles give inverted edges: 0 to 10 and 20 to 30 give left 20, right 10.
	return BRect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
	             std::min(bottom, other.bottom));
}

BRect
BRect::operator|(BRect other) const
{
	return BRect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
	             std::max(bottom, other.bottom));
}

bool
BRect::operator==(BRect other) const
{
	return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

void
BRect::PrintToStream() const
{
	printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right, bottom);
}
