#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <File.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/TempDir.h"
#include "core/FormatTags.h"
#include "panels/JournalValues.h"

namespace {

std::string
own_artist(const std::string& path)
{
	BFile file(path.c_str(), B_READ_WRITE);
	JournalFormat::Value value;
	EXPECT_EQ(JournalValues::ReadField(&file, "Own Artist", &value), B_OK);
	return value.present ? value.data : "(none)";
}

class JournalValuesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		JournalValues::ForgetFields();
		fPath = fDir.File("song.mp3");
		std::ofstream(fPath, std::ios::binary) << encoded_audio(EncodedFormat::kMp3);
		FormatTags tags(fPath.c_str());
		tags.SetArtist("Old Artist");
		tags.WriteArtist();
		ASSERT_EQ(tags.Commit(), B_OK);
	}

	// What a plan's store read, kept for the journal under the file's status before it.
	void KeepReading()
	{
		BFile file(fPath.c_str(), B_READ_ONLY);
		struct stat read;
		ASSERT_EQ(file.GetStat(&read), B_OK);
		FormatTags tags(&file);
		JournalValues::KeepFields(&tags, read);
	}

	void TearDown() override { JournalValues::ForgetFields(); }

	TempDir fDir;
	std::string fPath;
};

} // namespace

TEST_F(JournalValuesTest, AKeptReadingServesTheFileAsItWasRead)
{
	KeepReading();
	EXPECT_EQ(own_artist(fPath), "Old Artist");
}

// Another program wrote the file between the plan and the journal: the journal reads it
// afresh, and never keeps the plan's values for what the file holds now.
TEST_F(JournalValuesTest, AFileChangedSinceItsReadingIsReadAgain)
{
	KeepReading();
	mutagen_write_format_tags(fPath, {{"artist", "Changed Artist"}});
	EXPECT_EQ(own_artist(fPath), "Changed Artist");
}
