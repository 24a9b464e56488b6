/*
 * Checks BRect arithmetic on edges that count as part of the rectangle.
 */
#include <gtest/gtest.h>

#include <Rect.h>

TEST(Rect, IsInclusive)
{
	// Left equals right, so the width is 0 although the rectangle covers one pixel.
	BRect pixel(5, 5, 5, 5);
	EXPECT_EQ(pixel.Width(), 0);
	EXPECT_TRUE(pixel.IsValid());
	EXPECT_TRUE(pixel.Contains(BPoint(5, 5)));
	EXPECT_FALSE(BRect().IsValid());
}

TEST(Rect, OffsetInsetAndSetOperations)
{
	BRect rect(0, 0, 99, 49);
	rect.OffsetBy(10, 20);
	EXPECT_EQ(rect, BRect(10, 20, 109, 69));
	rect.InsetBy(5, 5);
	EXPECT_EQ(rect, BRect(15, 25, 104, 64));
	EXPECT_EQ(rect.OffsetToCopy(0, 0), BRect(0, 0, 89, 39));

	BRect other(100, 60, 200, 200);
	EXPECT_TRUE(rect.Intersects(other));
	EXPECT_EQ(rect & other, BRect(100, 60, 104, 64));
	EXPECT_EQ(rect | other, BRect(15, 25, 200, 200));
	// Starts one past the right edge at 104, so nothing is shared.
	EXPECT_FALSE(rect.Intersects(BRect(105, 0, 110, 10)));
	EXPECT_TRUE((rect | other).Contains(rect));
}
