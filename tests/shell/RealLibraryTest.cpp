// The three panels on a folder of files made by the real encoders and tagged by another
// program, judged by the formats' own checkers, mutagen and getfattr.
#include "ShellTest.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <StatusBar.h>
#include <TextControl.h>
#include <UserInput.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/RunCommand.h"
#include "shell/AppWindow.h"

using namespace BPrivate;
using Strings = std::vector<std::string>;

namespace {

// Each stream is named ".mp3" or typed "audio/mpeg" as freedesktop tools type it, so its
// file type says MPEG whatever the content is.
struct Stream
{
	const char* name;
	// Makes the file from "wave.wav"; %s is the file's path.
	const char* command;
	// The format's own checker, or NULL where the bytes themselves are compared.
	const char* checker;
	// The freedesktop type written to the file, if any.
	const char* mimeType;
};

const Stream kStreams[] = {
    {"Tagged.mp3", "lame --silent wave.wav %s", NULL, NULL},
    {"Fresh.mp3", "lame --silent wave.wav %s", NULL, NULL},
    {"Typed", "lame --silent wave.wav %s", NULL, "audio/mpeg"},
    {"Vorbis.ogg.mp3", "oggenc -Q -o %s wave.wav", "ogginfo", NULL},
    {"Vorbis typed", "oggenc -Q -o %s wave.wav", "ogginfo", "audio/mpeg"},
    {"Opus.opus.mp3", "opusenc --quiet wave.wav %s", "ogginfo", NULL},
    {"Lossless.flac.mp3", "flac -s -o %s wave.wav", "flac -t -s", NULL},
    {"Riff.wav.mp3", "sox -q wave.wav -t wav %s", NULL, NULL},
    {"Aiff.aif.mp3", "sox -q wave.wav -t aiff %s", NULL, NULL},
};

const char* const kFields[] = {"Artist", "Album", "Title", "Year", "Comment", "Track", "Genre"};

class RealLibraryTest : public ShellTest
{
protected:
	virtual void SetUp() override
	{
		ShellTest::SetUp();
		fMusic = make_folder(Path("Music"));
		std::string cd = "cd " + shell_quoted(fMusic) + " && ";
		ASSERT_TRUE(run_quietly(cd + "sox -q -n -r 44100 -c 1 -b 16 wave.wav synth 0.3 sine 440"));
		for (const Stream& stream : kStreams) {
			char command[256];
			snprintf(command, sizeof(command), stream.command, shell_quoted(stream.name).c_str());
			ASSERT_TRUE(run_quietly(cd + command)) << command;
			if (stream.mimeType != NULL) {
				ASSERT_TRUE(run_quietly("setfattr -n user.mime_type -v " +
				                        std::string(stream.mimeType) + " " +
				                        shell_quoted(File(stream.name))));
			}
		}
		ASSERT_EQ(unlink((fMusic + "/wave.wav").c_str()), 0);
		// Another tagger's ID3v1 tag, Latin-1 as every tagger writes it.
		std::string values = make_file(Path("values.txt"),
		                               "artist\tBj\xc3\xb6rk\ntitle\tJ\xc3\xb3ga\ngenre\tRock\n");
		ASSERT_TRUE(run_quietly(std::string(QUORVANE_SYSTEM_PYTHON) +
		                        " " QUORVANE_SOURCE_DIR "/tests/core/id3v1_judge.py write " +
		                        shell_quoted(File("Tagged.mp3")) + " " + shell_quoted(values)));
		for (const Stream& stream : kStreams)
			fBefore[stream.name] = read_file(File(stream.name));
	}

	std::string File(const char* name) const { return fMusic + "/" + name; }

	void Apply()
	{
		ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
		WaitForBatch();
	}

	std::string StatusLabel()
	{
		fWindow->Lock();
		std::string label = dynamic_cast<BStatusBar*>(fWindow->FindView("statusBar"))->Label();
		fWindow->Unlock();
		return label;
	}

	// Every stream that is not MPEG audio still passes its checker, byte for byte as it
	// was made.
	void ExpectOtherStreamsWhole()
	{
		for (const Stream& stream : kStreams) {
			if (strstr(stream.command, "lame") != NULL)
				continue;
			SCOPED_TRACE(stream.name);
			EXPECT_TRUE(read_file(File(stream.name)) == fBefore[stream.name]) << "bytes changed";
			if (stream.checker != NULL) {
				EXPECT_TRUE(run_quietly(std::string(stream.checker) + " " +
				                        shell_quoted(File(stream.name))));
			}
		}
	}

	// The Editor's text field beside the check box of field.
	BTextControl* EditorText(const char* field)
	{
		BControl* checkBox = Control(field);
		fWindow->Lock();
		BTextControl* text = dynamic_cast<BTextControl*>(checkBox->NextSibling());
		fWindow->Unlock();
		return text;
	}

	std::string fMusic;
	std::map<std::string, std::string> fBefore;
};

} // namespace

// Applied once each, in their first state, on fresh files: nothing that held information
// changes, no name is thrown away, and every stream stays whole. (The Editor goes last: in
// its first state it writes the first file's values, here none, into every file's
// attributes, which the other two would then copy as values.)
TEST_F(RealLibraryTest, ThePanelsInTheirFirstStateChangeNothing)
{
	Drop({fMusic});
	Strings names = Listed();
	ASSERT_EQ(names.size(), std::size(kStreams));
	for (char panel : {'2', '3', '1'}) {
		SCOPED_TRACE(panel);
		ASSERT_EQ(user_shortcut(fWindow, panel), B_OK);
		Apply();
		EXPECT_EQ(Listed(), names);
		for (const Stream& stream : kStreams)
			EXPECT_TRUE(read_file(File(stream.name)) == fBefore[stream.name]) << stream.name;
		ExpectOtherStreamsWhole();
		EXPECT_EQ(StatusLabel().find("could not"), std::string::npos) << StatusLabel();
	}
	std::map<std::string, std::string> tags = mutagen_tags(File("Tagged.mp3"));
	EXPECT_EQ(tags["artist"], "Bj\xc3\xb6rk");
	EXPECT_EQ(tags["title"], "J\xc3\xb3ga");
	EXPECT_EQ(tags["genre"], "Rock");
}

// Typed text reaches the MPEG files' tags as Latin-1, read back exactly by mutagen; every
// other stream keeps its bytes, and the status bar says which could not be written.
TEST_F(RealLibraryTest, TheEditorTagsOnlyMpegAudio)
{
	Drop({fMusic});
	ASSERT_EQ(user_click(Control("Attributes")), B_OK);
	ASSERT_EQ(user_click(Control("Also Apply To Tags")), B_OK);
	for (const char* field : kFields)
		SetTicked(field, strcmp(field, "Artist") == 0 || strcmp(field, "Title") == 0);
	ASSERT_EQ(user_type(EditorText("Artist"), "Sigur R\xc3\xb3s"), B_OK);
	ASSERT_EQ(user_type(EditorText("Title"), "\xc3\x81g\xc3\xa6tis byrjun"), B_OK);
	Apply();

	for (const char* name : {"Tagged.mp3", "Fresh.mp3", "Typed"}) {
		SCOPED_TRACE(name);
		std::map<std::string, std::string> tags = mutagen_tags(File(name));
		EXPECT_EQ(tags["artist"], "Sigur R\xc3\xb3s");
		EXPECT_EQ(tags["title"], "\xc3\x81g\xc3\xa6tis byrjun");
		std::string tag = read_file(File(name)).substr(read_file(File(name)).size() - 128);
		EXPECT_EQ(tag.substr(33, 10), std::string("Sigur R\xf3s\0\0", 10)) << "Latin-1 bytes";
	}
	EXPECT_EQ(mutagen_tags(File("Tagged.mp3"))["genre"], "Rock") << "an unchosen field";
	EXPECT_EQ(mutagen_tags(File("Fresh.mp3")).count("genre"), 0u) << "a new tag has no genre";
	ExpectOtherStreamsWhole();
	for (const Stream& stream : kStreams)
		EXPECT_EQ(getfattr_text(File(stream.name), "Audio:Artist"), "Sigur R\xc3\xb3s");
	// The Ogg, Opus, FLAC and M4A streams carry tags of their own, which the user is told
	// where to have written.
	EXPECT_EQ(StatusLabel(), "3 written, 6 could not be written; 4 files have ID3v2, Vorbis or "
	                         "MP4 tags left as they were: Edit > Preferences, \"Also use "
	                         "ID3v2, Vorbis comment and MP4 tags\"");

	// The next batch writes every file.
	SetTicked("Also Apply To Tags", false);
	Apply();
	EXPECT_EQ(StatusLabel(), "9 files written");
}

// A link dropped or met in a folder is listed as the file it names, so refusing links when
// writing never refuses a file the user chose.
TEST_F(RealLibraryTest, ALinkIsListedAndWrittenAsItsTarget)
{
	ASSERT_EQ(symlink(File("Fresh.mp3").c_str(), Path("Link.mp3").c_str()), 0);
	Drop({Path("Link.mp3")});
	ASSERT_EQ(Listed(), Strings{"Fresh.mp3"});
	ASSERT_EQ(user_click(Control("Tags")), B_OK);
	for (const char* field : kFields)
		SetTicked(field, strcmp(field, "Artist") == 0);
	ASSERT_EQ(user_type(EditorText("Artist"), "Band"), B_OK);
	Apply();
	EXPECT_EQ(mutagen_tags(File("Fresh.mp3"))["artist"], "Band");
	EXPECT_EQ(StatusLabel(), "1 file written");
}

// An entry swapped for a link after it was listed leads no write and no rename into the
// file the link names.
TEST_F(RealLibraryTest, AnEntrySwappedForALinkIsNotWrittenThrough)
{
	Drop({File("Fresh.mp3")});
	std::string victim = Path("victim.mp3");
	ASSERT_EQ(rename(File("Tagged.mp3").c_str(), victim.c_str()), 0);
	ASSERT_EQ(unlink(File("Fresh.mp3").c_str()), 0);
	ASSERT_EQ(symlink(victim.c_str(), File("Fresh.mp3").c_str()), 0);
	std::string before = read_file(victim);

	ASSERT_EQ(user_click(Control("Tags")), B_OK);
	ASSERT_EQ(user_click(Control("Also Apply To Attributes")), B_OK);
	SetTicked("Artist", true);
	ASSERT_EQ(user_type(EditorText("Artist"), "Intruder"), B_OK);
	Apply();
	EXPECT_TRUE(read_file(victim) == before) << "the link's target changed";
	EXPECT_EQ(getfattr_text(victim, "Audio:Artist"), "(none)");
	EXPECT_EQ(StatusLabel(), "0 written, 1 could not be written");

	write_string_attribute(victim, "Audio:Artist", "Victim");
	write_string_attribute(victim, "Audio:Title", "Secret");
	ASSERT_EQ(user_shortcut(fWindow, '3'), B_OK);
	ASSERT_EQ(user_click(Control("Attributes -> Name")), B_OK);
	Apply();
	struct stat link;
	EXPECT_EQ(lstat(File("Fresh.mp3").c_str(), &link), 0) << "the link keeps its name";
	EXPECT_EQ(Listed(), Strings{"Fresh.mp3"});
}
