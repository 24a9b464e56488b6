/*
 * Saves and loads messages through SettingsFile on the real disk, and checks the results with path
 * and byte helpers that do not go through the class. A save has to create the folders, replace the
 * old file whole and leave nothing else beside it, and a load has to give the same message back.
 * The failure tests first put something unsuitable in the way, then expect an error status and,
 * after a save, the disk as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <Message.h>
#include <Path.h>

#include "SettingsTestSupport.h"
#include "settings/SettingsFile.h"

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
	virtual void SetUp() override { std::filesystem::remove_all(company_folder()); }
	virtual void TearDown() override { std::filesystem::remove_all(company_folder()); }
};

// The message code and two fields of different types give a round trip three separate things to
// lose.
BMessage
Sample(const char* text)
{
	BMessage message('sett');
	message.AddString("text", text);
	message.AddInt32("number", 42);
	return message;
}

} // namespace

TEST_F(SettingsFileTest, FolderIsUnderTheUserSettingsDirectory)
{
	BPath path;
	ASSERT_EQ(B_OK, SettingsFile::GetFolder(&path));
	EXPECT_EQ(settings_folder().string(), path.Path());
	// Asking for the folder only works out its path; creating it is left to Save.
	EXPECT_FALSE(std::filesystem::exists(company_folder()));
}

TEST_F(SettingsFileTest, SaveCreatesTheFolderAndLoadGivesTheMessageBack)
{
	// The settings are the user's own whatever the mask: the folders are made 0700 and the
	// file 0600.
	mode_t mask = umask(0);
	status_t saved = SettingsFile("window").Save(Sample("first"));
	// Put back before the assertion, because a failed ASSERT returns at once and would leave the
	// whole process with a mask of 0.
	umask(mask);
	ASSERT_EQ(B_OK, saved);

	struct stat info;
	for (const std::filesystem::path& folder : {company_folder(), settings_folder()}) {
		ASSERT_EQ(0, stat(folder.c_str(), &info)) << folder;
		// 07777 drops the file type bits but keeps the set-id and sticky bits, so an extra one of
		// those would fail too.
		EXPECT_EQ(0700u, info.st_mode & 07777) << folder;
	}
	ASSERT_EQ(0, stat(settings_path("window").c_str(), &info));
	EXPECT_EQ(0600u, info.st_mode & 07777);
	EXPECT_EQ(std::vector<std::string>{"window"}, folder_names(settings_folder()));

	BMessage loaded;
	ASSERT_EQ(B_OK, SettingsFile("window").Load(&loaded));
	EXPECT_EQ((uint32)'sett', loaded.what);
	EXPECT_STREQ("first", loaded.GetString("text", NULL));
	EXPECT_EQ(42, loaded.GetInt32("number", 0));
}

TEST_F(SettingsFileTest, SaveReplacesTheWholeOldFile)
{
	// The first text is 5000 characters long, so a save that only wrote over the start of the file
	// would leave a tail, which the byte comparison below would find.
	ASSERT_EQ(B_OK, SettingsFile("window").Save(Sample(std::string(5000, 'x').c_str())));
	BMessage shorter = Sample("short");
	ASSERT_EQ(B_OK, SettingsFile("window").Save(shorter));

	EXPECT_EQ(flattened(shorter), read_bytes(settings_path("window")));
	EXPECT_EQ(std::vector<std::string>{"window"}, folder_names(settings_folder()));
}

TEST_F(SettingsFileTest, LoadFailsForMissingAndForeignFiles)
{
	BMessage message;
	EXPECT_NE(B_OK, SettingsFile("window").Load(&message));

	for (std::vector<char> bytes :
	     {std::vector<char>{}, std::vector<char>{'n', 'o', 't', ' ', 'a', ' ', 'm', 's', 'g'}}) {
		write_bytes(settings_path("window"), bytes);
		// The size tells the two cases apart in a failure: 0 for the empty file, 9 for the text.
		EXPECT_NE(B_OK, SettingsFile("window").Load(&message)) << bytes.size();
	}
}

// Neither a FIFO nor a folder in a settings file's place is read, and nothing blocks.
TEST_F(SettingsFileTest, LoadRefusesWhatIsNotARegularFileWithoutBlocking)
{
	std::filesystem::create_directories(settings_folder());
	// Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
	// open would hang the test.
	ASSERT_EQ(0, mkfifo(settings_path("window").c_str(), 0644));
	ASSERT_EQ(0, mkdir(settings_path("preferences").c_str(), 0755));
	BMessage message;
	EXPECT_NE(B_OK, SettingsFile("window").Load(&message));
	EXPECT_NE(B_OK, SettingsFile("preferences").Load(&message));
}

TEST_F(SettingsFileTest, FailedSaveLeavesNoTemporaryFileBehind)
{
	// A folder where the file should be: the final rename cannot replace it.
	std::filesystem::create_directories(settings_path("window") / "inside");
	// The folder inside keeps the target from being empty, so a rename cannot put anything in its
	// place.
	EXPECT_NE(B_OK, SettingsFile("window").Save(Sample("lost")));

	// Only the folder itself is left, so the failed save removed whatever it had written beside
	// it.
	EXPECT_EQ(std::vector<std::string>{"window"}, folder_names(settings_folder()));
	EXPECT_TRUE(std::filesystem::is_directory(settings_path("window") / "inside"));
}

TEST_F(SettingsFileTest, FolderThatCannotBeCreatedWritesNothing)
{
	// A plain file where the upper folder belongs makes creating the folders fail; its four bytes
	// must still be there afterwards.
	write_bytes(company_folder(), {'k', 'e', 'e', 'p'});
	EXPECT_NE(B_OK, SettingsFile("window").Save(Sample("lost")));

	EXPECT_EQ((std::vector<char>{'k', 'e', 'e', 'p'}), read_bytes(company_folder()));
}
