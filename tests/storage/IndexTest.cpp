// Volume indexes of attribute names: created once, listed by their plain names, removed.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <utility>

#include <TypeConstants.h>
#include <fs_index.h>

#include "common/FreshSettings.h"

namespace {

const dev_t kDevice = 2049;

// A set is returned so that the order in which the folder is read does not matter. A null handle
// is recorded as a failure, and the empty set then lets the calling test go on.
std::set<std::string>
index_names(dev_t device)
{
	std::set<std::string> names;
	DIR* indexes = fs_open_index_dir(device);
	EXPECT_NE(indexes, nullptr);
	if (indexes == nullptr)
		return names;
	while (struct dirent* index = fs_read_index_dir(indexes))
		names.insert(index->d_name);
	EXPECT_EQ(fs_close_index_dir(indexes), 0);
	return names;
}

} // namespace

TEST(Index, CreatedOnceListedByNameAndRemoved)
{
	FreshSettings settings;
	// A device without indexes still opens, as an empty list and not as an error.
	EXPECT_TRUE(index_names(kDevice).empty());

	ASSERT_EQ(fs_create_index(kDevice, "Audio:Artist", B_STRING_TYPE, 0), 0);
	ASSERT_EQ(fs_create_index(kDevice, "Audio:Track", B_INT32_TYPE, 0), 0);
	// Names with a slash or a percent are kept as they are, not as their escaped form.
	ASSERT_EQ(fs_create_index(kDevice, "odd/100%", B_STRING_TYPE, 0), 0);
	// The same name and type again is refused, so creating an index is not repeatable without a
	// check of the result.
	EXPECT_NE(fs_create_index(kDevice, "Audio:Artist", B_STRING_TYPE, 0), 0);
	EXPECT_EQ(index_names(kDevice),
	          (std::set<std::string>{"Audio:Artist", "Audio:Track", "odd/100%"}));
	// Each device keeps its own list.
	EXPECT_TRUE(index_names(kDevice + 1).empty());

	ASSERT_EQ(fs_remove_index(kDevice, "Audio:Track"), 0);
	EXPECT_NE(fs_remove_index(kDevice, "Audio:Track"), 0);
	EXPECT_EQ(errno, ENOENT);
	EXPECT_EQ(index_names(kDevice), (std::set<std::string>{"Audio:Artist", "odd/100%"}));
}

// The lists are the user's own whatever the mask: folders 0700, each index 0600.
TEST(Index, ListsArePrivateToTheUser)
{
	FreshSettings settings;
	// With a mask of 0 nothing is taken from the modes asked for, so the modes found are those the
	// code chose. The mask is put back before the ASSERT that could leave the test.
	mode_t mask = umask(0);
	int created = fs_create_index(kDevice, "Audio:Artist", B_STRING_TYPE, 0);
	umask(mask);
	ASSERT_EQ(created, 0);
	std::string folder = std::string(getenv("XDG_CONFIG_HOME")) + "/beos_index";
	std::string device = folder + "/" + std::to_string(kDevice);
	for (const auto& [path, mode] : {std::pair<std::string, mode_t>{folder, 0700},
	                                 {device, 0700},
	                                 {device + "/Audio:Artist", 0600}}) {
		struct stat st;
		ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
		// 07777 also compares the set-id and sticky bits, so none of them may be set either.
		EXPECT_EQ(st.st_mode & 07777, mode) << path;
	}
}

TEST(Index, NamesThatCannotBeIndexesAreRefused)
{
	FreshSettings settings;
	// Each index is a file named after it in the device's folder. These names could not be such a
	// file: they are empty or stand for a folder.
	for (const char* name : {"", ".", ".."})
		EXPECT_NE(fs_create_index(kDevice, name, B_STRING_TYPE, 0), 0) << name;
	EXPECT_NE(fs_create_index(kDevice, NULL, B_STRING_TYPE, 0), 0);
	// 300 bytes is more than the 255 that common file systems allow for one name.
	EXPECT_NE(fs_create_index(kDevice, std::string(300, 'n').c_str(), B_STRING_TYPE, 0), 0);
	EXPECT_TRUE(index_names(kDevice).empty());
	EXPECT_EQ(fs_read_index_dir(NULL), nullptr);
}
