// The catalogs' check: every text the user sees is marked, and every shipped language has
// every marked text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "common/RunCommand.h"
#include "common/TempDir.h"

namespace {

// Runs the translations script as a child process and judges it by exit status and printed output.
// One test checks the program's own source tree; the others build a small tree in a temporary
// directory and pass it with --root. In those, Write lays down the source and the catalog first,
// and the script then reads them from disk.
const std::string kScript = QUORVANE_SOURCE_DIR "/scripts/translations";

TEST(Translations, TheProgramsTextsAreAllMarkedAndTranslated)
{
	int status;
	std::string output = run_command(kScript + " check 2>&1", &status);
	EXPECT_EQ(status, 0) << output;
}

// A tree of one source file and one catalog, as the check finds them.
class TranslationsTree : public ::testing::Test
{
protected:
	// May be called again within one test: mkdir then fails because the directories exist, which
	// is ignored, and each ofstream truncates its file, so nothing of the previous case remains.
	void Write(const std::string& source, const std::string& catalog)
	{
		mkdir(fDir.File("shell").c_str(), 0755);
		// The parent must come before data/locale, since mkdir creates one level only.
		mkdir(fDir.File("data").c_str(), 0755);
		mkdir(fDir.File("data/locale").c_str(), 0755);
		// The context defined here is the one a catalog entry must name in its msgctxt, so entries
		// for this source need "View".
		std::ofstream(fDir.File("shell/View.cpp")) << "#define B_TRANSLATION_CONTEXT \"View\"\n"
		                                           << source;
		// The entry with the empty msgid is the catalog's header; the blank line after it lets the
		// caller's entries start at once.
		std::ofstream(fDir.File("data/locale/de.po"))
		    << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
		    << catalog;
	}
	std::string Check(int* status)
	{
		return run_command(kScript + " check --root '" + fDir.Path() + "' 2>&1", status);
	}

	TempDir fDir;
};

TEST_F(TranslationsTree, FindsTextsThatAreNotMarkedOrNotTranslated)
{
	const char* kMarked = "new BButton(frame, \"applyButton\", B_TRANSLATE(\"Apply\"), NULL);\n";
	const char* kTranslated = "msgctxt \"View\"\nmsgid \"Apply\"\nmsgstr \"Anwenden\"\n";
	// A text counts as translated only under its own context: "Apply" filed under "Other" is still
	// reported for "View". A compared string such as "gone" needs no mark, and "Dateien" fails
	// because it drops the %d of "%d files".
	struct Case
	{
		std::string source;
		std::string catalog;
		const char* problem; // NULL when the tree passes
	} cases[] = {
	    {kMarked, kTranslated, NULL},
	    {"new BButton(frame, \"applyButton\", \"Apply\", NULL);\n", "",
	     "\"Apply\" is not marked for translation"},
	    {"fView->SetText(\"Reading values...\");\n", "",
	     "\"Reading values...\" is not marked for translation"},
	    {"static const char* kDirectionLabel = \"Direction\";\n", "",
	     "\"Direction\" is not marked for translation"},
	    {"*error = \"The journal cannot be read.\";\n", "",
	     "\"The journal cannot be read.\" is not marked for translation"},
	    {"plan.LeaveAlone(\"it cannot be read\", true);\n", "",
	     "\"it cannot be read\" is not marked for translation"},
	    {"if (*error == \"gone\")\n\treturn;\n", "", NULL},
	    {kMarked, "", "no translation of 'Apply' (context 'View')"},
	    {kMarked, "msgctxt \"Other\"\nmsgid \"Apply\"\nmsgstr \"Anwenden\"\n",
	     "no translation of 'Apply' (context 'View')"},
	    {"snprintf(text, sizeof(text), B_TRANSLATE(\"%d files\"), count);\n",
	     "msgctxt \"View\"\nmsgid \"%d files\"\nmsgstr \"Dateien\"\n", "has other conversions"},
	};
	for (const Case& test : cases) {
		Write(test.source, test.catalog);
		int status;
		std::string output = Check(&status);
		if (test.problem == NULL) {
			EXPECT_EQ(status, 0) << test.source << output;
		} else {
			EXPECT_NE(status, 0) << test.source << output;
			// A substring is enough, so the script may print more around the message.
			EXPECT_NE(output.find(test.problem), std::string::npos) << test.source << output;
		}
	}
}

TEST_F(TranslationsTree, UpdateAddsNewTextsAndKeepsTheTranslationsMade)
{
	Write("B_TRANSLATE(\"Apply\");\nB_TRANSLATE(\"Preview Changes\");\n",
	      "msgctxt \"View\"\nmsgid \"Apply\"\nmsgstr \"Anwenden\"\n");
	int status;
	std::string output =
	    run_command(kScript + " update --root '" + fDir.Path() + "' 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	// Both texts are counted, but "Apply" already has "Anwenden", which leaves only "Preview
	// Changes" to translate.
	EXPECT_NE(output.find("2 texts, 1 to translate"), std::string::npos) << output;
	std::ifstream file(fDir.File("data/locale/de.po"));
	std::string catalog((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	EXPECT_NE(catalog.find("msgid \"Apply\"\nmsgstr \"Anwenden\"\n"), std::string::npos) << catalog;
	EXPECT_NE(catalog.find("msgid \"Preview Changes\"\nmsgstr \"\"\n"), std::string::npos)
	    << catalog;
}

} // namespace
