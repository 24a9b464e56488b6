#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <File.h>

#include <taglib/tbytevector.h>

#include "Mp3Fixture.h"
#include "common/TempDir.h"
#include "core/TagStream.h"

namespace {

class TagStreamTest : public ::testing::Test
{
protected:
	void MakeFile(size_t size)
	{
		fPath = fDir.File("stream");
		fBytes.assign(size, '\0');
		for (size_t at = 0; at < size; at++)
			fBytes[at] = (char)('a' + at % 26);
		mp3_fixture::WriteFile(fPath, fBytes);
	}

	TempDir fDir;
	std::string fPath;
	std::string fBytes;
};

const TagLib::ByteVector kEntry("ABCD", 4);

} // namespace

// Changes that would keep more in memory than any tag takes fail the commit, and leave the
// file as it was: a crafted file can make TagLib write without end.
TEST_F(TagStreamTest, ChangesPastTheBoundsFailTheCommitAndLeaveTheFile)
{
	struct Case
	{
		const char* name;
		std::function<void(TagStream&)> change;
	} cases[] = {{"a piece for each of a million scattered writes",
	              [](TagStream& stream) {
		              for (long at = 0; at < (1 << 20) * 8L; at += 8) {
			              stream.seek(at);
			              stream.writeBlock(kEntry);
		              }
	              }},
	             {"a write a terabyte past the end",
	              [](TagStream& stream) {
		              stream.seek(1L << 40);
		              stream.writeBlock(kEntry);
	              }},
	             {"a block of 130 MiB", [](TagStream& stream) {
		              stream.insert(TagLib::ByteVector(130u << 20, 'x'), 0, 0);
	              }}};
	MakeFile(8 << 20);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TagStream stream(fPath.c_str(), true);
		ASSERT_TRUE(stream.IsUsable());
		c.change(stream);
		EXPECT_TRUE(stream.IsChanged());
		EXPECT_EQ(B_NO_MEMORY, stream.Commit());
		EXPECT_TRUE(fBytes == mp3_fixture::ReadFile(fPath)) << "the file was changed";
	}
}

// A table rewritten one entry after the other is held as one piece, however long it is.
TEST_F(TagStreamTest, AdjacentWritesOfALongTableAreCommitted)
{
	const long kEntries = 1 << 20;
	MakeFile((size_t)kEntries * 4 + 100);
	{
		TagStream stream(fPath.c_str(), true);
		stream.seek(50);
		for (long entry = 0; entry < kEntries; entry++)
			stream.writeBlock(kEntry);
		ASSERT_EQ(B_OK, stream.Commit());
	}
	std::string expected = fBytes;
	for (long entry = 0; entry < kEntries; entry++)
		expected.replace(50 + entry * 4, 4, "ABCD");
	EXPECT_TRUE(expected == mp3_fixture::ReadFile(fPath));
}
