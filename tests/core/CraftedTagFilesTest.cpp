#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "Mp3Fixture.h"
#include "common/AudioFiles.h"
#include "common/TempDir.h"
#include "core/FormatTags.h"
#include "core/ID3Tags.h"

namespace {

std::string
be32(uint32_t value)
{
	return {(char)(value >> 24), (char)(value >> 16), (char)(value >> 8), (char)value};
}

std::string
atom(const char* type, const std::string& payload)
{
	return be32((uint32_t)(8 + payload.size())) + type + payload;
}

// A chunk offset table: version and flags, the count it claims, the entries it holds.
std::string
offset_table(const char* type, uint32_t claimed, uint32_t offset)
{
	std::string entry = type[3] == '4' ? be32(0) + be32(offset) : be32(offset);
	return atom(type, be32(0) + be32(claimed) + entry);
}

const size_t kMovieStart = 20;

// The smallest M4A that TagLib takes: a file type, a movie whose track has the given sample
// table, and the media data after it, where the table's one entry points.
std::string
m4a_with(const std::string& sampleTable)
{
	std::string movie =
	    atom("moov", atom("trak", atom("mdia", atom("minf", atom("stbl", sampleTable)))));
	return atom("ftyp", "M4A " + be32(0) + "mp42") + movie + atom("mdat", std::string(64, 'a'));
}

uint32_t
media_start(const std::string& table)
{
	return (uint32_t)(kMovieStart + 8 * 5 + table.size() + 8);
}

std::string
stco_file(uint32_t claimed)
{
	std::string sized = offset_table("stco", 1, 0);
	return m4a_with(offset_table("stco", claimed, media_start(sized)));
}

class CraftedTagFilesTest : public ::testing::Test
{
protected:
	// Writes bytes as a file, sets the artist and commits; the commit's status.
	status_t WriteArtist(const std::string& bytes, const char* name)
	{
		fPath = fDir.File(name);
		mp3_fixture::WriteFile(fPath, bytes);
		FormatTags tags(fPath.c_str());
		EXPECT_EQ(B_OK, tags.InitCheck());
		tags.SetArtist("Crafted");
		tags.WriteArtist();
		return tags.Commit();
	}

	TempDir fDir;
	std::string fPath;
};

} // namespace

// An MP4 whose atoms claim more than they hold is not written: TagLib would trust an offset
// table's count and write that many entries (a few claimed billion took gigabytes).
TEST_F(CraftedTagFilesTest, AnMp4WhoseAtomsLieIsNotWritten)
{
	std::string sized = offset_table("stco", 1, 0);
	std::string inner = atom("minf", atom("stbl", sized));
	// A track that claims to run past the end of the movie holding it.
	std::string longTrack = atom("trak", atom("mdia", inner));
	longTrack.replace(0, 4, be32((uint32_t)longTrack.size() + 64));
	struct Case
	{
		const char* name;
		std::string bytes;
	} cases[] = {
	    {"an stco table claiming a million entries", stco_file(1 << 20)},
	    {"a co64 table claiming a million entries",
	     m4a_with(offset_table("co64", 1 << 20, media_start(offset_table("co64", 1, 0))))},
	    {"an stco table without room for its count", m4a_with(atom("stco", be32(0)))},
	    {"a track longer than its movie", atom("ftyp", "M4A " + be32(0) + "mp42") +
	                                          atom("moov", longTrack) +
	                                          atom("mdat", std::string(96, 'a'))},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_NE(B_OK, WriteArtist(c.bytes, "crafted.m4a"));
		EXPECT_TRUE(c.bytes == mp3_fixture::ReadFile(fPath)) << "the file was changed";
	}
}

// The same file with a table as long as it claims is written, its offset moved with the
// media data.
TEST_F(CraftedTagFilesTest, AnMp4WhoseTableHoldsItsCountIsWritten)
{
	std::string bytes = stco_file(1);
	ASSERT_EQ(B_OK, WriteArtist(bytes, "sound.m4a"));
	FormatTags tags(fPath.c_str());
	EXPECT_STREQ("Crafted", tags.Artist());

	std::string after = mp3_fixture::ReadFile(fPath);
	size_t table = after.find("stco");
	ASSERT_NE(std::string::npos, table);
	uint32_t offset = 0;
	for (int i = 0; i < 4; i++)
		offset = (offset << 8) | (uint8_t)after[table + 12 + i];
	ASSERT_LT(offset + 8, after.size());
	EXPECT_EQ(std::string(8, 'a'), after.substr(offset, 8));
}

// An MP3 whose ID3v2 header claims more bytes than the file holds is not written at all:
// the tag's replacement would take the audio with it.
TEST_F(CraftedTagFilesTest, AnMp3WhoseTagClaimsMoreThanTheFileIsNotWritten)
{
	std::string frame = "TIT2" + be32(6) + std::string(2, '\0') + '\0' + "Title";
	// A syncsafe size of 1 MiB.
	std::string header = std::string("ID3\x03\x00\x00", 6) + std::string("\x00\x40\x00\x00", 4);
	std::string bytes = header + frame + mpeg_audio(2000);

	EXPECT_NE(B_OK, WriteArtist(bytes, "crafted.mp3"));
	EXPECT_TRUE(bytes == mp3_fixture::ReadFile(fPath)) << "the file was changed";
	EXPECT_FALSE(ID3Tags(fPath.c_str()).HasID3Tags());
}
