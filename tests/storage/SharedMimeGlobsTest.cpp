// File names matched against the desktop's globs as the freedesktop rules say: weight
// first, then the longest pattern; letter case where a glob asks for it; a data folder
// before the folders after it.
#include <gtest/gtest.h>

#include <locale.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "SharedMimeGlobs.h"
#include "common/TempDir.h"

namespace {

void
write_globs(const TempDir& folder, const char* text)
{
	mkdir(folder.File("mime").c_str(), 0755);
	FILE* file = fopen(folder.File("mime/globs2").c_str(), "w");
	fputs(text, file);
	fclose(file);
}

std::string
joined(const std::vector<std::string>& types)
{
	std::string text;
	for (const std::string& type : types)
		text += (text.empty() ? "" : " ") + type;
	return text;
}

struct TypesCase
{
	const char* leaf;
	const char* types;
};

void
expect_types(BPrivate::SharedMimeGlobs& globs, const std::vector<TypesCase>& cases)
{
	for (const TypesCase& test : cases)
		EXPECT_EQ(joined(globs.TypesFor(test.leaf)), test.types) << test.leaf;
}

} // namespace

TEST(SharedMimeGlobs, BestGlobGivesTheTypeAndTiesAreAmbiguous)
{
	TempDir user;
	TempDir system;
	write_globs(user, "# a comment\n"
	                  "50:text/plain:*.txt\n"
	                  "50:audio/mpeg:*.mp3\n"
	                  "50:audio/x-mod:*.MOD:cs\n"
	                  "60:text/x-readme:README*\n"
	                  "50:application/x-tar:*.tar\n"
	                  "50:application/x-compressed-tar:*.tar.gz\n"
	                  "50:application/gzip:*.gz\n"
	                  "50:text/x-makefile:makefile\n"
	                  "50:application/x-one:*.amb\n"
	                  "50:application/x-two:*.amb\n"
	                  "10:text/x-low:*.low\n"
	                  "80:text/x-high:x.*\n"
	                  "50:text/x-gone:__NOGLOBS__\n"
	                  "broken line\n");
	write_globs(system, "50:text/plain:*.notes\n"
	                    "50:text/x-gone:*.gone\n"
	                    "50:audio/x-wav:*.wav\n");
	BPrivate::SharedMimeGlobs& globs = BPrivate::SharedMimeGlobs::Default();
	globs.LoadFrom({user.Path(), system.Path()});

	const std::vector<TypesCase> kCases = {
	    {"song.mp3", "audio/mpeg"},
	    {"SONG.Mp3", "audio/mpeg"},
	    {"tune.MOD", "audio/x-mod"},
	    {"tune.mod", ""},
	    {"README.txt", "text/x-readme"},
	    {"a.tar.gz", "application/x-compressed-tar"},
	    {"a.gz", "application/gzip"},
	    {"Makefile", "text/x-makefile"},
	    {"y.amb", "application/x-one application/x-two"},
	    {"x.amb", "text/x-high"},
	    {"notes.low", "text/x-low"},
	    {".mp3", ""},
	    {"plain", ""},
	    // The first folder's globs for a type stand; the later folder's are not added.
	    {"a.notes", ""},
	    {"b.gone", ""},
	    {"c.wav", "audio/x-wav"},
	};
	expect_types(globs, kCases);
	globs.Reload();
}

// Globs beyond "*.ext" and plain names: brackets, a run of plain characters in the middle,
// letter case, and a case-sensitive glob beside one that ignores case.
TEST(SharedMimeGlobs, WildcardGlobsAndLetterCaseGiveTheSameAnswers)
{
	TempDir data;
	write_globs(data, "50:text/x-c++src:*.C:cs\n"
	                  "50:text/x-csrc:*.c\n"
	                  "50:application/x-troff-man:*.[1-9]\n"
	                  "50:application/x-sharedlib:*.so.[0-9]*\n"
	                  "50:video/mpeg:[0-9][0-9][0-9].vdr\n"
	                  "50:text/x-scons:sconscript.*\n"
	                  "50:application/x-trash:*~\n"
	                  "50:text/x-case:*Ab?cD*:cs\n"
	                  "50:text/x-escaped:*\\*x\n"
	                  "10:text/x-readme:readme*\n"
	                  "50:text/x-makefile:makefile.*\n");
	BPrivate::SharedMimeGlobs& globs = BPrivate::SharedMimeGlobs::Default();
	globs.LoadFrom({data.Path()});

	const std::vector<TypesCase> kCases = {
	    {"main.c", "text/x-csrc"},
	    {"main.C", "text/x-c++src text/x-csrc"},
	    {"ls.1", "application/x-troff-man"},
	    {"ls.0", ""},
	    {"libz.so.1.2", "application/x-sharedlib"},
	    {"LIBZ.SO.1", "application/x-sharedlib"},
	    {"libz.so", ""},
	    {"001.VDR", "video/mpeg"},
	    {"01.vdr", ""},
	    {"SConscript.py", "text/x-scons"},
	    {"notes~", "application/x-trash"},
	    {"xAbZcDx", "text/x-case"},
	    {"xabzcdx", ""},
	    {"a*x", "text/x-escaped"},
	    {"abx", ""},
	    {"README", "text/x-readme"},
	    {"ReadMe.md", "text/x-readme"},
	    {"sconscript.\xc3\xa9t\xc3\xa9", "text/x-scons"},
	};
	expect_types(globs, kCases);
	// Ignoring case folds more than ASCII where the locale is UTF-8, as the program's is:
	// the Kelvin sign is a "k".
	std::string locale = setlocale(LC_CTYPE, nullptr);
	ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
	EXPECT_EQ(joined(globs.TypesFor("ma\xe2\x84\xaa"
	                                "efile.am")),
	          "text/x-makefile");
	setlocale(LC_CTYPE, locale.c_str());
	globs.Reload();
}
