/*
 * Checks the value, the labels and the texts of a BStatusBar through its three calls SetMaxValue,
 * Update and Reset, without a window. Labels are given on construction and stay through updates,
 * while texts change with Update and are emptied by Reset.
 */
#include <gtest/gtest.h>

#include <StatusBar.h>

TEST(StatusBar, StartsEmptyWithItsLabels)
{
	BStatusBar bar(BRect(0, 0, 200, 40), "statusBar", "0%", "100%");
	EXPECT_STREQ(bar.Label(), "0%");
	EXPECT_STREQ(bar.TrailingLabel(), "100%");
	EXPECT_STREQ(bar.Text(), "");
	EXPECT_STREQ(bar.TrailingText(), "");
	EXPECT_EQ(bar.CurrentValue(), 0);
	EXPECT_EQ(bar.MaxValue(), 100);
	EXPECT_FALSE(bar.IsHidden());
}

TEST(StatusBar, UpdateAddsAndLeavesNullTexts)
{
	BStatusBar bar(BRect(0, 0, 200, 40), "statusBar", "0%", "100%");
	bar.SetMaxValue(3);
	// The steps add up on one bar with a maximum of 3. NULL leaves a text as it was, while ""
	// empties it. At 3 another 1 stays at 3, and -10 stops at 0.
	struct
	{
		float delta;
		const char* text;
		const char* trailing;
		float value;
		const char* textAfter;
		const char* trailingAfter;
	} steps[] = {
	    {1, NULL, NULL, 1, "", ""},
	    {1, "Song.mp3", "2 of 3", 2, "Song.mp3", "2 of 3"},
	    {0, NULL, NULL, 2, "Song.mp3", "2 of 3"},
	    {1, NULL, "3 of 3", 3, "Song.mp3", "3 of 3"},
	    // The value stays within 0 and the maximum.
	    {1, NULL, NULL, 3, "Song.mp3", "3 of 3"},
	    {-10, "", NULL, 0, "", "3 of 3"},
	};
	for (const auto& step : steps) {
		bar.Update(step.delta, step.text, step.trailing);
		EXPECT_EQ(bar.CurrentValue(), step.value);
		EXPECT_STREQ(bar.Text(), step.textAfter);
		EXPECT_STREQ(bar.TrailingText(), step.trailingAfter);
	}
	EXPECT_STREQ(bar.Label(), "0%");
}

TEST(StatusBar, ResetEmptiesAndReplacesTheLabels)
{
	BStatusBar bar(BRect(0, 0, 200, 40), "statusBar", "0%", "100%");
	bar.SetMaxValue(10);
	bar.Update(7, "text", "trailing");
	// Reset also brings the maximum back from 10 to the default of 100, so a caller with another
	// maximum sets it again afterwards.
	bar.Reset("0%", "100%");
	EXPECT_EQ(bar.CurrentValue(), 0);
	EXPECT_EQ(bar.MaxValue(), 100);
	EXPECT_STREQ(bar.Text(), "");
	EXPECT_STREQ(bar.TrailingText(), "");
	EXPECT_STREQ(bar.Label(), "0%");
	EXPECT_STREQ(bar.TrailingLabel(), "100%");

	bar.Update(5);
	// NULL empties a label here, unlike in Update, where NULL keeps the text.
	bar.Reset("Working", NULL);
	EXPECT_EQ(bar.CurrentValue(), 0);
	EXPECT_STREQ(bar.Label(), "Working");
	EXPECT_STREQ(bar.TrailingLabel(), "");
}
