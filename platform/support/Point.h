/*
 * A pair of float coordinates with component-wise arithmetic: + and - build a new point, while +=
 * and -= change this one and return it for chaining.
 */
#ifndef _POINT_H
#define _POINT_H

#include <SupportDefs.h>

class BPoint
{
public:
	float x = 0;
	float y = 0;

	BPoint() = default;
	BPoint(float x, float y) : x(x), y(y) {}

	void Set(float newX, float newY)
	{
		x = newX;
		y = newY;
	}

	BPoint operator+(const BPoint& other) const { return BPoint(x + other.x, y + other.y); }
	BPoint operator-(const BPoint& other) const { return BPoint(x - other.x, y - other.y); }
	BPoint& operator+=(const BPoint& other)
	{
		x += other.x;
		y += other.y;
		return *this;
	}
	BPoint& operator-=(const BPoint& other)
	{
		x -= other.x;
		y -= other.y;
		return *this;
	}
	// Exact comparison without a tolerance; a NaN coordinate makes a point unequal even to itself.
	bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
	bool operator!=(const BPoint& other) const { return !(*this == other); }

	void PrintToStream() const;
};

#endif // _POINT_H
