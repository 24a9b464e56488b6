// Reading folders, creating them, and the settings folder.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>

#include "common/TempDir.h"

TEST(Directory, GetNextRefGivesEachEntryOnceWithoutDots)
{
	TempDir dir;
	for (const char* name : {"a.mp3", "b.ogg", ".hidden"})
		fclose(fopen(dir.File(name).c_str(), "w"));
	mkdir(dir.File("sub").c_str(), 0755);

	BDirectory folder(dir.Path());
	ASSERT_EQ(folder.InitCheck(), B_OK);
	// A multiset keeps duplicates, so an entry given twice would show; a set would hide it.
	std::multiset<std::string> names;
	entry_ref ref;
	while (folder.GetNextRef(&ref) == B_OK)
		names.insert(ref.name);
	EXPECT_EQ(names, (std::multiset<std::string>{".hidden", "a.mp3", "b.ogg", "sub"}));
	// Asking again after the end gives the same answer.
	EXPECT_EQ(folder.GetNextRef(&ref), B_ENTRY_NOT_FOUND);
	// The count covers the whole folder, though the walk has already used up its entries.
	EXPECT_EQ(folder.CountEntries(), 4);
}

TEST(Directory, RefsFromAWalkOpenSubfoldersAndFiles)
{
	TempDir dir;
	mkdir(dir.File("sub").c_str(), 0755);
	fclose(fopen(dir.File("sub/deep.mp3").c_str(), "w"));
	entry_ref folderRef;
	ASSERT_EQ(get_ref_for_path(dir.Path(), &folderRef), B_OK);
	BDirectory top(&folderRef);
	entry_ref subRef;
	// The folder holds a single entry, so the first reference must be "sub"; with more, the order
	// would not be certain.
	ASSERT_EQ(top.GetNextRef(&subRef), B_OK);
	BDirectory sub(&subRef);
	ASSERT_EQ(sub.InitCheck(), B_OK);
	BEntry entry;
	ASSERT_EQ(sub.GetNextEntry(&entry), B_OK);
	EXPECT_TRUE(entry.IsFile());
	BPath path;
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Leaf(), "deep.mp3");
}

TEST(Directory, NotAFolderIsAnError)
{
	TempDir dir;
	fclose(fopen(dir.File("file").c_str(), "w"));
	BDirectory file(dir.File("file").c_str());
	// A file in the folder's place and a missing path give different errors, so a caller can tell
	// them apart.
	EXPECT_EQ(file.InitCheck(), B_NOT_A_DIRECTORY);
	entry_ref ref;
	EXPECT_NE(file.GetNextRef(&ref), B_OK);
	BDirectory missing(dir.File("missing").c_str());
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST(Directory, CreateDirectoryMakesEveryMissingLevel)
{
	TempDir dir;
	std::string deep = dir.File("a/b/c");
	ASSERT_EQ(create_directory(deep.c_str(), 0755), B_OK);
	struct stat st;
	ASSERT_EQ(stat(deep.c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// A folder that already exists counts as success, while a file standing in the path is an
	// error.
	EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);
	fclose(fopen(dir.File("file").c_str(), "w"));
	EXPECT_EQ(create_directory(dir.File("file/x").c_str(), 0755), B_NOT_A_DIRECTORY);
}

TEST(Directory, SettingsFolderFollowsXdgConfigHome)
{
	// The environment belongs to the whole process, so the old value is put back at the end; the
	// variable must be set when the test starts. The checks are EXPECT and not ASSERT, since an
	// ASSERT would return before the value is restored.
	std::string saved = getenv("XDG_CONFIG_HOME");
	TempDir dir;
	setenv("XDG_CONFIG_HOME", dir.Path(), 1);
	BPath path;
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
	EXPECT_STREQ(path.Path(), dir.Path());

	// A relative value does not count: the home folder's .config does.
	setenv("XDG_CONFIG_HOME", "relative", 1);
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
	EXPECT_EQ(std::string(path.Path()), std::string(getenv("HOME")) + "/.config");
	setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}
