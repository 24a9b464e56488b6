// The cut of a form's text to the 255 bytes a run holds, never inside a UTF-8 character.
#include <gtest/gtest.h>

#include <string>

#include "panels/BatchWork.h"

namespace {

std::string
Repeat(const char* piece, int count)
{
	std::string text;
	for (int i = 0; i < count; i++)
		text += piece;
	return text;
}

// These prefixes leave two and three bytes free below the limit of 255, so a character placed
// after them either just fits or runs over by one byte.
const std::string kA253 = std::string(253, 'a');
const std::string kA252 = std::string(252, 'a');

} // namespace

TEST(BatchWorkCutText, KeepsOnlyWholeCharactersWithin255Bytes)
{
	// For example, 253 letters and a three-byte character make 256 bytes. The limit falls inside
	// the character, so its first two bytes go too and 253 remain. In the row of continuation
	// bytes, 255 bytes end in five of them; giving back three leaves 252, which is 250 letters and
	// two bytes.
	struct
	{
		const char* what;
		std::string text;
		std::string cut;
	} cases[] = {
	    {"empty", "", ""},
	    {"255 bytes", std::string(255, 'a'), std::string(255, 'a')},
	    {"256 bytes", std::string(256, 'a'), std::string(255, 'a')},
	    {"two bytes ending at 255", kA253 + "\xC3\xA9", kA253 + "\xC3\xA9"},
	    {"two bytes across 255", std::string(254, 'a') + "\xC3\xA9", std::string(254, 'a')},
	    {"three bytes, one past", kA253 + "\xE2\x82\xAC", kA253},
	    {"three bytes, two past", std::string(254, 'a') + "\xE2\x82\xAC", std::string(254, 'a')},
	    {"four bytes, one past", kA252 + "\xF0\x9F\x8E\xB5", kA252},
	    {"four bytes, three past", std::string(254, 'a') + "\xF0\x9F\x8E\xB5",
	     std::string(254, 'a')},
	    {"four bytes ending at 255", std::string(251, 'a') + "\xF0\x9F\x8E\xB5",
	     std::string(251, 'a') + "\xF0\x9F\x8E\xB5"},
	    {"only two-byte characters", Repeat("\xC3\xA9", 150), Repeat("\xC3\xA9", 127)},
	    // Not UTF-8: never more than three bytes are given back.
	    {"a run of continuation bytes", std::string(250, 'a') + std::string(10, '\x80'),
	     std::string(250, 'a') + "\x80\x80"},
	};
	for (const auto& test : cases)
		EXPECT_EQ(std::string(BatchWork::CutText(test.text.c_str()).String()), test.cut)
		    << test.what;
	// A null text counts as empty and is not an error.
	EXPECT_STREQ(BatchWork::CutText(NULL).String(), "");
}
