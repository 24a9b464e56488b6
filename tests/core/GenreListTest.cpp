/*
 * Pins the genre table's lookups in both directions, number to name and name to number, along with
 * its sort callback and debug trace. The table holds numbers 0 to 115, and whatever has no entry
 * is answered with number 12, Other.
 */
#include "core/GenreList.h"

#include <stdlib.h>
#include <string.h>

#include <DebugCapture.h>
#include <gtest/gtest.h>

namespace {

struct NumberCase
{
	int number;
	const char* name;
};

TEST(GenreList, NumbersOutsideTheTableAreOther)
{
	const NumberCase cases[] = {
	    {-1, "Other"}, {116, "Other"},      {255, "Other"},    {0, "Blues"},        {12, "Other"},
	    {17, "Rock"},  {84, "Fast Fusion"}, {115, "Folklore"}, {67, "Psychadelic"},
	};
	for (const NumberCase& numberCase : cases)
		EXPECT_STREQ(GenreList::Genre(numberCase.number), numberCase.name) << numberCase.number;
	EXPECT_EQ(GenreList::NumGenres(), 116);
}

TEST(GenreList, NamesMatchExactlyOrFallBackToOther)
{
	const NumberCase cases[] = {
	    {12, "rock"},  {17, "Rock"}, {12, "Other"},     {12, ""},
	    {12, "Rock "}, {0, "Blues"}, {115, "Folklore"}, {14, "R&B"},
	};
	for (const NumberCase& numberCase : cases)
		EXPECT_EQ(GenreList::Genre(numberCase.name), numberCase.number) << numberCase.name;
	EXPECT_EQ(GenreList::Genre((const char*)nullptr), 12);
}

TEST(GenreList, EveryNameMapsBackToItsNumber)
{
	for (int number = 0; number < GenreList::NumGenres(); number++) {
		// A failed lookup also returns 12, so a match there would prove nothing.
		if (number != 12) {
			EXPECT_EQ(GenreList::Genre(GenreList::Genre(number)), number);
		}
	}
}

TEST(GenreList, SortOrdersNamesByBytes)
{
	const char* names[116];
	// Sorts a copy of the pointers, because a genre's number is its position in genre_list.
	memcpy(names, genre_list, sizeof(names));
	qsort(names, 116, sizeof(names[0]), GenreList::GenreSort);
	EXPECT_STREQ(names[0], "Acid");
	EXPECT_STREQ(names[115], "Vocal");
	int rnb = -1, rap = -1, rave = -1;
	for (int index = 0; index < 116; index++) {
		if (index > 0) {
			// Strictly less, so two equal names would fail too.
			EXPECT_LT(strcmp(names[index - 1], names[index]), 0);
		}
		if (strcmp(names[index], "R&B") == 0)
			rnb = index;
		if (strcmp(names[index], "Rap") == 0)
			rap = index;
		if (strcmp(names[index], "Rave") == 0)
			rave = index;
	}
	// The byte for '&' is 0x26 and for 'a' 0x61, so R&B comes before Rap.
	EXPECT_LT(rnb, rap);
	EXPECT_LT(rap, rave);
}

TEST(GenreList, OperationsTraceButTheSortDoesNot)
{
	BPrivate::DebugCapture capture;
	GenreList::Genre(3);
	EXPECT_EQ(capture.Text(), "GenreList::Genre(int)\n");
	capture.Clear();
	const char* a = "a";
	const char* b = "b";
	// The callback takes the addresses of the elements, as qsort passes them, hence &a and not a.
	EXPECT_LT(GenreList::GenreSort(&a, &b), 0);
	EXPECT_EQ(capture.Text(), "");
}

} // namespace
