// The catalog of the user's language: which one the environment asks for, and the texts it
// gives, from the catalogs the build made.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include <Catalog.h>
#include <NumberFormat.h>
#include <String.h>

#include "common/TempDir.h"

namespace {

typedef std::vector<std::string> Languages;

const char* const kCatalogs = QUORVANE_BINARY_DIR "/locale";

TEST(Catalog, TheFirstShippedLanguageAskedForWins)
{
	// The list is searched in order: "xx" has no catalog, so "es_ES.UTF-8" is tried next and gives
	// "es". English and "C" end the search though they load nothing, so {"en_GB", "de"} stays
	// English.
	struct Case
	{
		Languages asked;
		const char* language; // "" for English
		const char* quit;     // "Quit" of the main window's File menu
	} cases[] = {
	    {{"de"}, "de", "Beenden"},
	    {{"de_AT.UTF-8"}, "de", "Beenden"},
	    {{"fr_FR.UTF-8@euro"}, "fr", "Quitter"},
	    {{"xx", "es_ES.UTF-8"}, "es", "Salir"},
	    {{"en_GB", "de"}, "", "Quit"},
	    {{"C", "de"}, "", "Quit"},
	    {{"C.UTF-8"}, "", "Quit"},
	    {{}, "", "Quit"},
	};
	for (const Case& test : cases) {
		BCatalog catalog(test.asked, kCatalogs);
		// An empty list has no first element to read, so the failure label needs its own text.
		std::string asked = test.asked.empty() ? "(nothing)" : test.asked[0];
		EXPECT_STREQ(catalog.Language(), test.language) << asked;
		EXPECT_STREQ(catalog.GetString("Quit", "AppWindow"), test.quit) << asked;
	}
}

TEST(Catalog, ATextIsFoundOnlyInItsOwnContext)
{
	BCatalog catalog({"de"}, kCatalogs);
	EXPECT_STREQ(catalog.GetString("Artist", "Fields"), "Interpret");
	const char* unknown = "Not a text of the program";
	// Comparing the pointers, not the characters, shows that an unknown text comes back as the
	// very pointer passed in.
	EXPECT_EQ(catalog.GetString(unknown, "AppWindow"), unknown);
	EXPECT_STREQ(catalog.GetString("Quit", "NoSuchContext"), "Quit");
	EXPECT_EQ(catalog.GetString(NULL, "AppWindow"), nullptr);
}

TEST(Catalog, TheEnvironmentAsksInGettextsOrder)
{
	// In the first case LC_MESSAGES follows the LANGUAGE list and LANG is passed over; in the
	// second LC_ALL hides both. An empty LANGUAGE counts as unset, and the empty entry in "de::fr"
	// is dropped.
	struct Case
	{
		const char* language;
		const char* all;
		const char* messages;
		const char* lang;
		Languages asked;
	} cases[] = {
	    {"fr:de", NULL, "es_ES.UTF-8", "it_IT", {"fr", "de", "es_ES.UTF-8"}},
	    {NULL, "de_DE.UTF-8", "es_ES", "it_IT", {"de_DE.UTF-8"}},
	    {"", NULL, NULL, "es_ES.UTF-8", {"es_ES.UTF-8"}},
	    {"de::fr", NULL, NULL, NULL, {"de", "fr"}},
	    {NULL, NULL, NULL, NULL, {}},
	};
	for (const Case& test : cases) {
		const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
		const char* values[] = {test.language, test.all, test.messages, test.lang};
		std::vector<std::string> saved;
		for (int i = 0; i < 4; i++) {
			const char* value = getenv(names[i]);
			// The leading "=" tells a variable set to nothing, saved as "=", from an unset one,
			// saved as "". The value is copied before setenv can change what getenv returned.
			saved.push_back(value != NULL ? std::string("=") + value : "");
			if (values[i] != NULL)
				setenv(names[i], values[i], 1);
			else
				unsetenv(names[i]);
		}
		// This must not be a fatal assertion, which would return before the variables are restored
		// and so affect later tests.
		EXPECT_EQ(BCatalog::RequestedLanguages(), test.asked);
		for (int i = 0; i < 4; i++) {
			if (saved[i].empty())
				unsetenv(names[i]);
			else
				setenv(names[i], saved[i].c_str() + 1, 1);
		}
	}
}

// A catalog cut short or of another kind is not taken: the texts stay English.
TEST(Catalog, ADamagedCatalogIsRefused)
{
	std::ifstream file(std::string(kCatalogs) + "/de/LC_MESSAGES/quorvane.mo", std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	// If the built catalog could not be read, each cut would be empty and the test would pass
	// without trying a damaged one.
	ASSERT_GT(bytes.size(), 100u);
	TempDir dir;
	std::string folder = std::string(dir.Path()) + "/de/LC_MESSAGES";
	ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
	for (size_t size : {size_t(0), size_t(19), size_t(40), bytes.size() / 2}) {
		// The temporary stream closes at the end of this statement, so the shortened bytes are
		// written out before the catalog opens the file. Each pass replaces the previous contents.
		std::ofstream(folder + "/quorvane.mo", std::ios::binary) << bytes.substr(0, size);
		BCatalog catalog({"de"}, dir.Path());
		EXPECT_STREQ(catalog.GetString("Quit", "AppWindow"), "Quit") << size;
	}
}

// Whatever the locale groups the digits with, they are all there, in order.
TEST(NumberFormat, WritesEveryDigitOfTheCount)
{
	for (int32 value : {0, 7, 1234567, -42}) {
		BString text;
		EXPECT_EQ(BNumberFormat().Format(text, value), B_OK);
		std::string digits;
		for (const char* c = text.String(); *c != '\0'; c++) {
			// Drops whatever stands between the digits, so "1,234,567" becomes "1234567"; the
			// minus sign is kept for -42.
			if ((*c >= '0' && *c <= '9') || *c == '-')
				digits += *c;
		}
		EXPECT_EQ(digits, std::to_string(value)) << text.String();
	}
}

} // namespace
