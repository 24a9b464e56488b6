/*
 * Holds a rectangle as four float edges that callers may set directly, so the edges can be in any
 * order and IsValid() tells whether they make a rectangle. The overloads that take a point forward
 * to those that take two floats.
 */
#ifndef _RECT_H
#define _RECT_H

#include <Point.h>

// An inclusive rectangle: it covers left to right and top to bottom, so Width() is
// right - left and a one-pixel rectangle has width 0.
class BRect
{
public:
	float left = 0;
	float top = 0;
	// Right and bottom start below left and top, so a rectangle that was never set is invalid, not
	// one pixel large.
	float right = -1;
	float bottom = -1;

	BRect() = default;
	BRect(float left, float top, float right, float bottom)
	    : left(left), top(top), right(right), bottom(bottom)
	{
	}
	BRect(BPoint leftTop, BPoint rightBottom)
	    : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	// Negative for inverted edges: the default rectangle gives -1.
	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	int32 IntegerWidth() const;
	int32 IntegerHeight() const;
	// Equal edges are valid, so (5, 5, 5, 5) passes. An edge that is NaN fails, because
	// comparisons with NaN are false.
	bool IsValid() const { return left <= right && top <= bottom; }

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }

	void OffsetBy(float dx, float dy);
	void OffsetBy(BPoint delta) { OffsetBy(delta.x, delta.y); }
	void OffsetTo(float x, float y);
	void OffsetTo(BPoint where) { OffsetTo(where.x, where.y); }
	void InsetBy(float dx, float dy);
	BRect OffsetByCopy(float dx, float dy) const;
	BRect OffsetToCopy(float x, float y) const;
	BRect InsetByCopy(float dx, float dy) const;

	bool Contains(BPoint point) const;
	bool Contains(BRect rect) const;
	bool Intersects(BRect rect) const;
	BRect operator&(BRect other) const; // intersection
	BRect operator|(BRect other) const; // union

	bool operator==(BRect other) const;
	// Edges are compared exactly, so a rounding difference already makes two rectangles unequal.
	bool operator!=(BRect other) const { return !(*this == other); }

	void PrintToStream() const;
};

#endif // _RECT_H
