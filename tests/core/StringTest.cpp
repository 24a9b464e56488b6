/*
 * Pins down the behaviour of String: trimming, cutting, assignment, number formatting, searching,
 * comparing, replacing and the trace lines it writes. Tables of inputs and expected results cover
 * the operations with many edge cases, and single expectations cover the rest. Modifying calls
 * work on the object itself and return it, so a test can chain them and then read the text and
 * length of the same object.
 */
#include "core/String.h"

#include <string.h>

#include <DebugCapture.h>
#include <gtest/gtest.h>

namespace {

struct TrimCase
{
	const char* text;
	const char* trimmed;
};

TEST(String, TrimRemovesSurroundingWhiteSpaceOnly)
{
	const TrimCase cases[] = {
	    {"", ""},
	    {" \t\n\v\f\r", ""},
	    {"  x  ", "x"},
	    {"x", "x"},
	    {"\tBand Name\r\n", "Band Name"},
	    {"a  b", "a  b"},
	    {" lead", "lead"},
	    {"trail ", "trail"},
	};
	for (const TrimCase& trimCase : cases) {
		String text(trimCase.text);
		EXPECT_STREQ(text.Trim().Value(), trimCase.trimmed) << '"' << trimCase.text << '"';
		// Length is read after Trim has changed the object, so a stale length from before the cut
		// would fail here.
		EXPECT_EQ(text.Length(), (int)strlen(trimCase.trimmed));
	}
}

struct SubstringCase
{
	int from;
	int count;
	const char* result;
};

TEST(String, SubstringKeepsTheAskedBytesAndIgnoresBadRanges)
{
	// A count of 0 means up to the end, and a count that is too large is cut to what is left: from
	// 1, 100 gives "bcde". A negative number, or a start at the length (5), leaves the text
	// unchanged.
	const SubstringCase cases[] = {
	    {2, 0, "cde"}, {5, 1, "abcde"},  {1, 100, "bcde"}, {0, 2, "ab"},
	    {4, 1, "e"},   {-1, 2, "abcde"}, {1, -1, "abcde"},
	};
	for (const SubstringCase& substringCase : cases) {
		String text("abcde");
		text.Substring(substringCase.from, substringCase.count);
		EXPECT_STREQ(text.Value(), substringCase.result)
		    << substringCase.from << ", " << substringCase.count;
	}
	String text("abcde");
	EXPECT_STREQ(text.Substring(2).Value(), "cde");
}

TEST(String, NullAndSelfAssignmentAreSafe)
{
	String text((const char*)nullptr);
	EXPECT_STREQ(text.Value(), "");
	text = "value";
	// The source is the string's own buffer, so SetTo must not release or overwrite it before the
	// copy is done.
	text.SetTo(text.Value());
	EXPECT_STREQ(text.Value(), "value");
	text.SetTo((const String*)nullptr);
	EXPECT_STREQ(text.Value(), "");
	text = "ab";
	// Appending an object to itself reads the text while it grows; the result must be the old text
	// twice, not a run-on.
	text.Concat(&text);
	EXPECT_STREQ(text.Value(), "abab");
	text.Concat((const char*)nullptr).Concat((const String*)nullptr);
	EXPECT_STREQ(text.Value(), "abab");
	String copy(text);
	// Changing the copy must leave the original alone, which the next two checks confirm.
	copy += "!";
	EXPECT_STREQ(text.Value(), "abab");
	EXPECT_STREQ(copy.Value(), "abab!");
}

TEST(String, NumbersAndCharactersFormatAsPrintfDoes)
{
	String text;
	EXPECT_STREQ((text = 3.14159).Value(), "3.14");
	EXPECT_STREQ((text = 2.5f).Value(), "2.50");
	EXPECT_STREQ((text = -7).Value(), "-7");
	EXPECT_STREQ((text = 123456789012L).Value(), "123456789012");
	EXPECT_STREQ((text = 'q').Value(), "q");
	EXPECT_STREQ((text = '\0').Value(), "");
	text = "n";
	text += 'x';
	// The operators append the same forms that assignment gives: 12 adds "12" and 0.5 adds "0.50",
	// so "nxy" grows to "nxy120.50".
	text << 'y' << 12 << 0.5 << "z";
	text += String("!");
	EXPECT_STREQ(text.Value(), "nxy120.50z!");
	// Appending NUL adds nothing; the length stays at the 11 characters of "nxy120.50z!".
	text << '\0';
	EXPECT_EQ(text.Length(), 11);

	// The whole number, however long.
	text = 1e300;
	// 1e300 has 301 digits before the point, followed by the point and two decimals.
	EXPECT_EQ(text.Length(), 301 + 3);
	EXPECT_EQ(text.FindFirst(".00"), 301);
}

TEST(String, CharAtAnswersNulOutsideTheText)
{
	String text("abc");
	EXPECT_EQ(text.CharAt(0), 'a');
	EXPECT_EQ(text[2], 'c');
	EXPECT_EQ(text.CharAt(-1), '\0');
	EXPECT_EQ(text.CharAt(3), '\0');
	EXPECT_EQ(text[3], '\0');
	EXPECT_TRUE(text.InBounds(2));
	EXPECT_FALSE(text.InBounds(3));
	EXPECT_FALSE(String().InBounds(0));
}

struct SearchCase
{
	const char* text;
	const char* needle;
	int from;
	int indexOf;
	int lastIndexOf;
	int findFirst;
};

TEST(String, SearchesFollowTheirOwnBoundsRules)
{
	// The start index is strict for both directions: a negative one, or one at or past the length,
	// gives -1 instead of being clamped. LastIndexOf takes the last match that begins at or before
	// it, so "bc" from 2 in "abcabc" gives 1. FindFirst takes no start, and unlike the other two
	// it answers -1 for an empty needle.
	const SearchCase cases[] = {
	    {"", "", 0, -1, -1, -1},        {"", "a", 0, -1, -1, -1},
	    {"abcabc", "", 0, 0, 0, -1},    {"abcabc", "", 2, 2, 2, -1},
	    {"abcabc", "bc", 0, 1, -1, 1},  {"abcabc", "bc", 2, 4, 1, 1},
	    {"abcabc", "bc", 4, 4, 4, 1},   {"abcabc", "bc", 5, -1, 4, 1},
	    {"abcabc", "bc", 6, -1, -1, 1}, {"abcabc", "bc", -1, -1, -1, 1},
	    {"abc", "abcd", 0, -1, -1, -1}, {"abc", nullptr, 0, -1, -1, -1},
	};
	for (const SearchCase& searchCase : cases) {
		String text(searchCase.text);
		String needle(searchCase.needle);
		// A null needle is passed as a null object too, so both overloads are held to the same
		// result.
		const String* needleObject = searchCase.needle != nullptr ? &needle : nullptr;
		SCOPED_TRACE(testing::Message()
		             << searchCase.text << " / "
		             << (searchCase.needle != nullptr ? searchCase.needle : "(null)") << " from "
		             << searchCase.from);
		EXPECT_EQ(text.IndexOf(searchCase.needle, searchCase.from), searchCase.indexOf);
		EXPECT_EQ(text.IndexOf(needleObject, searchCase.from), searchCase.indexOf);
		EXPECT_EQ(text.LastIndexOf(searchCase.needle, searchCase.from), searchCase.lastIndexOf);
		EXPECT_EQ(text.LastIndexOf(needleObject, searchCase.from), searchCase.lastIndexOf);
		EXPECT_EQ(text.FindFirst(searchCase.needle), searchCase.findFirst);
		EXPECT_EQ(text.FindFirst(needleObject), searchCase.findFirst);
	}
	String text("abcabc");
	EXPECT_EQ(text.IndexOf("c"), 2);
	// Without a start index, LastIndexOf searches from the end of the text.
	EXPECT_EQ(text.LastIndexOf("ab"), 3);
	EXPECT_EQ(text.LastIndexOf("abc"), 3);
}

TEST(String, CharacterSearches)
{
	String text("a.b.a");
	EXPECT_EQ(text.IndexOf('.'), 1);
	EXPECT_EQ(text.IndexOf('.', 2), 3);
	EXPECT_EQ(text.IndexOf('.', 5), -1);
	EXPECT_EQ(text.IndexOf('\0'), -1);
	EXPECT_EQ(text.LastIndexOf('a'), 4);
	EXPECT_EQ(text.LastIndexOf('a', 3), 0);
	// Index 5 equals the length and is outside the text, so the search does not fall back to the
	// 'a' at 4.
	EXPECT_EQ(text.LastIndexOf('a', 5), -1);
	EXPECT_EQ(String().IndexOf('a'), -1);
	EXPECT_EQ(String().LastIndexOf('a'), -1);
}

TEST(String, CaseIgnoringSearchAndComparison)
{
	String text("Band Name");
	EXPECT_EQ(text.IFindFirst("NAME"), 5);
	EXPECT_EQ(text.IFindFirst("nAmE"), 5);
	EXPECT_EQ(text.IFindFirst("names"), -1);
	EXPECT_EQ(text.IFindFirst(""), -1);
	EXPECT_EQ(text.IFindFirst((const char*)nullptr), -1);
	EXPECT_EQ(text.ICompareTo("BAND NAME"), 0);
	// Only the last letter differs, 'e' against 'f', so the sign comes from there and not from the
	// case of the earlier letters.
	EXPECT_LT(text.ICompareTo("band namf"), 0);
	EXPECT_EQ(text.ICompareTo((const char*)nullptr), 1);
	EXPECT_EQ(text.ICompareTo((const String*)nullptr), 1);
	// Only A to Z map; other bytes compare as they are.
	EXPECT_NE(String("\xc4").ICompareTo("\xe4"), 0);
	EXPECT_STREQ(String("aB\xe4z").ToUpperCase().Value(), "AB\xe4Z");
	EXPECT_STREQ(String("aB\xc4Z").ToLowerCase().Value(), "ab\xc4z");
}

TEST(String, ComparisonIsBytewiseUnsigned)
{
	String high("\xe9");
	// As an unsigned byte 0xe9 is 233, above 'z' at 122; compared as a signed char it would be
	// negative and sort first.
	EXPECT_GT(high.CompareTo("z"), 0);
	EXPECT_TRUE(high > "z");
	EXPECT_TRUE("z" < high);
	EXPECT_LT(String("ab").CompareTo("abc"), 0);
	EXPECT_EQ(String("abc").CompareTo("abc"), 0);
	EXPECT_EQ(String("").CompareTo((const char*)nullptr), 1);
	EXPECT_EQ(String("").CompareTo((const String*)nullptr), 1);

	String b("b");
	EXPECT_TRUE(b == "b" && "b" == b && b == String("b"));
	EXPECT_TRUE(b != "a" && "a" != b);
	EXPECT_TRUE(b > "a" && "a" < b && b >= "b" && "b" <= b && b <= "c" && "c" >= b);
	EXPECT_FALSE(b < "a" || "a" > b || b < String("a"));
}

TEST(String, StartsWithAndEndsWithTreatTheEmptyNeedleDifferently)
{
	String text("song.mp3");
	EXPECT_TRUE(text.StartsWith("song"));
	EXPECT_TRUE(text.StartsWith(""));
	EXPECT_FALSE(text.StartsWith("song.mp3.bak"));
	EXPECT_FALSE(text.StartsWith((const char*)nullptr));
	EXPECT_TRUE(text.EndsWith(".mp3"));
	EXPECT_TRUE(text.EndsWith("song.mp3"));
	EXPECT_FALSE(text.EndsWith(""));
	EXPECT_FALSE(text.EndsWith("x.song.mp3"));
	EXPECT_FALSE(text.EndsWith((const char*)nullptr));
	EXPECT_FALSE(String().EndsWith("a"));
	String suffix(".mp3");
	// Passing the address selects the overload that takes a String pointer.
	EXPECT_TRUE(text.EndsWith(&suffix));
	EXPECT_FALSE(text.StartsWith(&suffix));
}

TEST(String, CharacterReplacement)
{
	EXPECT_STREQ(String("a-b-c").ReplaceAll('-', '_').Value(), "a_b_c");
	EXPECT_STREQ(String("a-b-c").ReplaceFirst('-', '_').Value(), "a_b-c");
	EXPECT_STREQ(String("a-b-c").ReplaceLast('-', '_').Value(), "a-b_c");
	EXPECT_STREQ(String("a-b-c").ReplaceAll('-', '-').Value(), "a-b-c");
	// The sole match is at index 0, so the backward search has to include the first byte.
	EXPECT_STREQ(String("abc").ReplaceLast('a', 'z').Value(), "zbc");

	// A NUL ends the text at the first replaced byte, and the length follows.
	String cut("ab-cd-ef");
	// The first '-' is at index 2, so everything from there on is dropped and later searches no
	// longer see "cd" or "ef".
	cut.ReplaceAll('-', '\0');
	EXPECT_STREQ(cut.Value(), "ab");
	EXPECT_EQ(cut.Length(), 2);
	EXPECT_EQ(cut.IndexOf('c'), -1);
	String last("ab-cd-ef");
	EXPECT_STREQ(last.ReplaceLast('-', '\0').Value(), "ab-cd");

	String text("a-b");
	// The string overloads are expected to leave the text as it is even though "-" occurs in it,
	// unlike the char overloads above.
	text.ReplaceAll("-", "+").ReplaceFirst("-", "+").ReplaceLast("-", "+");
	EXPECT_STREQ(text.Value(), "a-b");
}

TEST(String, EveryOperationWritesOneTraceLine)
{
	String text("x");
	// The capture starts after text is built, so the constructor adds nothing to the expected
	// output.
	BPrivate::DebugCapture capture;
	text.Trim();
	EXPECT_EQ(capture.Text(), "String::Trim()\n");
	// Captured output adds up, so it is emptied before the next operation to keep that one's line
	// alone.
	capture.Clear();
	text.Value();
	EXPECT_EQ(capture.Text(), "String::Value() = x\n");
	capture.Clear();
	// With the literal on the left the line is the same as for the member operator, and no further
	// traced call may show up beside it.
	EXPECT_TRUE("x" == text);
	EXPECT_EQ(capture.Text(), "String::operator==(const char*)\n");
}

} // namespace
