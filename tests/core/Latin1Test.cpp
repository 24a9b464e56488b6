/*
 * Runs tables of short byte strings, written in hex so that this source's encoding does not
 * matter, through the conversion to UTF-8 and through the cut to a given width.
 */
#include "core/Latin1.h"

#include <gtest/gtest.h>

namespace {

// Only whole, shortest-form characters are UTF-8; every other byte is a Latin-1 character.
TEST(Latin1, TextThatIsNotUtf8IsTakenAsLatin1)
{
	// In the cut character, e6 9d lacks its third byte, so each of the two becomes a character of
	// its own: c3 a6 and c2 9d.
	const struct
	{
		const char* what;
		const char* text;
		const char* utf8;
	} cases[] = {
	    {"ASCII", "Band", "Band"},
	    {"UTF-8", "Bj\xc3\xb6rk", "Bj\xc3\xb6rk"},
	    {"Latin-1", "Bj\xf6rk", "Bj\xc3\xb6rk"},
	    {"cut character", "ab\xe6\x9d", "ab\xc3\xa6\xc2\x9d"},
	    {"overlong slash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
	    {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
	    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
	};
	for (const auto& text : cases) {
		SCOPED_TRACE(text.what);
		EXPECT_EQ(Latin1::ToUtf8(text.text), text.utf8);
		EXPECT_TRUE(Latin1::IsUtf8(Latin1::ToUtf8(text.text).c_str()));
	}
}

TEST(Latin1, FitKeepsTheLongestRunOfWholeCharactersThatFits)
{
	const struct
	{
		const char* what;
		const char* text;
		size_t width;
		// Counted in bytes of the UTF-8 text, while width counts bytes as stored: at width 2, two
		// of three c3 a9 characters are kept, which is 4 here.
		size_t kept;
	} cases[] = {
	    {"ASCII", "abcdef", 4, 4},
	    {"Latin-1 counts characters", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, 4},
	    {"Latin-1 that fits whole", "\xc3\xa9\xc3\xa9\xc3\xa9", 3, 6},
	    {"other text counts bytes", "\xd0\x9a\xd0\xb8\xd0\xbd", 5, 4},
	    {"Latin-1 before other text that does not fit", "\xc3\xa9\xc3\xa9\xe6\x9d\xb1", 4, 4},
	    {"Latin-1 and other text as UTF-8", "\xc3\xa9\xe6\x9d\xb1", 5, 5},
	    {"empty", "", 4, 0},
	};
	for (const auto& text : cases) {
		SCOPED_TRACE(text.what);
		EXPECT_EQ(Latin1::FitLength(text.text, text.width), text.kept);
		std::string kept(text.text, Latin1::FitLength(text.text, text.width));
		EXPECT_LE(Latin1::Store(kept.c_str()).size(), text.width);
	}
}

} // namespace
