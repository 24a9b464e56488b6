/*
 * Tests an ID3v1 store and its single fields by comparing whole files byte for byte. A typical
 * test puts MPEG audio, with or without a 128-byte tag behind it, into a temporary file or a
 * memory stream, builds a store over it, and checks both the answers and the bytes left behind.
 * Set calls change memory only and Write calls reach the file, so many tests build a second store
 * to see what was really stored. Streams that count or refuse calls stand in for files where the
 * number of accesses or a failure matters.
 */
#include "core/ID3Tags.h"

#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <DataIO.h>
#include <File.h>
#include <DebugCapture.h>
#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "core/ID3Tag.h"
#include "Mp3Fixture.h"

using namespace mp3_fixture;

namespace {

class ID3TagsTest : public testing::Test
{
protected:
	// The name stays song.mp3 whatever the bytes are, so a test that loops over cases replaces the
	// file of the case before it, and content that is not MPEG audio still carries an .mp3 name.
	std::string _File(const std::string& bytes)
	{
		std::string path = fFolder.File("song.mp3");
		WriteFile(path, bytes);
		return path;
	}

	// The tag follows the audio directly, so byte n of the tag is at Audio().size() + n, the genre
	// is the file's last byte and the track the one before it.
	std::string _Tagged(const TagFields& fields) { return _File(Audio() + Tag(fields)); }

	TempDir fFolder;
};

TEST_F(ID3TagsTest, FileWithoutTagReadsEmptyAndGetsATagOnItsFirstWrite)
{
	std::string path = _File(Audio());
	{
		ID3Tags tags(path.c_str());
		EXPECT_FALSE(tags.HasID3Tags());
		EXPECT_EQ(tags.Artist(), nullptr);
		EXPECT_EQ(tags.Album(), nullptr);
		EXPECT_EQ(tags.Title(), nullptr);
		EXPECT_EQ(tags.Year(), nullptr);
		EXPECT_EQ(tags.Comment(), nullptr);
		EXPECT_EQ(tags.Track(), nullptr);
		// With no tag to read, the genre answers with the name of number 0, where the other fields
		// answer null.
		EXPECT_STREQ(tags.Genre(), "Blues");
		tags.SetArtist("Band");
		EXPECT_EQ(ReadFile(path), Audio()) << "a setter changes memory only";
		EXPECT_EQ(tags.WriteArtist(), B_OK);
		EXPECT_TRUE(tags.HasID3Tags());
	}
	TagFields expected;
	expected.artist = "Band";
	// The Blues shown before the write is not stored: nobody set a genre, so the new tag gets 255,
	// which reads as Other.
	expected.genre = 255;
	EXPECT_EQ(ReadFile(path), Audio() + Tag(expected));
}

// The three numbers are bytes 125 to 127 of the tag: the track marker, the track and the genre.
// The zero marker is what lets the 7 read as track "07"; 17 is Rock.
const TagFields kFullTag{"Song", "Band", "Record", "1999", "Fine", 0, 7, 17};

// Used for a store built from a path and for one built from a stream, so both must give the same
// answers.
void
expect_full_tag(ID3Tags& tags)
{
	EXPECT_STREQ(tags.Title(), "Song");
	EXPECT_STREQ(tags.Artist(), "Band");
	EXPECT_STREQ(tags.Album(), "Record");
	EXPECT_STREQ(tags.Year(), "1999");
	EXPECT_STREQ(tags.Comment(), "Fine");
	EXPECT_STREQ(tags.Track(), "07");
	EXPECT_STREQ(tags.Genre(), "Rock");
}

TEST_F(ID3TagsTest, ReadsAnExistingTag)
{
	// Building the store already fills the fields; no Read() call is needed before the getters.
	ID3Tags tags(_Tagged(kFullTag).c_str());
	expect_full_tag(tags);
}

// A stream that counts the reads it is asked for.
class CountedReads : public BMallocIO
{
public:
	// Counts calls whatever their size, so reading field by field would show as more than one.
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		fReads++;
		return BMallocIO::ReadAt(position, buffer, size);
	}

	int fReads = 0;
};

// Building the store reads the whole tag at once; every field is taken from that one read.
TEST_F(ID3TagsTest, AStoreIsBuiltFromOneReadOfTheTag)
{
	CountedReads file;
	std::string bytes = Audio() + Tag(kFullTag);
	ASSERT_EQ(file.WriteAt(0, bytes.data(), bytes.size()), (ssize_t)bytes.size());
	ID3Tags tags(&file);
	// Checked before any getter runs, so the count covers the constructor alone.
	EXPECT_EQ(file.fReads, 1);
	expect_full_tag(tags);
}

// A null in stored means that the field must read back as null, not as an empty string.
struct TextCase
{
	const char* value;
	const char* stored;
};

// Each text field keeps its own width; values are trimmed, then cut to it.
TEST_F(ID3TagsTest, TextFieldsAreTrimmedAndCutToTheirWidth)
{
	const std::string thirty(30, 'x');
	// The first 30 characters are all 'y' and the rest are digits, so a cut even one byte too late
	// would leave a "0" at the end.
	const std::string forty = std::string(30, 'y') + "0123456789";
	const std::string fortyCut = forty.substr(0, 30);
	const TextCase cases[] = {
	    {"  Band  ", "Band"},
	    {forty.c_str(), fortyCut.c_str()},
	    {thirty.c_str(), thirty.c_str()},
	    {"\t\n", nullptr},
	    {"", nullptr},
	    {nullptr, nullptr},
	};
	for (const TextCase& textCase : cases) {
		// The fields start with one-letter values, so the cases that store nothing prove that the
		// old value was cleared, not just that the field was empty.
		std::string path = _Tagged({"t", "a", "n", "1", "c"});
		{
			ID3Tags tags(path.c_str());
			tags.SetArtist(textCase.value);
			tags.SetAlbum(textCase.value);
			tags.SetTitle(textCase.value);
			EXPECT_EQ(tags.Write(), B_OK);
		}
		// A second store reads from the file, so the values compared are those written and not
		// those still held in the first one's memory.
		ID3Tags reread(path.c_str());
		for (const char* value : {reread.Artist(), reread.Album(), reread.Title()}) {
			if (textCase.stored == nullptr)
				EXPECT_EQ(value, nullptr);
			else
				EXPECT_STREQ(value, textCase.stored);
		}
	}
}

TEST_F(ID3TagsTest, YearAndCommentHaveTheirOwnWidths)
{
	std::string path = _Tagged({});
	{
		ID3Tags tags(path.c_str());
		tags.SetYear("19999");
		tags.SetComment(std::string(40, 'c').c_str());
		tags.SetTrack("3");
		// The cut to four characters happens in the setter, before anything is written.
		EXPECT_STREQ(tags.Year(), "1999");
		EXPECT_EQ(tags.Write(), B_OK);
	}
	std::string tag = ReadFile(path).substr(Audio().size());
	// The offsets add up from the 3-byte marker and three fields of 30: 3 + 90 = 93 for the year,
	// 93 + 4 = 97 for the comment, and 97 + 28 = 125 for the zero that marks byte 126 as a track.
	EXPECT_EQ(tag.substr(93, 4), "1999");
	EXPECT_EQ(tag.substr(97, 28), std::string(28, 'c'));
	EXPECT_EQ(tag[125], '\0');
	EXPECT_EQ(tag[126], '\3');
}

TEST_F(ID3TagsTest, ForeignPaddingReadsTrimmedAndIsWrittenBackAsZeros)
{
	TagFields fields;
	fields.artist = std::string("Band") + std::string(26, ' ');
	// The length is given because the text has a zero inside. Reading stops there, and writing
	// back must also clear the "ord" behind it.
	fields.album = std::string("Rec\0ord", 7);
	std::string path = _Tagged(fields);
	{
		ID3Tags tags(path.c_str());
		EXPECT_STREQ(tags.Artist(), "Band");
		EXPECT_STREQ(tags.Album(), "Rec");
		// No setter ran: writing the value just as it was read is enough to replace the foreign
		// padding.
		EXPECT_EQ(tags.WriteArtist(), B_OK);
		EXPECT_EQ(tags.WriteAlbum(), B_OK);
	}
	TagFields expected;
	expected.artist = "Band";
	expected.album = "Rec";
	EXPECT_EQ(ReadFile(path), Audio() + Tag(expected));
}

TEST_F(ID3TagsTest, FullFieldsWithoutTerminatorReadWhole)
{
	// Full fields have no zero behind them, so each read must stop at the field's width; otherwise
	// the title would run on into the artist.
	TagFields fields;
	fields.title = std::string(30, 'T');
	fields.artist = std::string(30, 'A');
	fields.album = std::string(30, 'N');
	fields.year = "2001";
	fields.comment = std::string(28, 'C');
	fields.track = 255;
	fields.genre = 255;
	ID3Tags tags(_Tagged(fields).c_str());
	EXPECT_EQ(std::string(tags.Title()), fields.title);
	EXPECT_EQ(std::string(tags.Artist()), fields.artist);
	EXPECT_EQ(std::string(tags.Album()), fields.album);
	EXPECT_STREQ(tags.Year(), "2001");
	EXPECT_EQ(std::string(tags.Comment()), fields.comment);
	EXPECT_STREQ(tags.Track(), "255");
	EXPECT_STREQ(tags.Genre(), "Other");
}

// A null track means the store answers that there is none, and the byte in the file must then be
// 0.
struct TrackCase
{
	const char* text;
	const char* track;
	int byte;
};

TEST_F(ID3TagsTest, SetTrackTakesTheLeadingNumberWhenItFitsAByte)
{
	// Far too long for any integer type: it must be refused as out of range and not wrap to some
	// number that fits a byte.
	const std::string longNumber(200, '9');
	const std::string longText = "12" + std::string(198, 'x');
	const TrackCase cases[] = {
	    {"7", "07", 7},
	    {"12", "12", 12},
	    {"255", "255", 255},
	    {"200", "200", 200},
	    {" 9 of 12", "09", 9},
	    {"3/12", "03", 3},
	    {longText.c_str(), "12", 12},
	    {"0", nullptr, 0},
	    {"", nullptr, 0},
	    {nullptr, nullptr, 0},
	    {"-3", nullptr, 0},
	    {"256", nullptr, 0},
	    {"abc", nullptr, 0},
	    {longNumber.c_str(), nullptr, 0},
	};
	for (const TrackCase& trackCase : cases) {
		SCOPED_TRACE(trackCase.text != nullptr ? trackCase.text : "(null)");
		// The tag starts with track 44, so a case that expects byte 0 shows that the write cleared
		// it.
		std::string path = _Tagged({"t", "a", "n", "1", "c", 0, 44, 1});
		{
			ID3Tags tags(path.c_str());
			tags.SetTrack(trackCase.text);
			if (trackCase.track == nullptr)
				EXPECT_EQ(tags.Track(), nullptr);
			else
				EXPECT_STREQ(tags.Track(), trackCase.track);
			EXPECT_EQ(tags.WriteTrack(), B_OK);
		}
		std::string file = ReadFile(path);
		// Without the cast, bytes above 127 such as 200 and 255 would compare as negative numbers
		// where char is signed.
		EXPECT_EQ((unsigned char)file[file.size() - 2], trackCase.byte);
	}
}

// ID3v1.0 tags use byte 125 for the end of a 30-byte comment rather than a track marker.
TEST_F(ID3TagsTest, LongCommentTagReadsWithoutTrack)
{
	TagFields fields;
	fields.comment = std::string(28, 'c');
	// A marker other than zero makes byte 126 the comment's last character, so the 'e' must not
	// show as track 101.
	fields.trackMarker = 'd';
	fields.track = 'e';
	std::string path = _Tagged(fields);
	ID3Tags tags(path.c_str());
	EXPECT_EQ(tags.Track(), nullptr);
	EXPECT_EQ(std::string(tags.Comment()), std::string(28, 'c'));

	// Clearing the track leaves the long comment whole.
	tags.SetTrack(nullptr);
	EXPECT_EQ(tags.WriteTrack(), B_OK);
	// The tag must be unchanged to the byte: zeroing the marker or the track byte here would cut
	// the last two characters off the comment.
	EXPECT_EQ(ReadFile(path), Audio() + Tag(fields));
}

// Putting 5 into byte 126 is not enough: byte 125 must become zero too, or the 5 would still count
// as comment text. The price is the comment's last two characters; the first 28 stay.
TEST_F(ID3TagsTest, WritingATrackIntoALongCommentTagMakesTheTrackReadable)
{
	TagFields fields;
	fields.comment = std::string(28, 'c');
	fields.trackMarker = 'd';
	fields.track = 'e';
	std::string path = _Tagged(fields);
	{
		ID3Tags tags(path.c_str());
		tags.SetTrack("5");
		EXPECT_EQ(tags.WriteTrack(), B_OK);
	}
	ID3Tags reread(path.c_str());
	EXPECT_STREQ(reread.Track(), "05");
	EXPECT_EQ(std::string(reread.Comment()), std::string(28, 'c'));
}

struct GenreCase
{
	const char* name;
	int byte;
	const char* shown;
};

TEST_F(ID3TagsTest, GenresAreStoredByNumber)
{
	// Names match by exact case, so "rock" is unknown. Unknown, empty and null names are stored as
	// 12, the number of Other, unlike the 255 of a new tag whose genre was not set; both show as
	// Other.
	const GenreCase cases[] = {
	    {"Rock", 17, "Rock"},  {"Blues", 0, "Blues"}, {"Folklore", 115, "Folklore"},
	    {"rock", 12, "Other"}, {"", 12, "Other"},     {nullptr, 12, "Other"},
	};
	for (const GenreCase& genreCase : cases) {
		std::string path = _Tagged({});
		{
			ID3Tags tags(path.c_str());
			tags.SetGenre(genreCase.name);
			EXPECT_STREQ(tags.Genre(), genreCase.shown);
			EXPECT_EQ(tags.WriteGenre(), B_OK);
		}
		std::string file = ReadFile(path);
		EXPECT_EQ((unsigned char)file.back(), genreCase.byte);
	}
}

TEST_F(ID3TagsTest, GenreBytesBeyondTheTableShowAsOther)
{
	// 115 is still a name, Folklore, so 116 is the first number past the table and 255 the highest
	// a byte can hold.
	for (int byte : {116, 200, 255}) {
		TagFields fields;
		fields.genre = byte;
		ID3Tags tags(_Tagged(fields).c_str());
		EXPECT_STREQ(tags.Genre(), "Other") << byte;
	}
}

TEST_F(ID3TagsTest, MarkerMustBeTagInCapitals)
{
	std::string tag = Tag({"Song", "Band", "", "", ""});
	// Only the marker's case differs from a real tag. These 128 bytes then count as part of the
	// audio, so the new tag goes behind them and they stay in the file.
	tag.replace(0, 3, "tag");
	std::string path = _File(Audio() + tag);
	{
		ID3Tags tags(path.c_str());
		EXPECT_FALSE(tags.HasID3Tags());
		EXPECT_EQ(tags.Title(), nullptr);
		tags.SetTitle("New");
		EXPECT_EQ(tags.WriteTitle(), B_OK);
	}
	TagFields expected;
	expected.title = "New";
	expected.genre = 255;
	EXPECT_EQ(ReadFile(path), Audio() + tag + Tag(expected));
}

TEST_F(ID3TagsTest, ShortFileHasNoTagUntilTheFirstWrite)
{
	// 20 bytes are fewer than a tag, so the place 128 bytes before the end would lie before the
	// start of the file. They are still enough to be known as MPEG audio, so the first write makes
	// the file 148 bytes long.
	std::string path = _File(Audio(20));
	// Made before the store, so that it catches the messages of the calls below.
	BPrivate::DebugCapture capture;
	{
		ID3Tags tags(path.c_str());
		EXPECT_FALSE(tags.HasID3Tags());
		EXPECT_EQ(tags.ReadArtist(), B_ERROR);
		EXPECT_TRUE(capture.Contains("Error seeking tag.\n"));
		EXPECT_EQ(ReadFile(path), Audio(20));
		tags.SetYear("2024");
		EXPECT_EQ(tags.WriteYear(), B_OK);
	}
	TagFields expected;
	expected.year = "2024";
	expected.genre = 255;
	EXPECT_EQ(ReadFile(path), Audio(20) + Tag(expected));
}

// The start is what decides; tagged says whether the store may append a tag to such a file.
struct ContentCase
{
	const char* what;
	std::string start;
	bool tagged;
};

// Only MPEG audio gets a tag appended, whatever the file is called; a tag already there
// is updated whatever precedes it.
TEST_F(ID3TagsTest, OnlyMpegAudioGetsANewTag)
{
	// Several refused rows are near misses of a frame header. ADTS AAC opens with set bits like an
	// MPEG frame, so the layer bits must tell them apart: 0xfb & 0x06 is 2, layer III, while 0xf1
	// & 0x06 is 0, which is no layer.
	const ContentCase cases[] = {
	    {"MPEG-1 layer III frame", "\xff\xfb\x90\x64", true},
	    {"MPEG-2 layer II frame", "\xff\xf4\x80\x00", true},
	    {"ID3v2 header", std::string("ID3\x04\x00\x00\x00\x00\x02\x01", 10), true},
	    {"Ogg", "OggS", false},
	    {"FLAC", "fLaC", false},
	    {"RIFF WAVE", "RIFF\x24\x08\x00\x00WAVEfmt ", false},
	    {"AIFF",
	     "FORM\x00\x00\x08\x24"
	     "AIFFCOMM",
	     false},
	    {"MP4",
	     std::string("\x00\x00\x00\x20"
	                 "ftypM4A ",
	                 12),
	     false},
	    {"ADTS AAC (layer bits 00)", "\xff\xf1\x50\x80", false},
	    {"reserved MPEG version", "\xff\xeb\x90\x64", false},
	    {"bad bit rate", "\xff\xfb\xf0\x64", false},
	    {"ID3v2 with a size byte over 127", std::string("ID3\x04\x00\x00\x80\x00\x00\x00", 10),
	     false},
	    {"text", "Just some words", false},
	    {"empty", "", false},
	};
	for (const ContentCase& content : cases) {
		SCOPED_TRACE(content.what);
		// The padding makes the file longer than a tag, so a refusal comes from the content and
		// not from a short file. The empty case stays at zero bytes.
		std::string bytes = content.start + (content.start.empty() ? "" : std::string(300, 'z'));
		std::string path = _File(bytes);
		status_t artist, track, all;
		{
			BPrivate::DebugCapture capture;
			ID3Tags tags(path.c_str());
			tags.SetArtist("Band");
			tags.SetTrack("3");
			artist = tags.WriteArtist();
			track = tags.WriteTrack();
			all = tags.Write();
			// The message must appear exactly when the tag is refused, so an accepted file must
			// not log it either.
			EXPECT_EQ(capture.Contains("not MPEG audio"), !content.tagged);
		}
		std::string after = ReadFile(path);
		if (content.tagged) {
			EXPECT_EQ(artist, B_OK);
			// Three writes add 128 bytes once: the first appends the tag, and the later two find
			// it and write in its place.
			EXPECT_EQ(after.size(), bytes.size() + 128);
		} else {
			EXPECT_EQ(artist, B_ERROR);
			EXPECT_EQ(track, B_ERROR);
			EXPECT_EQ(all, B_ERROR);
			EXPECT_EQ(after, bytes);
		}
	}

	// The same start was refused above. Here a tag already ends the file, so nothing has to be
	// appended and the content check does not stand in the way.
	std::string tagged = _File("OggS" + std::string(300, 'z') + Tag({"Song", "", "", "", ""}));
	{
		ID3Tags tags(tagged.c_str());
		tags.SetArtist("Band");
		EXPECT_EQ(tags.WriteArtist(), B_OK);
	}
	EXPECT_EQ(ReadFile(tagged), "OggS" + std::string(300, 'z') + Tag({"Song", "Band", "", "", ""}));
}

// Counts write calls, so that a tag put down in one call can be told from one put down in pieces.
class CountedWrites : public BMallocIO
{
public:
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
	{
		writes++;
		return BMallocIO::WriteAt(position, buffer, size);
	}

	int writes = 0;
};

// A new tag is written whole, already holding the field it was made for and genre byte
// 255: no file ever holds a tag without that value, or with a genre nobody chose.
TEST_F(ID3TagsTest, NewTagIsOneWriteHoldingItsFirstField)
{
	struct Case
	{
		const char* what;
		std::function<status_t(ID3Tags&)> write;
		TagFields expected;
	};
	// The expected genre is 255 except in the case that sets one, where the chosen 17 must already
	// be in the first write.
	TagFields genre;
	genre.genre = 17;
	TagFields track;
	track.track = 9;
	track.genre = 255;
	TagFields empty;
	empty.genre = 255;
	const Case cases[] = {
	    {"genre",
	     [](ID3Tags& tags) {
		     tags.SetGenre("Rock");
		     return tags.WriteGenre();
	     },
	     genre},
	    {"track",
	     [](ID3Tags& tags) {
		     tags.SetTrack("9");
		     return tags.WriteTrack();
	     },
	     track},
	    {"no field", [](ID3Tags& tags) { return tags.CreateID3Tags(); }, empty},
	};
	for (const Case& write : cases) {
		SCOPED_TRACE(write.what);
		CountedWrites file;
		file.WriteAt(0, Audio().data(), Audio().size());
		// Storing the audio went through the same counter, so it starts again from zero for the
		// store's own writes.
		file.writes = 0;
		{
			ID3Tags tags(&file);
			EXPECT_EQ(write.write(tags), B_OK);
			EXPECT_TRUE(tags.HasID3Tags());
		}
		EXPECT_EQ(file.writes, 1);
		// The length is passed because the audio and tag hold zero bytes, at which a plain C
		// string would end.
		EXPECT_EQ(std::string((const char*)file.Buffer(), file.BufferLength()),
		          Audio() + Tag(write.expected));
	}
}

TEST_F(ID3TagsTest, MissingFileAnswersAsAnEmptyTagAndFailsEveryAccess)
{
	ID3Tags tags(fFolder.File("missing.mp3").c_str());
	EXPECT_FALSE(tags.HasID3Tags());
	EXPECT_STREQ(tags.Genre(), "Blues");
	EXPECT_EQ(tags.Artist(), nullptr);
	EXPECT_EQ(tags.Read(), B_ERROR);
	EXPECT_EQ(tags.ReadTrack(), B_ERROR);
	tags.SetArtist("Band");
	EXPECT_EQ(tags.Write(), B_ERROR);
	EXPECT_EQ(tags.WriteTrack(), B_ERROR);
	EXPECT_EQ(tags.CreateID3Tags(), B_ERROR);
	EXPECT_NE(access(fFolder.File("missing.mp3").c_str(), F_OK), 0) << "no file is created";

	// The cast picks the constructor that takes a path; a bare nullptr would also fit the one that
	// takes a stream.
	ID3Tags none((const char*)nullptr);
	EXPECT_EQ(none.WriteGenre(), B_ERROR);
}

TEST_F(ID3TagsTest, ReadOnlyFileIsNeverChanged)
{
	std::string path = _Tagged({"Song", "Band", "", "", ""});
	std::string before = ReadFile(path);
	// The folder must be open to the other user, so that the file's own mode 0444 is the only
	// thing that stops a write.
	ASSERT_EQ(chmod(fFolder.Path(), 0755), 0);
	ASSERT_EQ(chmod(path.c_str(), 0444), 0);
	// Root may write whatever the mode says, so the check runs as another user. It returns a bit
	// mask: 1 for a wrong answer from the getters, 2 for a write that was not refused.
	int failures = RunUnprivileged([&path]() {
		ID3Tags tags(path.c_str());
		tags.SetArtist("Other Band");
		int result = 0;
		// A store that cannot write the file answers that it has no tag, though the file ends with
		// one; the artist it must still give is the one set in memory.
		if (tags.HasID3Tags() || tags.Artist() == nullptr)
			result |= 1;
		if (tags.WriteArtist() != B_ERROR || tags.Write() != B_ERROR)
			result |= 2;
		return result;
	});
	EXPECT_EQ(failures, 0);
	EXPECT_EQ(ReadFile(path), before);
}

// Where no tag could be appended, a field's place is the end of the audio data.
// The file may not grow at all, or only by part of a tag.
TEST_F(ID3TagsTest, FailedAppendLeavesTheAudioAlone)
{
	// With 0 the file cannot grow at all. With 50, only 50 of the tag's 128 bytes fit, and the
	// last check demands that even those are gone again.
	for (size_t room : {0, 50}) {
		SCOPED_TRACE(room);
		std::string path = _File(Audio());
		struct rlimit saved;
		ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
		// By default this signal ends the process when a write goes past the limit. Ignored, the
		// write fails with an error the store can report.
		sighandler_t savedHandler = signal(SIGXFSZ, SIG_IGN);
		struct rlimit limited = saved;
		// Only the soft limit is lowered, so the process may raise it again afterwards.
		limited.rlim_cur = Audio().size() + room;
		ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
		status_t artist, all;
		{
			BPrivate::DebugCapture capture;
			ID3Tags tags(path.c_str());
			tags.SetArtist("Band");
			artist = tags.WriteArtist();
			all = tags.Write();
			EXPECT_TRUE(capture.Contains("Error writing tag.\n"));
		}
		// The limit binds the whole process, so it is lifted before the results are checked and
		// before the next case writes its file.
		setrlimit(RLIMIT_FSIZE, &saved);
		signal(SIGXFSZ, savedHandler);
		EXPECT_EQ(artist, B_ERROR);
		EXPECT_EQ(all, B_ERROR);
		EXPECT_EQ(ReadFile(path), Audio());
	}
}

// A stream whose writes all fail, as on a full or failing disk.
class FailingWrites : public BMallocIO
{
public:
	// Nothing is stored and no position moves, so a test that needs content in this stream must
	// call BMallocIO::WriteAt by name.
	virtual ssize_t WriteAt(off_t, const void*, size_t) override { return B_IO_ERROR; }
};

TEST_F(ID3TagsTest, FailuresGiveTheFixedErrorLines)
{
	BPrivate::DebugCapture capture;
	std::string path = _Tagged({"Song", "Band", "", "", ""});
	{
		ID3Tags tags(path.c_str());
		// The store already found its tag, and now only 20 of the 128 bytes are left, so the read
		// comes up short.
		ASSERT_EQ(truncate(path.c_str(), Audio().size() + 20), 0);
		EXPECT_EQ(tags.ReadTitle(), B_ERROR) << "the tag was cut short after the store was built";
		EXPECT_TRUE(capture.Contains("Error reading tag.\n"));
		EXPECT_STREQ(tags.Title(), "Song") << "a failed read keeps the held value";
	}
	capture.Clear();
	FailingWrites failing;
	off_t size = 128;
	// Three bytes wide, 128 before the end. With a size of 128 that is position 0, so the place is
	// valid and the failure comes from the stream.
	ID3Tag field(&failing, &size, 3, -128);
	field.SetValue("abc");
	EXPECT_EQ(field.Write(), B_ERROR);
	EXPECT_TRUE(capture.Contains("Error writing tag.\n"));
}

// The batch journal records what the store says it left instead of reading the file
// again, so it must be the file's size and last bytes exactly.
TEST_F(ID3TagsTest, WhatTheWritesLeftIsTheFilesEnd)
{
	TagFields longComment;
	longComment.comment = std::string(28, 'c');
	longComment.trackMarker = 'd';
	struct WriteCase
	{
		const char* label;
		std::string content;
		std::function<void(ID3Tags&)> write;
	};
	// Each case changes the end in its own way: one appends a tag and then updates it, one changes
	// the marker byte besides the track, and one writes the whole tag and clears the track.
	const WriteCase cases[] = {
	    {"a new tag", Audio(),
	     [](ID3Tags& tags) {
		     tags.SetArtist("Band");
		     tags.WriteArtist();
		     tags.SetYear("2001");
		     tags.WriteYear();
	     }},
	    {"a track into a long comment", Audio() + Tag(longComment),
	     [](ID3Tags& tags) {
		     tags.SetTrack("5");
		     tags.WriteTrack();
	     }},
	    {"every field", Audio() + Tag(kFullTag),
	     [](ID3Tags& tags) {
		     tags.SetTitle("Other");
		     tags.SetGenre("Rock");
		     tags.SetTrack("");
		     tags.Write();
	     }},
	};
	for (const WriteCase& test : cases) {
		SCOPED_TRACE(test.label);
		std::string path = _File(test.content);
		ID3Tags tags(path.c_str());
		off_t size = 0;
		const char* lastBytes = nullptr;
		EXPECT_FALSE(tags.GetWritten(&size, &lastBytes)) << "nothing written yet";
		test.write(tags);
		ASSERT_TRUE(tags.GetWritten(&size, &lastBytes));
		std::string content = ReadFile(path);
		EXPECT_EQ(size, (off_t)content.size());
		// The last bytes are no C string: they hold zeros, so the length of 128 is given.
		EXPECT_EQ(std::string(lastBytes, 128), content.substr(content.size() - 128));
	}
}

// Held writes leave the file as it was until one write puts the whole tag down, and that
// tag is byte for byte what the writes one by one would have left.
TEST_F(ID3TagsTest, HeldWritesGoDownAsOneWriteOfWhatTheWritesOneByOneLeave)
{
	class CountingIO : public BMallocIO
	{
	public:
		ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
		{
			writes++;
			return BMallocIO::WriteAt(position, buffer, size);
		}
		int writes = 0;
	};
	TagFields longComment;
	longComment.comment = std::string(28, 'c');
	longComment.trackMarker = 'd';
	// Run once with plain writes and once with held ones, so both results come from the same
	// steps.
	auto write = [](ID3Tags& tags) {
		tags.SetArtist("Band");
		tags.WriteArtist();
		tags.SetTrack("5");
		tags.WriteTrack();
		// While writes are held this must read the tag in memory. Read from the stream, the artist
		// would be lost again for the contents that have none.
		tags.ReadArtist();
		tags.SetYear("2001");
		tags.WriteYear();
	};
	const std::string contents[] = {Audio(), Audio() + Tag(longComment), Audio() + Tag(kFullTag)};
	for (const std::string& content : contents) {
		SCOPED_TRACE(content.size());
		std::string path = _File(content);
		{
			// The plain run comes first and leaves the bytes that the held run has to match.
			ID3Tags tags(path.c_str());
			write(tags);
		}
		std::string oneByOne = ReadFile(path);

		CountingIO held;
		held.Write(content.data(), content.size());
		ID3Tags tags(&held);
		// Has to come before the first write, which would otherwise go straight to the stream.
		tags.HoldWrites();
		write(tags);
		EXPECT_STREQ(tags.Artist(), "Band") << "read back from the tag held";
		EXPECT_EQ(held.writes, 1) << "the content's own write only";
		off_t size = 0;
		const char* lastBytes = nullptr;
		EXPECT_FALSE(tags.GetWritten(&size, &lastBytes)) << "nothing written yet";
		ASSERT_EQ(tags.WriteHeld(), B_OK);
		EXPECT_EQ(held.writes, 2);
		EXPECT_EQ(std::string((const char*)held.Buffer(), held.BufferLength()), oneByOne);
		ASSERT_TRUE(tags.GetWritten(&size, &lastBytes));
		EXPECT_EQ(size, (off_t)oneByOne.size());
		EXPECT_EQ(tags.WriteHeld(), B_OK) << "nothing more to write";
		EXPECT_EQ(held.writes, 2);
	}
}

TEST_F(ID3TagsTest, HeldWritesAppendNoTagToWhatIsNotMpegAudio)
{
	// 404 bytes, more than a tag, so it is the content that rules out a new one.
	std::string path = _File(std::string("OggS") + std::string(400, '\0'));
	BFile file(path.c_str(), B_READ_WRITE);
	ID3Tags tags(&file);
	tags.HoldWrites();
	tags.SetArtist("Band");
	// The refusal comes from the write itself and not later from WriteHeld(), which then has
	// nothing to do and succeeds.
	EXPECT_NE(tags.WriteArtist(), B_OK);
	EXPECT_EQ(tags.WriteHeld(), B_OK) << "nothing was held";
	EXPECT_EQ(ReadFile(path).size(), 404u);
}

TEST_F(ID3TagsTest, AFailedWriteLeavesWhatTheFileHoldsUnknown)
{
	FailingWrites failing;
	std::string content = Audio() + Tag(kFullTag);
	// The base class is called by name because this stream's own WriteAt refuses everything.
	failing.BMallocIO::WriteAt(0, content.data(), content.size());
	ID3Tags tags(&failing);
	ASSERT_TRUE(tags.HasID3Tags());
	BPrivate::DebugCapture capture;
	tags.SetArtist("Other");
	EXPECT_EQ(tags.WriteArtist(), B_ERROR);
	off_t size = 0;
	const char* lastBytes = nullptr;
	// A failed write may have put down part of its bytes, so the store must not claim to know the
	// file's end.
	EXPECT_FALSE(tags.GetWritten(&size, &lastBytes));
}

// A size from a moment before only saves asking for it: where the file has changed since,
// the store still finds its tag and writes in its place.
TEST_F(ID3TagsTest, AStaleSizeHintIsCaughtAndTheTagFoundWhereItIs)
{
	const std::string tagged = Audio() + Tag(kFullTag);
	const off_t size = (off_t)tagged.size();
	// A hint of -1 means that no size is known.
	struct HintCase
	{
		const char* label;
		off_t hint;
		// Whether one read from where the hint puts the tag shows the whole end.
		bool oneRead;
	};
	// The read starts 128 bytes before the hint. A hint 128 short starts 256 bytes before the real
	// end and still reaches it; one 200 short starts 328 before and does not. A hint 50 too big
	// leaves only 78 bytes to read, less than a tag.
	const HintCase cases[] = {
	    {"the size", size, true},
	    {"before a tag was appended", size - 128, true},
	    {"before it grew by a byte", size - 1, true},
	    {"before it grew by more than a tag", size - 200, false},
	    {"before it was cut", size + 50, false},
	    {"none", -1, false},
	};
	for (const HintCase& test : cases) {
		SCOPED_TRACE(test.label);
		std::string path = _File(tagged);
		off_t end = 0;
		char lastBytes[128];
		BFile file(path.c_str(), B_READ_WRITE);
		EXPECT_EQ(ID3Tags::ReadEnd(&file, test.hint, &end, lastBytes), test.oneRead);
		if (test.oneRead) {
			EXPECT_EQ(end, size);
			EXPECT_EQ(std::string(lastBytes, 128), Tag(kFullTag));
		}
		{
			// Built with the same hint even where ReadEnd() just failed on it: the store must then
			// find the end in another way.
			ID3Tags tags(&file, test.hint);
			EXPECT_STREQ(tags.Artist(), "Band");
			tags.SetArtist("Other");
			EXPECT_EQ(tags.WriteArtist(), B_OK);
		}
		TagFields expected = kFullTag;
		expected.artist = "Other";
		EXPECT_EQ(ReadFile(path), Audio() + Tag(expected));
	}
	std::string path = _File("short");
	BFile file(path.c_str(), B_READ_WRITE);
	off_t end = 0;
	char lastBytes[128];
	// The whole file is shorter than a tag. One read still shows its end, but there is no tag in
	// it.
	EXPECT_TRUE(ID3Tags::ReadEnd(&file, 5, &end, lastBytes));
	EXPECT_EQ(end, 5);
	EXPECT_FALSE(ID3Tags(&file, 5).HasID3Tags());
}

TEST_F(ID3TagsTest, DeviceFilesAreNeverOpened)
{
	ID3Tags empty("/dev/null");
	EXPECT_FALSE(empty.HasID3Tags());
	// /dev/null would take a write and report success, so an error from the write below shows that
	// it was not opened.
	EXPECT_EQ(empty.ReadTitle(), B_ERROR);
	empty.SetTitle("x");
	EXPECT_EQ(empty.WriteTitle(), B_ERROR);
}

TEST(ID3Tag, OneByteFieldsKeepTheirByteUntrimmed)
{
	off_t size = -1;
	// One byte wide and two before the end, the place of the track. With no stream only the value
	// in memory works, and Read() and Write() must fail.
	ID3Tag field(nullptr, &size, 1, -2);
	// A space is byte 32, which is also track 32; trimming it as text would lose the track.
	field.SetValue(" ");
	EXPECT_STREQ(field.Value(), " ");
	field.SetValue("xyz");
	EXPECT_STREQ(field.Value(), "x");
	field.SetValue("");
	EXPECT_EQ(field.Value(), nullptr);
	EXPECT_EQ(field.Read(), B_ERROR);
	EXPECT_EQ(field.Write(), B_ERROR);
}

TEST_F(ID3TagsTest, ReadingTouchesOnlyTheTag)
{
	std::string path = _Tagged({"Song", "Band", "", "", ""});
	std::string before = ReadFile(path);
	{
		ID3Tags tags(path.c_str());
		tags.SetArtist("Changed");
		// Reading again replaces a value that was set but not written, so "Changed" is dropped.
		tags.Read();
		EXPECT_STREQ(tags.Artist(), "Band");
	}
	EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ID3TagsTest, OperationsTrace)
{
	std::string path = _Tagged({});
	ID3Tags tags(path.c_str());
	// Made after the store, so the exact text compared holds only the trace of the one getter, the
	// outer call before the inner.
	BPrivate::DebugCapture capture;
	tags.Artist();
	EXPECT_EQ(capture.Text(), "ID3Tags::Artist()\nID3Tag::Value()\n");
}

} // namespace
