#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <File.h>

#include "Mp3Fixture.h"
#include "common/ExternalReaders.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "core/FormatTags.h"
#include "core/HiddenCopy.h"

namespace {

const uid_t kNobody = 65534;

struct stat
stat_of(const std::string& path)
{
	struct stat st = {};
	stat(path.c_str(), &st);
	return st;
}

// The access list as getfacl shows it, without its header.
std::string
access_list(const std::string& path)
{
	int status = -1;
	std::string list = run_command("getfacl -c -p " + shell_quoted(path) + " 2>&1", &status);
	return status == 0 ? list : "getfacl failed: " + list;
}

bool
set_access_list(const std::string& arguments, const std::string& path)
{
	return run_quietly("setfacl " + arguments + " " + shell_quoted(path));
}

class HiddenCopyTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Reachable by the other user, so that only the files' own modes keep them out.
		chmod(fDir.Path(), 0755);
		fPath = fDir.File("song.flac");
		fAudio = encoded_audio(EncodedFormat::kFlac);
		ASSERT_FALSE(fAudio.empty()) << "flac is missing";
		mp3_fixture::WriteFile(fPath, fAudio);
	}

	bool AccessListsWork()
	{
		std::string probe = fDir.File("probe");
		mp3_fixture::WriteFile(probe, "x");
		bool works = set_access_list("-m u:nobody:r", probe);
		unlink(probe.c_str());
		return works;
	}

	// The hidden copy in the folder, or empty where there is none.
	std::string CopyInFolder() const
	{
		for (const auto& entry : std::filesystem::directory_iterator(fDir.Path())) {
			std::string name = entry.path().filename().string();
			if (name.rfind(".song.flac.", 0) == 0)
				return entry.path().string();
		}
		return std::string();
	}

	// A tag too big for the room of the old one: the store writes the file anew.
	status_t CommitABigComment()
	{
		FormatTags tags(fPath.c_str());
		tags.SetComment(std::string(20000, 'c').c_str());
		tags.WriteComment();
		return tags.Commit();
	}

	TempDir fDir;
	std::string fPath;
	std::string fAudio;
};

} // namespace

// Before a byte is written into it, the copy is the original's to everyone: its mode, owner,
// attributes and access list.
TEST_F(HiddenCopyTest, TheCopyIsTheOriginalsBeforeItsFirstByte)
{
	chmod(fPath.c_str(), 0640);
	setxattr(fPath.c_str(), "user.xdg.origin.url", "http://x", 8, 0);
	bool lists = AccessListsWork();
	if (lists) {
		ASSERT_TRUE(set_access_list("-m u:nobody:r", fPath));
	}
	if (geteuid() == 0) {
		ASSERT_EQ(0, chown(fPath.c_str(), 1, 1));
	}

	BFile original(fPath.c_str(), B_READ_WRITE);
	HiddenCopy copy(fPath.c_str(), &original);
	ASSERT_EQ(B_OK, copy.InitCheck());
	std::string copyPath = CopyInFolder();
	ASSERT_FALSE(copyPath.empty());

	struct stat made = stat_of(copyPath);
	struct stat old = stat_of(fPath);
	EXPECT_EQ(0, made.st_size);
	EXPECT_EQ(old.st_mode, made.st_mode);
	EXPECT_EQ(old.st_uid, made.st_uid);
	EXPECT_EQ(old.st_gid, made.st_gid);
	char url[16] = {};
	EXPECT_EQ(8, getxattr(copyPath.c_str(), "user.xdg.origin.url", url, sizeof(url)));
	if (lists) {
		EXPECT_EQ(access_list(fPath), access_list(copyPath));
	}
}

// Another user cannot open the copy of a file only its owner may read, at any moment.
TEST_F(HiddenCopyTest, APrivateFilesCopyIsPrivateFromItsCreation)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs to act as another user";
	chmod(fPath.c_str(), 0600);
	std::string control = fDir.File("public");
	mp3_fixture::WriteFile(control, "open to all");
	chmod(control.c_str(), 0644);

	BFile original(fPath.c_str(), B_READ_WRITE);
	HiddenCopy copy(fPath.c_str(), &original);
	ASSERT_EQ(B_OK, copy.InitCheck());
	std::string copyPath = CopyInFolder();
	ASSERT_FALSE(copyPath.empty());

	int opened = mp3_fixture::RunUnprivileged([&] {
		int fd = open(control.c_str(), O_RDONLY);
		if (fd < 0)
			return 2;
		close(fd);
		fd = open(copyPath.c_str(), O_RDONLY);
		return fd >= 0 ? 1 : 0;
	});
	EXPECT_EQ(0, opened) << "1: the other user opened the copy; 2: the control failed";
}

// The copy that replaces the file ends with the original's access list exactly: an entry
// kept, and none that the folder's default list would give a new file.
TEST_F(HiddenCopyTest, AReplacedFileKeepsExactlyItsAccessList)
{
	if (!AccessListsWork())
		GTEST_SKIP() << "the temporary folder's file system keeps no access lists";
	struct Case
	{
		const char* name;
		const char* fileList;
		const char* folderDefault;
	} cases[] = {
	    {"an entry of the file's own", "-m u:nobody:r", nullptr},
	    {"a folder's default entry", "-b", "-d -m u:nobody:rw"},
	    {"both", "-m g:nogroup:r", "-d -m u:nobody:rwx"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		run_quietly("setfacl -b -k " + shell_quoted(fDir.Path()));
		if (c.folderDefault != nullptr) {
			ASSERT_TRUE(set_access_list(c.folderDefault, fDir.Path()));
		}
		unlink(fPath.c_str());
		mp3_fixture::WriteFile(fPath, fAudio);
		ASSERT_TRUE(set_access_list(c.fileList, fPath));
		chmod(fPath.c_str(), 0640);
		std::string before = access_list(fPath);
		ino_t inode = stat_of(fPath).st_ino;

		ASSERT_EQ(B_OK, CommitABigComment());

		EXPECT_NE(inode, stat_of(fPath).st_ino);
		EXPECT_EQ(before, access_list(fPath));
		EXPECT_EQ(0640u, stat_of(fPath).st_mode & 07777);
	}
	run_quietly("setfacl -b -k " + shell_quoted(fDir.Path()));
}

// A file with a second name is changed in place where the tag fits, and otherwise not at
// all: a copy would leave the other name with the old file.
TEST_F(HiddenCopyTest, AFileWithTwoNamesIsNeverSplitFromOne)
{
	{
		FormatTags tags(fPath.c_str());
		tags.SetArtist("Artist A");
		tags.WriteArtist();
	}
	fAudio = mp3_fixture::ReadFile(fPath);
	std::string other = fDir.File("other name.flac");
	ASSERT_EQ(0, link(fPath.c_str(), other.c_str()));
	ino_t inode = stat_of(fPath).st_ino;

	EXPECT_NE(B_OK, CommitABigComment());
	EXPECT_EQ(inode, stat_of(fPath).st_ino);
	EXPECT_EQ(fAudio, mp3_fixture::ReadFile(fPath));
	EXPECT_EQ(fAudio, mp3_fixture::ReadFile(other));
	EXPECT_EQ("", CopyInFolder());

	{
		FormatTags tags(fPath.c_str());
		tags.SetArtist("Artist B");
		tags.WriteArtist();
		EXPECT_EQ(B_OK, tags.Commit());
	}
	EXPECT_EQ(inode, stat_of(fPath).st_ino);
	EXPECT_EQ(2u, stat_of(other).st_nlink);
	EXPECT_EQ("Artist B", mutagen_format_tags(other)["artist"]);
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kFlac, other));
}
