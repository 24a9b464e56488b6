#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <Entry.h>
#include <File.h>

#include "Mp3Fixture.h"
#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/TempDir.h"
#include "core/AudioFields.h"
#include "core/FormatTags.h"
#include "core/ID3Tags.h"

namespace {

const EncodedFormat kAllFormats[] = {EncodedFormat::kMp3, EncodedFormat::kOgg, EncodedFormat::kOpus,
                                     EncodedFormat::kFlac, EncodedFormat::kM4a};

std::string
text(const char* value)
{
	return value != nullptr ? value : "(null)";
}

ino_t
inode_of(const std::string& path)
{
	struct stat st = {};
	stat(path.c_str(), &st);
	return st.st_ino;
}

std::string
xattr_of(const std::string& path, const char* name)
{
	char value[256];
	ssize_t length = getxattr(path.c_str(), name, value, sizeof(value));
	return length >= 0 ? std::string(value, (size_t)length) : "(none)";
}

class FormatTagsTest : public ::testing::TestWithParam<EncodedFormat>
{
protected:
	std::string Make(EncodedFormat format, const char* name = "song")
	{
		std::string bytes = encoded_audio(format);
		if (bytes.empty())
			return std::string();
		std::string path = fDir.File((std::string(name) + "." + extension_of(format)).c_str());
		mp3_fixture::WriteFile(path, bytes);
		return path;
	}

	std::vector<std::string> FilesInFolder() const
	{
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(fDir.Path()))
			names.push_back(entry.path().filename().string());
		return names;
	}

	TempDir fDir;
};

} // namespace

TEST_P(FormatTagsTest, ReadsWhatAnotherTaggerWrote)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty()) << "no encoder for " << extension_of(GetParam());
	mutagen_write_format_tags(path, {{"artist", "Björk"},
	                                 {"album", "Homogenic"},
	                                 {"title", "Jóga"},
	                                 {"date", "1997-05-01"},
	                                 {"comment", "single"},
	                                 {"track", "3/12"},
	                                 {"genre", "Trip-Hop"}});

	FormatTags tags(path.c_str());
	ASSERT_EQ(B_OK, tags.InitCheck());
	EXPECT_EQ("Björk", text(tags.Artist()));
	EXPECT_EQ("Homogenic", text(tags.Album()));
	EXPECT_EQ("Jóga", text(tags.Title()));
	EXPECT_EQ("1997", text(tags.Year()));
	EXPECT_EQ("single", text(tags.Comment()));
	EXPECT_EQ("03", text(tags.Track()));
	EXPECT_EQ("Trip-Hop", text(tags.Genre()));
}

TEST_P(FormatTagsTest, WritesWhatOtherReadersShow)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	{
		FormatTags tags(path.c_str());
		ASSERT_EQ(B_OK, tags.InitCheck());
		tags.SetArtist("  Sigur Rós ");
		tags.SetAlbum("Ágætis byrjun");
		tags.SetTitle("Starálfur");
		tags.SetYear("1999");
		tags.SetComment("Москва");
		tags.SetTrack("4");
		tags.SetGenre("Post-Rock");
		EXPECT_EQ(B_OK, tags.Write());
		EXPECT_EQ(B_OK, tags.Commit());
		EXPECT_EQ("04", text(tags.Track()));
	}

	FormatTagValues read = mutagen_format_tags(path);
	EXPECT_EQ("Sigur Rós", read["artist"]);
	EXPECT_EQ("Ágætis byrjun", read["album"]);
	EXPECT_EQ("Starálfur", read["title"]);
	EXPECT_EQ("1999", read["date"]);
	EXPECT_EQ("Москва", read["comment"]);
	EXPECT_EQ("4", read["track"]);
	EXPECT_EQ("Post-Rock", read["genre"]);
	EXPECT_EQ(0u, read.count("error"));
	EXPECT_TRUE(stream_is_sound(GetParam(), path));

	FormatTags again(path.c_str());
	EXPECT_EQ("Sigur Rós", text(again.Artist()));
	EXPECT_EQ("04", text(again.Track()));
}

TEST_P(FormatTagsTest, AnEmptyValueRemovesTheFieldAndTheOthersStay)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	mutagen_write_format_tags(path, {{"artist", "Artist"}, {"title", "Title"}});
	{
		FormatTags tags(path.c_str());
		tags.SetArtist("   ");
		tags.WriteArtist();
	}
	FormatTagValues read = mutagen_format_tags(path);
	EXPECT_EQ(0u, read.count("artist"));
	EXPECT_EQ("Title", read["title"]);
	EXPECT_TRUE(stream_is_sound(GetParam(), path));
}

// A tag that outgrows its room: the file is written whole beside the old one and renamed
// over it, so it is another inode, with the old one's attributes, mode and audio.
TEST_P(FormatTagsTest, ATagTooBigForItsRoomGoesThroughACopyThatKeepsTheAttributes)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	write_string_attribute(path, "Audio:Artist", "Attribute Artist");
	setxattr(path.c_str(), "user.xdg.origin.url", "http://x", 8, 0);
	chmod(path.c_str(), 0640);
	std::string before = mp3_fixture::ReadFile(path);
	ino_t inode = inode_of(path);

	{
		FormatTags tags(path.c_str());
		tags.SetComment(std::string(20000, 'c').c_str());
		tags.WriteComment();
		ASSERT_EQ(B_OK, tags.Commit());
	}

	EXPECT_NE(inode, inode_of(path));
	EXPECT_EQ("Attribute Artist", getfattr_text(path, "Audio:Artist"));
	EXPECT_EQ("http://x", xattr_of(path, "user.xdg.origin.url"));
	struct stat st = {};
	stat(path.c_str(), &st);
	EXPECT_EQ(0640u, st.st_mode & 07777);
	EXPECT_EQ(std::vector<std::string>{std::filesystem::path(path).filename().string()},
	          FilesInFolder());
	EXPECT_EQ(std::string(20000, 'c'), mutagen_format_tags(path)["comment"]);
	EXPECT_TRUE(stream_is_sound(GetParam(), path));
	if (GetParam() == EncodedFormat::kMp3) {
		EXPECT_EQ(mpeg_frames(before), mpeg_frames(mp3_fixture::ReadFile(path)));
	}
}

// A value of the same length fits where the old one was: only those bytes change.
TEST_P(FormatTagsTest, AValueThatFitsIsWrittenInPlace)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	{
		FormatTags tags(path.c_str());
		tags.SetArtist("Artist A");
		tags.WriteArtist();
	}
	std::string before = mp3_fixture::ReadFile(path);
	ino_t inode = inode_of(path);

	{
		FormatTags tags(path.c_str());
		tags.SetArtist("Artist B");
		tags.WriteArtist();
		ASSERT_EQ(B_OK, tags.Commit());
	}

	EXPECT_EQ(inode, inode_of(path));
	std::string after = mp3_fixture::ReadFile(path);
	ASSERT_EQ(before.size(), after.size());
	// An MP3's ID3v1 tag, at its end, is written on its own.
	if (GetParam() == EncodedFormat::kMp3) {
		before.resize(before.size() - 128);
		after.resize(after.size() - 128);
	}
	size_t first = 0;
	while (first < before.size() && before[first] == after[first])
		first++;
	size_t last = before.size() - 1;
	while (last > first && before[last] == after[last])
		last--;
	EXPECT_LT(last - first, 4096u);
	EXPECT_EQ("Artist B", mutagen_format_tags(path)["artist"]);
	EXPECT_TRUE(stream_is_sound(GetParam(), path));
}

// An encoder's file has no room for more than its own tag: the first write copies it whole,
// and leaves room there, so that the next a few bytes longer is written in place.
TEST_P(FormatTagsTest, ATagThatOutgrewItsRoomLeavesRoomForTheNext)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	{
		FormatTags tags(path.c_str());
		tags.SetArtist("Artist 1");
		tags.SetAlbum("Album 1");
		tags.SetTitle("Title 1");
		tags.WriteArtist();
		tags.WriteAlbum();
		tags.WriteTitle();
		ASSERT_EQ(B_OK, tags.Commit());
	}
	ino_t inode = inode_of(path);
	off_t size = (off_t)std::filesystem::file_size(path);

	{
		FormatTags tags(path.c_str());
		tags.SetArtist("A much longer artist than the first one");
		tags.SetAlbum("A much longer album than the first one");
		tags.WriteArtist();
		tags.WriteAlbum();
		ASSERT_EQ(B_OK, tags.Commit());
	}

	EXPECT_EQ(inode, inode_of(path));
	EXPECT_EQ(size, (off_t)std::filesystem::file_size(path));
	FormatTagValues read = mutagen_format_tags(path);
	EXPECT_EQ("A much longer artist than the first one", read["artist"]);
	EXPECT_EQ("Title 1", read["title"]);
	EXPECT_TRUE(stream_is_sound(GetParam(), path));
}

TEST_P(FormatTagsTest, NothingReachesTheFileBeforeTheCommit)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	std::string before = mp3_fixture::ReadFile(path);
	FormatTags tags(path.c_str());
	tags.SetTitle("Pending");
	EXPECT_EQ(B_OK, tags.WriteTitle());
	EXPECT_EQ(before, mp3_fixture::ReadFile(path));
	EXPECT_EQ(B_OK, tags.Commit());
	EXPECT_EQ("Pending", mutagen_format_tags(path)["title"]);
}

// What a store shows of its tag once it wrote it, field by field as a new reading of the file
// shows it, and the file's status as written.
struct Reading
{
	std::string values[AudioFields::kCount];
	std::string own[AudioFields::kCount];
	bool hasOwnTag = false;
	status_t bytesStatus = B_OK;
	std::string bytes;
};

Reading
reading_of(FormatTags* tags)
{
	Reading reading;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		reading.values[field] = text(AudioFields::Get(tags, field));
		reading.own[field] = text(tags->OwnText(field));
	}
	reading.hasOwnTag = tags->HasOwnTag();
	reading.bytesStatus = tags->GetTagBytes(&reading.bytes, 1 << 20);
	return reading;
}

void
expect_same_reading(const Reading& kept, const Reading& fresh)
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		EXPECT_EQ(fresh.values[field], kept.values[field]) << AudioFields::Label(field);
		EXPECT_EQ(fresh.own[field], kept.own[field]) << AudioFields::Label(field);
	}
	EXPECT_EQ(fresh.hasOwnTag, kept.hasOwnTag);
	EXPECT_EQ(fresh.bytesStatus, kept.bytesStatus);
	EXPECT_TRUE(fresh.bytes == kept.bytes);
}

// Values another tagger wrote beside ours (a date, a track's total, an ID3v1 tag for the
// fields ID3v2 lacks), lists, text beyond Latin-1, and a first write that outgrows the
// encoder's room before one that fits in place.
TEST_P(FormatTagsTest, AfterItsWriteTheStoreReadsAsANewReadingOfTheFile)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	mutagen_write_format_tags(path, {{"track", "5/12"},
	                                 {"date", "1997-05-01"},
	                                 {"title", "Old Title"},
	                                 {"id3version", "3"},
	                                 {"id3v1", "yes"}});
	const char* const kArtists[] = {"One; Two", "Ça va — 日本"};
	for (const char* artist : kArtists) {
		SCOPED_TRACE(artist);
		BFile file(path.c_str(), B_READ_WRITE);
		BEntry entry(path.c_str());
		entry_ref ref;
		ASSERT_EQ(B_OK, entry.GetRef(&ref));
		FormatTags tags(&file, ref);
		tags.SetArtist(artist);
		tags.SetTrack("3");
		tags.SetGenre("Rock; Jazz");
		tags.SetComment(artist);
		tags.SetTitle("");
		tags.WriteArtist();
		tags.WriteTrack();
		tags.WriteGenre();
		tags.WriteComment();
		tags.WriteTitle();
		ASSERT_EQ(B_OK, tags.Commit());

		struct stat written = {};
		ASSERT_TRUE(tags.ShowWritten(&written));
		struct stat now = {};
		ASSERT_EQ(0, stat(path.c_str(), &now));
		EXPECT_EQ(now.st_ino, written.st_ino);
		EXPECT_EQ(now.st_size, written.st_size);
		EXPECT_EQ(now.st_ctim.tv_nsec, written.st_ctim.tv_nsec);
		FormatTags fresh(path.c_str());
		expect_same_reading(reading_of(&tags), reading_of(&fresh));
		EXPECT_EQ("03", text(fresh.Track()));
	}
}

// Nothing written, or a write that failed: only a new reading can tell.
TEST_P(FormatTagsTest, AStoreThatWroteNothingDoesNotClaimToShowTheFile)
{
	std::string path = Make(GetParam());
	ASSERT_FALSE(path.empty());
	struct stat written = {};
	{
		FormatTags tags(path.c_str());
		EXPECT_EQ(B_OK, tags.Commit());
		EXPECT_FALSE(tags.ShowWritten(&written));
	}
	FormatTags tags(path.c_str());
	tags.SetArtist("Not Written");
	tags.WriteArtist();
	mutagen_write_format_tags(path, {{"artist", "Another Tagger"}});
	EXPECT_NE(B_OK, tags.Commit());
	EXPECT_FALSE(tags.ShowWritten(&written));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTagsTest, ::testing::ValuesIn(kAllFormats),
                         [](const ::testing::TestParamInfo<EncodedFormat>& info) {
	                         return std::string(extension_of(info.param));
                         });

class FormatTagsMp3Test : public FormatTagsTest
{
};

// A new ID3v2 tag is version 2.3; the ID3v1 tag is written as the ID3v1 store writes it.
TEST_F(FormatTagsMp3Test, ANewTagIsID3v23AndTheID3v1TagIsWrittenToo)
{
	std::string path = Make(EncodedFormat::kMp3);
	{
		FormatTags tags(path.c_str());
		tags.SetArtist("Both Tags");
		tags.WriteArtist();
		tags.SetGenre("Jazz");
		tags.WriteGenre();
	}
	EXPECT_EQ("2.3", mutagen_format_tags(path)["version"]);
	ID3Tags id3v1(path.c_str());
	ASSERT_TRUE(id3v1.HasID3Tags());
	EXPECT_EQ("Both Tags", text(id3v1.Artist()));
	EXPECT_EQ("Jazz", text(id3v1.Genre()));
	EXPECT_EQ(nullptr, id3v1.Album());
}

TEST_F(FormatTagsMp3Test, AnID3v24TagStaysID3v24AndATrackKeepsItsTotal)
{
	std::string path = Make(EncodedFormat::kMp3);
	mutagen_write_format_tags(path, {{"track", "3/12"}, {"id3version", "4"}});
	{
		FormatTags tags(path.c_str());
		tags.SetTrack("5");
		tags.WriteTrack();
	}
	FormatTagValues read = mutagen_format_tags(path);
	EXPECT_EQ("2.4", read["version"]);
	EXPECT_EQ("5/12", read["track"]);
}

// Reading takes ID3v2 first and ID3v1 where ID3v2 has no value.
TEST_F(FormatTagsMp3Test, ID3v2ValuesComeFirstAndID3v1FillsTheRest)
{
	std::string path = Make(EncodedFormat::kMp3);
	std::string bytes = mp3_fixture::ReadFile(path) +
	                    id3v1_tag("V1 Title", "V1 Artist", "V1 Album", "1980", "", 9, 17);
	mp3_fixture::WriteFile(path, bytes);
	mutagen_write_format_tags(path, {{"artist", "V2 Artist"}, {"id3version", "3"}});

	FormatTags tags(path.c_str());
	EXPECT_EQ("V2 Artist", text(tags.Artist()));
	EXPECT_EQ("V1 Album", text(tags.Album()));
	EXPECT_EQ("V1 Title", text(tags.Title()));
	EXPECT_EQ("1980", text(tags.Year()));
	EXPECT_EQ("09", text(tags.Track()));
	EXPECT_EQ("Rock", text(tags.Genre()));
	EXPECT_EQ(nullptr, tags.Comment());
}

// The content decides, not the name: a stream of another format named .mp3 is written in
// its own format, and what is no known format is never written.
TEST_F(FormatTagsMp3Test, TheContentDecidesTheFormat)
{
	std::string ogg = fDir.File("really-ogg.mp3");
	mp3_fixture::WriteFile(ogg, encoded_audio(EncodedFormat::kOgg));
	{
		FormatTags tags(ogg.c_str());
		ASSERT_EQ(B_OK, tags.InitCheck());
		tags.SetArtist("Named Wrong");
		tags.WriteArtist();
	}
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kOgg, ogg));
	EXPECT_EQ("Named Wrong", mutagen_format_tags(ogg)["artist"]);

	std::string wave = fDir.File("wave.mp3");
	std::string riff = "RIFF\x24\x00\x00\x00WAVEfmt " + std::string(200, '\0');
	mp3_fixture::WriteFile(wave, riff);
	FormatTags tags(wave.c_str());
	EXPECT_NE(B_OK, tags.InitCheck());
	tags.SetArtist("Never");
	EXPECT_NE(B_OK, tags.WriteArtist());
	EXPECT_EQ(B_OK, tags.Commit());
	EXPECT_EQ(riff, mp3_fixture::ReadFile(wave));
}

// A store on an open file with its entry writes a tag that fits through that file, and
// puts a copy in its place for one that does not; without the entry it can do only the first.
TEST_F(FormatTagsMp3Test, AStoreOnAnOpenFileReplacesItThroughItsEntry)
{
	std::string path = Make(EncodedFormat::kMp3);
	{
		FormatTags tags(path.c_str());
		tags.SetArtist("Before");
		tags.WriteArtist();
	}
	entry_ref ref;
	ASSERT_EQ(B_OK, BEntry(path.c_str()).GetRef(&ref));
	BFile file(&ref, B_READ_WRITE);
	ino_t inode = inode_of(path);
	{
		FormatTags tags(&file, ref);
		tags.SetArtist("In Place");
		tags.WriteArtist();
		ASSERT_EQ(B_OK, tags.Commit());
	}
	EXPECT_EQ(inode, inode_of(path));
	{
		FormatTags tags(&file);
		tags.SetComment(std::string(20000, 'c').c_str());
		tags.WriteComment();
		EXPECT_EQ(B_NOT_ALLOWED, tags.Commit());
	}
	EXPECT_EQ(inode, inode_of(path));
	{
		FormatTags tags(&file, ref);
		tags.SetComment(std::string(20000, 'c').c_str());
		tags.WriteComment();
		ASSERT_EQ(B_OK, tags.Commit());
		EXPECT_EQ("In Place", text(tags.Artist()));
	}

	EXPECT_NE(inode, inode_of(path));
	EXPECT_EQ(std::vector<std::string>{"song.mp3"}, FilesInFolder());
	FormatTagValues read = mutagen_format_tags(path);
	EXPECT_EQ("In Place", read["artist"]);
	EXPECT_EQ(std::string(20000, 'c'), read["comment"]);
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kMp3, path));
}

// A file reached through a link is replaced where it lives; the link stays a link.
TEST_F(FormatTagsMp3Test, AFileReachedThroughALinkIsReplacedWhereItLives)
{
	std::string path = Make(EncodedFormat::kFlac);
	std::string link = fDir.File("link.flac");
	ASSERT_EQ(0, symlink(path.c_str(), link.c_str()));
	{
		FormatTags tags(link.c_str());
		tags.SetComment(std::string(20000, 'l').c_str());
		tags.WriteComment();
		ASSERT_EQ(B_OK, tags.Commit());
	}
	EXPECT_TRUE(std::filesystem::is_symlink(link));
	EXPECT_EQ(std::string(20000, 'l'), mutagen_format_tags(path)["comment"]);
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kFlac, path));
}

// A second commit of one store starts from the file as the first left it, ID3v1 tag and all.
TEST_F(FormatTagsMp3Test, ASecondCommitKeepsWhatTheFirstWrote)
{
	std::string path = Make(EncodedFormat::kMp3);
	FormatTags tags(path.c_str());
	tags.SetArtist("First");
	tags.WriteArtist();
	ASSERT_EQ(B_OK, tags.Commit());
	tags.SetComment(std::string(5000, 's').c_str());
	tags.WriteComment();
	ASSERT_EQ(B_OK, tags.Commit());

	FormatTagValues read = mutagen_format_tags(path);
	EXPECT_EQ("First", read["artist"]);
	EXPECT_EQ(std::string(5000, 's'), read["comment"]);
	ID3Tags id3v1(path.c_str());
	EXPECT_STREQ("First", id3v1.Artist());
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kMp3, path));
}

// A file another program changed after the store read it is not written over.
TEST_F(FormatTagsMp3Test, AFileChangedSinceItWasReadIsLeftAlone)
{
	std::string path = Make(EncodedFormat::kFlac);
	FormatTags tags(path.c_str());
	tags.SetArtist("Mine");
	tags.WriteArtist();
	mutagen_write_format_tags(path, {{"artist", "Theirs"}});
	std::string theirs = mp3_fixture::ReadFile(path);
	EXPECT_EQ(B_MISMATCHED_VALUES, tags.Commit());
	EXPECT_EQ(theirs, mp3_fixture::ReadFile(path));
}
