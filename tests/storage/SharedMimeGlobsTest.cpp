// File names matched against the desktop's globs as the freedesktop rules say: weight
// first, then the longest pattern; letter case where a glob asks for it; a data folder
// before the folders after it.
#include <gtest/gtest.h>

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

	struct Case
	{
		const char* leaf;
		const char* types;
	};
	const Case kCases[] = {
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
	for (const Case& test : kCases)
		EXPECT_EQ(joined(globs.TypesFor(test.leaf)), test.types) << test.leaf;
	globs.Reload();
}
