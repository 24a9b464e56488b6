/*
 * Checks BString searching, replacing, appending and assigning, with stress on edges such as NULL,
 * empty patterns and a source that is the string itself.
 */
#include <gtest/gtest.h>

#include <String.h>

TEST(String, ReplaceAllIsOnePassAndDoesNotSearchWhatItInserted)
{
	// Matches are taken left to right without overlap: "aaa" with "aa" to "x" replaces the first
	// two letters and keeps the last, giving "xa". An empty pattern or an offset past the end
	// changes nothing, and a NULL replacement deletes the match.
	struct Case
	{
		const char* text;
		const char* from;
		const char* to;
		int32 offset;
		const char* expected;
	} cases[] = {
	    {"/a - /t.mp3", "/a", "Artist", 0, "Artist - /t.mp3"},
	    {"aaa", "a", "aa", 0, "aaaaaa"},
	    {"aaaa", "aa", "b", 0, "bb"},
	    {"aaa", "aa", "x", 0, "xa"},
	    {"/a/a", "/a", "/a/a", 0, "/a/a/a/a"},
	    {"abab", "ab", "", 0, ""},
	    {"abab", "ab", "x", 1, "abx"},
	    {"abc", "", "x", 0, "abc"},
	    {"abc", "abc", NULL, 0, ""},
	    {"abc", "b", "x", 10, "abc"},
	};
	for (const Case& test : cases) {
		BString string(test.text);
		string.ReplaceAll(test.from, test.to, test.offset);
		EXPECT_STREQ(string.String(), test.expected) << test.text << " / " << test.from;
	}
}

TEST(String, FindFirstAndEdges)
{
	BString name("Artist - Title");
	EXPECT_EQ(name.FindFirst('/'), -1);
	EXPECT_EQ(name.FindFirst('-'), 7);
	EXPECT_EQ(name.FindFirst("Title"), 9);
	EXPECT_EQ(name.FindFirst('\0'), -1);
	EXPECT_EQ(name[100], '\0');

	BString empty;
	EXPECT_STREQ(empty.String(), "");
	EXPECT_EQ(empty.Length(), 0);
	empty = (const char*)NULL;
	EXPECT_STREQ(empty.String(), "");
}

TEST(String, AppendTruncateAndSelfAssignment)
{
	BString text("abc", 2);
	EXPECT_STREQ(text.String(), "ab");
	text += "cd";
	text += 'e';
	text.Append("fgh", 2);
	EXPECT_STREQ(text.String(), "abcdefg");
	text.Truncate(3);
	EXPECT_STREQ(text.String(), "abc");
	BString& same = text;
	text = same;
	EXPECT_STREQ(text.String(), "abc");
	// The source points into the string's own buffer, so it must survive until the copy is made.
	text.SetTo(text.String() + 1);
	EXPECT_STREQ(text.String(), "bc");
	EXPECT_TRUE(BString("a") < BString("b"));
	EXPECT_TRUE(text == "bc");
}
