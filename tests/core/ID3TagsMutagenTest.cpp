#include "core/ID3Tags.h"

#include <stdio.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/TempDir.h"
#include "core/GenreList.h"
#include "Mp3Fixture.h"

using namespace mp3_fixture;

// mutagen's ID3v1 reader and writer judge the tags we write and read.
namespace {

typedef std::map<std::string, std::string> Values;

const char* const kNames[] = {"title", "artist", "album", "year", "comment", "track", "genre"};

// Runs the script through the shell, so callers put quotes around their paths. The result is what
// the script printed, or a fixed text when it exits with an error, which makes the callers'
// comparisons fail.
std::string
judge(const std::string& arguments)
{
	std::string command = std::string(QUORVANE_SYSTEM_PYTHON) +
	                      " '" QUORVANE_SOURCE_DIR "/tests/core/id3v1_judge.py' " + arguments;
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr)
		return "";
	std::string output;
	char buffer[512];
	size_t count;
	while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, count);
	return pclose(pipe) == 0 ? output : "(judge failed)";
}

Values
mutagen_reads(const std::string& path)
{
	Values values;
	std::string output = judge("read '" + path + "'");
	size_t start = 0;
	// Takes only lines ended by a newline and splits each at its first tab: "title\tSong" becomes
	// title = Song. A line without a tab is stored whole as a name with an empty value.
	for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
		std::string line = output.substr(start, end - start);
		size_t tab = line.find('\t');
		values[line.substr(0, tab)] = tab != std::string::npos ? line.substr(tab + 1) : "";
	}
	// Keeps the raw output, so that a failed comparison shows what the script said.
	if (values.empty())
		values["error"] = output;
	return values;
}

// Our answers in mutagen's terms: the track as a plain number, the genre by number.
Values
we_read(const std::string& path)
{
	ID3Tags tags(path.c_str());
	// The getters return null for an empty field, and a std::string must not be built from null.
	auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
	// Track pads to two digits, so "07" passes through stoi and comes out as "7".
	std::string track = text(tags.Track());
	return {
	    {"title", text(tags.Title())},
	    {"artist", text(tags.Artist())},
	    {"album", text(tags.Album())},
	    {"year", text(tags.Year())},
	    {"comment", text(tags.Comment())},
	    {"track", track.empty() ? "" : std::to_string(std::stoi(track))},
	    {"genre", std::to_string(GenreList::Genre(tags.Genre()))},
	};
}

struct Record
{
	const char* title;
	const char* artist;
	const char* album;
	const char* year;
	const char* comment;
	const char* track;
	const char* genre;
};

const std::string kThirty(30, 'w');
const std::string kComment(28, 'q');
std::string
repeated(const char* text, int times)
{
	std::string result;
	for (int time = 0; time < times; time++)
		result += text;
	return result;
}
// Thirty characters of Latin-1: 60 bytes of UTF-8 that fill a field exactly.
const std::string kThirtyAccents = repeated("\xc3\xa9", 30);

const Record kRecords[] = {
    {"Song", "Band", "Record", "1999", "Fine", "7", "Rock"},
    {kThirty.c_str(), kThirty.c_str(), kThirty.c_str(), "2024", kComment.c_str(), "255",
     "Folklore"},
    {"Caf\xc3\xa9", "Bj\xc3\xb6rk", "\xc3\x80 la", "1970", "na\xc3\xafve", "1", "Blues"},
    {kThirtyAccents.c_str(), "\xc2\xbf\xc3\xbe\xc3\xb0", "Gr\xc3\xbc\xc3\x9f", "", "", "", "Jazz"},
    {"Only Title", "", "", "", "", "", "Jazz"},
};

class ID3TagsMutagenTest : public testing::Test
{
protected:
	// Uses the same path on each call, so every record starts again from untagged audio.
	std::string _Audio()
	{
		std::string path = fFolder.File("song.mp3");
		WriteFile(path, Audio());
		return path;
	}

	TempDir fFolder;
};

TEST_F(ID3TagsMutagenTest, MutagenReadsTheTagsWeWrite)
{
	for (const Record& record : kRecords) {
		SCOPED_TRACE(record.title);
		std::string path = _Audio();
		{
			// The inner scope ends the life of tags before either reader opens the file.
			ID3Tags tags(path.c_str());
			tags.SetTitle(record.title);
			tags.SetArtist(record.artist);
			tags.SetAlbum(record.album);
			tags.SetYear(record.year);
			tags.SetComment(record.comment);
			tags.SetTrack(record.track);
			tags.SetGenre(record.genre);
			ASSERT_EQ(tags.Write(), B_OK);
		}
		Values expected = {{"title", record.title},
		                   {"artist", record.artist},
		                   {"album", record.album},
		                   {"year", record.year},
		                   {"comment", record.comment},
		                   {"track", record.track},
		                   {"genre", std::to_string(GenreList::Genre(record.genre))}};
		EXPECT_EQ(mutagen_reads(path), expected);
		EXPECT_EQ(we_read(path), expected);
	}
}

TEST_F(ID3TagsMutagenTest, WeReadTheTagsMutagenWrites)
{
	for (const Record& record : kRecords) {
		SCOPED_TRACE(record.title);
		std::string path = _Audio();
		std::string lines;
		const char* values[] = {record.title,   record.artist, record.album, record.year,
		                        record.comment, record.track,  record.genre};
		// Empty values get no line at all; the last record sends just its title and genre.
		for (int index = 0; index < 7; index++) {
			if (values[index][0] != '\0')
				lines += std::string(kNames[index]) + "\t" + values[index] + "\n";
		}
		std::string valuesPath = fFolder.File("values.txt");
		WriteFile(valuesPath, lines);
		ASSERT_EQ(judge("write '" + path + "' '" + valuesPath + "'"), "");
		// Growth by exactly 128 bytes means that one tag was appended.
		ASSERT_EQ(ReadFile(path).size(), Audio().size() + 128);
		Values theirs = mutagen_reads(path);
		EXPECT_EQ(we_read(path), theirs);
		// Agreement between the readers is not enough, as both could have missed the value, so two
		// fields are also held against the record itself.
		EXPECT_EQ(theirs["title"], record.title);
		EXPECT_EQ(theirs["track"], record.track);
	}
}

// Text beyond Latin-1 cannot be Latin-1: it is written as UTF-8, cut after the last whole
// character, so that it reads back as the text that fitted and never as half a character.
TEST_F(ID3TagsMutagenTest, OtherTextIsWrittenAsWholeUtf8Characters)
{
	const struct
	{
		const char* typed;
		const char* stored;
	} cases[] = {
	    {"\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe", "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe"},
	    // Ten CJK characters of three bytes fill 30; the eleventh does not fit.
	    {"\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1"
	     "\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1",
	     "\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1"
	     "\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac"},
	    // 29 ASCII bytes and a two-byte character: the character is left out whole.
	    {"abcdefghijklmnopqrstuvwxyzabc\xd0\x96", "abcdefghijklmnopqrstuvwxyzabc"},
	};
	for (const auto& text : cases) {
		SCOPED_TRACE(text.typed);
		std::string path = _Audio();
		{
			ID3Tags tags(path.c_str());
			tags.SetArtist(text.typed);
			ASSERT_EQ(tags.WriteArtist(), B_OK);
		}
		std::string field = ReadFile(path).substr(Audio().size() + 33, 30);
		EXPECT_EQ(field.substr(0, field.find('\0')), text.stored);
		ID3Tags reread(path.c_str());
		EXPECT_STREQ(reread.Artist(), text.stored);
	}
}

// Tags that earlier versions wrote as UTF-8 keep reading right, and are written back as
// Latin-1; Latin-1 bytes that another tagger wrote read as the same characters.
TEST_F(ID3TagsMutagenTest, StoredBytesReadAsUtf8OrElseLatin1)
{
	const struct
	{
		std::string stored;
		const char* read;
	} cases[] = {
	    {"Bj\xc3\xb6rk", "Bj\xc3\xb6rk"},
	    {"Bj\xf6rk", "Bj\xc3\xb6rk"},
	    {"\xe6\x9d\xb1\xe6", "\xc3\xa6\xc2\x9d\xc2\xb1\xc3\xa6"},
	};
	for (const auto& text : cases) {
		SCOPED_TRACE(text.read);
		TagFields fields;
		fields.artist = text.stored;
		std::string path = fFolder.File("tagged.mp3");
		WriteFile(path, Audio() + Tag(fields));
		{
			ID3Tags tags(path.c_str());
			EXPECT_STREQ(tags.Artist(), text.read);
			ASSERT_EQ(tags.WriteArtist(), B_OK);
		}
		Values theirs = mutagen_reads(path);
		EXPECT_EQ(theirs["artist"], text.read);
	}
}

// mutagen writes 255 for a genre it cannot name, which is beyond our table.
TEST_F(ID3TagsMutagenTest, MutagenTagWithoutGenreReadsAsOther)
{
	std::string path = _Audio();
	std::string valuesPath = fFolder.File("values.txt");
	WriteFile(valuesPath, "title\tSong\n");
	ASSERT_EQ(judge("write '" + path + "' '" + valuesPath + "'"), "");
	ID3Tags tags(path.c_str());
	EXPECT_STREQ(tags.Title(), "Song");
	EXPECT_STREQ(tags.Genre(), "Other");
	EXPECT_EQ(tags.Track(), nullptr);
}

} // namespace
