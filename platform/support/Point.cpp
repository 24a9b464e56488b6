/*
 * Prints a point to standard output, rounded to one decimal.
 */
#include <Point.h>

#include <stdio.h>

void
BPoint::PrintToStream() const
{
	printf("BPoint(x:%.1f, y:%.1f)\n", x, y);
}
