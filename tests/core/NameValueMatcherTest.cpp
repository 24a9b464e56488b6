/*
 * Checks which name and value pairs NameValueMatcher takes out of a text by a pattern, and what it
 * leaves alone once it has no more to give. Most checks go through one helper, which runs a
 * matcher to its end and joins the pairs into a single string, so a table row can state a whole
 * iteration. The last two tests call NextMatch themselves, because they look at the caller's
 * buffers and at the lifetime of the input strings.
 */
#include "core/NameValueMatcher.h"

#include <string.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every pair the matcher returns, as "letter: value" joined by "; ".
std::string
matches(const char* pattern, const char* text, char escape = '/')
{
	NameValueMatcher matcher(pattern, text, escape);
	std::string result;
	// A value is at most the whole text, so its length plus the final NUL is enough; a null text
	// is never given to strlen.
	size_t valueSize = (text != nullptr ? strlen(text) : 0) + 1;
	std::vector<char> value(valueSize, '\0');
	char name[2] = {};
	while (matcher.NextMatch(name, value.data()) == B_OK) {
		if (!result.empty())
			result += "; ";
		result += std::string(name) + ": " + value.data();
	}
	return result;
}

struct MatchCase
{
	const char* pattern;
	const char* text;
	const char* results;
};

TEST(NameValueMatcher, WorkedExamples)
{
	// A value ends at the first place where the literal after its token occurs, so "/a - /t"
	// leaves "Song - Live.mp3" to t. When that literal is missing, the value takes the rest and
	// the iteration ends: in the row with three fields for four tokens, k gets "Song.mp3" and t is
	// not reported.
	const MatchCase cases[] = {
	    {"/a - /n - /k - /t.mp3", "Band - Record - 03 - Song.mp3",
	     "a: Band; n: Record; k: 03; t: Song"},
	    {"/a - /t", "Band - Song - Live.mp3", "a: Band; t: Song - Live.mp3"},
	    {"/a - /* - /t.mp3", "Band - Live - Song.mp3", "a: Band; *: Live; t: Song"},
	    {"Track /k - /t.mp3", "Track 07 - Intro.mp3", "k: 07; t: Intro"},
	    {"Disc /k - /t.mp3", "Track 07 - Intro.mp3", ""},
	    {"/t.mp3", "a.b.mp3", "t: a.b"},
	    {"/a - /t", "One -Two - Three", "a: One -Two; t: Three"},
	    {"/a - /t.mp3", "Band - Song.mp3.bak", "a: Band; t: Song"},
	    {"/a - /t.mp3", "Band - Song.ogg", "a: Band; t: Song.ogg"},
	    {"/a - /n - /k - /t.mp3", "Band - Record - Song.mp3", "a: Band; n: Record; k: Song.mp3"},
	    {"/a - /n", "Band", "a: Band"},
	    {"/a/t", "BandSong", "a: BandSong"},
	    {"/a-/t", "-Song", "a: ; t: Song"},
	    {"song.mp3", "song.mp3", ""},
	};
	for (const MatchCase& matchCase : cases)
		EXPECT_EQ(matches(matchCase.pattern, matchCase.text), matchCase.results)
		    << matchCase.pattern << " | " << matchCase.text;
}

TEST(NameValueMatcher, EdgeCases)
{
	// Literals match by case, so ".MP3" is not found in "Band.mp3" and a keeps the whole text.
	const MatchCase cases[] = {
	    {"/a", "", "a: "},
	    {"ab/a", "ab", "a: "},
	    {"/a.MP3", "Band.mp3", "a: Band.mp3"},
	    {"/a/t", "Band/Song", "a: Band; t: /Song"},
	    {"", "", ""},
	    {"", "text", ""},
	    {"/a - ", "Band", "a: Band"},
	    {"/a - /t", "", "a: "},
	    // A trailing escape names no token: the iteration ends there.
	    {"/", "Band", ""},
	    {"/a - /", "Band - Song", "a: Band"},
	    {"Band/", "Band", ""},
	};
	for (const MatchCase& matchCase : cases)
		EXPECT_EQ(matches(matchCase.pattern, matchCase.text), matchCase.results)
		    << matchCase.pattern << " | " << matchCase.text;
}

TEST(NameValueMatcher, AbsentPatternOrTextGiveNothing)
{
	EXPECT_EQ(matches(nullptr, "Band"), "");
	EXPECT_EQ(matches("/a", nullptr), "");
	EXPECT_EQ(matches(nullptr, nullptr), "");
}

TEST(NameValueMatcher, OtherEscapeCharacters)
{
	EXPECT_EQ(matches("%a_%t", "Band_Song", '%'), "a: Band; t: Song");
	// With NUL as the escape, the pattern's end is never taken for a token.
	EXPECT_EQ(matches("ab", "ab", '\0'), "");
}

TEST(NameValueMatcher, AfterTheEndBuffersStayUntouched)
{
	NameValueMatcher matcher("/a", "Band", '/');
	char name[2] = {};
	// Five bytes hold "Band" or "keep" with the NUL.
	char value[5] = {};
	ASSERT_EQ(matcher.NextMatch(name, value), B_OK);
	EXPECT_STREQ(value, "Band");
	strcpy(name, "z");
	strcpy(value, "keep");
	for (int call = 0; call < 3; call++) {
		EXPECT_EQ(matcher.NextMatch(name, value), B_ERROR);
		EXPECT_STREQ(name, "z");
		EXPECT_STREQ(value, "keep");
	}
}

TEST(NameValueMatcher, KeepsItsOwnCopies)
{
	char pattern[] = "/a - /t";
	char text[] = "Band - Song";
	NameValueMatcher matcher(pattern, text, '/');
	// Overwriting both arrays before the first call would show up in the values if the matcher
	// still read the caller's memory.
	memset(pattern, 'x', strlen(pattern));
	memset(text, 'y', strlen(text));
	char name[2];
	char value[12];
	ASSERT_EQ(matcher.NextMatch(name, value), B_OK);
	EXPECT_STREQ(value, "Band");
	ASSERT_EQ(matcher.NextMatch(name, value), B_OK);
	EXPECT_STREQ(value, "Song");
}

} // namespace
