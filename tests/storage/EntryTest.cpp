// References, entries and renames on real folders.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <DebugCapture.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>

#include "NoReplaceRename.h"
#include "common/TempDir.h"

namespace {

// The folder in the path must already exist, because "w" creates or empties the file but makes no
// folders.
void
write_file(const std::string& path, const char* text)
{
	FILE* file = fopen(path.c_str(), "w");
	fputs(text, file);
	fclose(file);
}

// A file that cannot be opened gives "(missing)" and an empty one gives "", so one comparison
// checks both that a file is there and what it holds.
std::string
read_file(const std::string& path)
{
	std::string text;
	FILE* file = fopen(path.c_str(), "r");
	if (file == nullptr)
		return "(missing)";
	char buffer[64];
	size_t count;
	while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
		text.append(buffer, count);
	fclose(file);
	return text;
}

} // namespace

TEST(Entry, RefsAreEqualWhenDeviceFolderAndNameAre)
{
	TempDir dir;
	write_file(dir.File("a"), "");
	entry_ref first;
	entry_ref second;
	ASSERT_EQ(get_ref_for_path(dir.File("a").c_str(), &first), B_OK);
	// The extra "/./" spells the same folder differently. The refs can only be equal if the folder
	// is resolved to its node and not kept as text.
	ASSERT_EQ(get_ref_for_path((std::string(dir.Path()) + "/./a").c_str(), &second), B_OK);
	EXPECT_TRUE(first == second);
	EXPECT_STREQ(first.name, "a");
	entry_ref copy(first);
	EXPECT_TRUE(copy == first);
	// No file "b" was made: a ref needs its folder to exist, not the entry it names.
	ASSERT_EQ(get_ref_for_path(dir.File("b").c_str(), &second), B_OK);
	EXPECT_TRUE(first != second);
}

// Each ref sorts before the next: by device, then folder, then name, a ref without a name
// first.
TEST(Entry, RefsOrderByDeviceFolderThenName)
{
	// A null name sorts strictly before an empty one, names compare by byte so "B" (66) comes
	// before "a" (97), and a prefix comes before the longer name. The device outranks the rest:
	// (1, 9, "z") is first although its folder and name are larger than those that follow.
	const entry_ref ordered[] = {
	    entry_ref(1, 9, "z"), entry_ref(2, 1, nullptr), entry_ref(2, 1, ""), entry_ref(2, 1, "B"),
	    entry_ref(2, 1, "a"), entry_ref(2, 1, "ab"),    entry_ref(2, 3, "a")};
	const size_t count = sizeof(ordered) / sizeof(ordered[0]);
	for (size_t i = 0; i < count; i++) {
		for (size_t j = 0; j < count; j++) {
			// All 49 pairs are tried, so the reverse order and each ref against itself must give
			// false too.
			EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " < " << j;
			// Two refs of which neither is less must be equal, and the other way round. Sorted
			// containers and operator== would otherwise disagree about duplicates.
			EXPECT_EQ(!(ordered[i] < ordered[j]) && !(ordered[j] < ordered[i]),
			          ordered[i] == ordered[j])
			    << i << " ~ " << j;
		}
	}
}

TEST(Entry, RefTurnsBackIntoItsAbsolutePath)
{
	TempDir dir;
	mkdir(dir.File("sub").c_str(), 0755);
	entry_ref ref;
	// The folder exists but x.mp3 does not, so the path has to come from the folder's node plus
	// the stored name.
	ASSERT_EQ(get_ref_for_path(dir.File("sub/x.mp3").c_str(), &ref), B_OK);
	BPath path(&ref);
	ASSERT_EQ(path.InitCheck(), B_OK);
	// The temporary folder may itself lie behind a link, and a path built from a node is the
	// resolved one, so the expected text is resolved as well.
	char real[4096];
	ASSERT_NE(realpath(dir.Path(), real), nullptr);
	EXPECT_EQ(std::string(path.Path()), std::string(real) + "/sub/x.mp3");
	EXPECT_STREQ(path.Leaf(), "x.mp3");
}

// A ref names its folder by node, as on the original platform: it follows the folder
// to where it moved and never names the file that took the old place.
TEST(Entry, RefFollowsItsMovedFolderAndNeverNamesAnotherFile)
{
	TempDir dir;
	mkdir(dir.File("old").c_str(), 0755);
	write_file(dir.File("old/song"), "mine");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(dir.File("old/song").c_str(), &ref), B_OK);
	// A rename keeps the folder's node. The folder made next under the old name is a different
	// node, which is what separates "mine" from "other" below.
	ASSERT_EQ(rename(dir.File("old").c_str(), dir.File("new").c_str()), 0);
	mkdir(dir.File("old").c_str(), 0755);
	write_file(dir.File("old/song"), "other");

	BFile file(&ref, B_READ_WRITE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	char text[8] = {};
	// One byte less than the buffer is asked for, so the zeroed last byte still ends the string
	// for the comparison that follows.
	EXPECT_EQ(file.Read(text, sizeof(text) - 1), 4);
	EXPECT_STREQ(text, "mine");
	BNode node(&ref);
	EXPECT_EQ(node.InitCheck(), B_OK);
	BPath path(&ref);
	ASSERT_EQ(path.InitCheck(), B_OK);
	EXPECT_EQ(std::string(path.Path()), dir.File("new/song"));
	BEntry entry(&ref);
	// The rename has to act in the folder the ref holds, now called "new". Going by the old path
	// would rename the other song instead.
	ASSERT_EQ(entry.Rename("renamed", false), B_OK);
	EXPECT_EQ(read_file(dir.File("new/renamed")), "mine");
	EXPECT_EQ(read_file(dir.File("old/song")), "other");
}

TEST(Entry, RefIntoARemovedFolderFails)
{
	TempDir dir;
	mkdir(dir.File("gone").c_str(), 0755);
	write_file(dir.File("gone/song"), "mine");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(dir.File("gone/song").c_str(), &ref), B_OK);
	// rmdir only takes an empty folder, so the song has to go first.
	unlink(dir.File("gone/song").c_str());
	ASSERT_EQ(rmdir(dir.File("gone").c_str()), 0);
	// The same folder and file names come back with other content. A look-up by remembered path
	// would succeed here and give the wrong file, so each check below must fail.
	mkdir(dir.File("gone").c_str(), 0755);
	write_file(dir.File("gone/song"), "other");

	BPrivate::DebugCapture capture;
	EXPECT_NE(BFile(&ref, B_READ_ONLY).InitCheck(), B_OK);
	EXPECT_NE(BNode(&ref).InitCheck(), B_OK);
	EXPECT_NE(BPath(&ref).InitCheck(), B_OK);
	EXPECT_FALSE(BEntry(&ref).Exists());
	EXPECT_NE(BEntry(&ref, false).InitCheck(), B_OK);
	// An entry whose set-up failed must refuse to rename as well. The last check shows that the
	// newcomer under the old name was not touched.
	EXPECT_NE(BEntry(&ref, false).Rename("renamed", false), B_OK);
	EXPECT_EQ(read_file(dir.File("gone/song")), "other");
}

TEST(Entry, RefWithAPathForANameIsRefused)
{
	TempDir dir;
	write_file(dir.File("secret"), "");
	mkdir(dir.File("sub").c_str(), 0755);
	entry_ref ref;
	// The ref starts out valid and only its name is changed afterwards, so the folder is good in
	// every round and the name alone causes the refusal.
	ASSERT_EQ(get_ref_for_path(dir.File("sub/x").c_str(), &ref), B_OK);
	// "../secret" leads from sub to a file that exists, so joining folder and name without a check
	// would open it. The others would name the parent, the folder itself or something deeper.
	for (const char* name : {"../secret", "..", "", "a/b"}) {
		ref.set_name(name);
		BEntry entry(&ref);
		EXPECT_EQ(entry.InitCheck(), B_BAD_VALUE) << name;
		BFile file(&ref, B_READ_ONLY);
		EXPECT_NE(file.InitCheck(), B_OK) << name;
	}
}

TEST(Entry, TraverseGivesTheFinalTargetAndRefusesABrokenLink)
{
	TempDir dir;
	mkdir(dir.File("sub").c_str(), 0755);
	write_file(dir.File("sub/target"), "");
	// Link targets are relative to the link's own folder. Opening "second" takes two steps, second
	// to first to sub/target, so following a single link is not enough.
	ASSERT_EQ(symlink("sub/target", dir.File("first").c_str()), 0);
	ASSERT_EQ(symlink("first", dir.File("second").c_str()), 0);
	ASSERT_EQ(symlink("nowhere", dir.File("broken").c_str()), 0);

	BEntry entry(dir.File("second").c_str(), true);
	ASSERT_EQ(entry.InitCheck(), B_OK);
	entry_ref ref;
	entry_ref target;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	ASSERT_EQ(get_ref_for_path(dir.File("sub/target").c_str(), &target), B_OK);
	// Equality with the target's own ref shows that the folder became sub as well as the name
	// becoming "target".
	EXPECT_TRUE(ref == target);
	EXPECT_TRUE(entry.IsFile());

	BEntry link(dir.File("second").c_str(), false);
	EXPECT_TRUE(link.IsSymLink());
	// The ref still holds "target" from the traversal above. Should GetRef fail, the empty string
	// makes the check fail instead of comparing a name left over.
	EXPECT_STREQ(link.GetRef(&ref) == B_OK ? ref.name : "", "second");

	BEntry broken(dir.File("broken").c_str(), true);
	EXPECT_EQ(broken.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(broken.Exists());
}

TEST(Entry, RenameNeverReplacesAnExistingEntry)
{
	TempDir dir;
	write_file(dir.File("a"), "first");
	write_file(dir.File("b"), "second");
	BEntry entry(dir.File("a").c_str());
	// A plain POSIX rename would silently replace "b" here, so the refusal has to be arranged by
	// Rename itself.
	EXPECT_EQ(entry.Rename("b", false), B_FILE_EXISTS);
	EXPECT_EQ(read_file(dir.File("a")), "first");
	EXPECT_EQ(read_file(dir.File("b")), "second");
	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	// A failed rename leaves the entry on its old name, so it still refers to the file that is
	// really there.
	EXPECT_STREQ(ref.name, "a");
}

TEST(Entry, RenameMovesWithinTheFolderAndUpdatesTheRef)
{
	TempDir dir;
	write_file(dir.File("a"), "first");
	BEntry entry(dir.File("a").c_str());
	ASSERT_EQ(entry.Rename("Artist - Title.mp3", false), B_OK);
	EXPECT_EQ(read_file(dir.File("Artist - Title.mp3")), "first");
	EXPECT_EQ(access(dir.File("a").c_str(), F_OK), -1);
	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "Artist - Title.mp3");
	EXPECT_TRUE(entry.Exists());
	// The entry already has this name. Renaming it to itself succeeds and is not reported as a
	// clash with an existing file.
	EXPECT_EQ(entry.Rename("Artist - Title.mp3", false), B_OK);
}

// File systems without a no-replace rename (NFS, CIFS, FUSE) or without hard links are
// played by a fault hook; the other file's bytes and the ref tell what happened.
TEST(Entry, RenameWithoutTheKernelsNoReplaceFlag)
{
	struct Case
	{
		uint32 faults;
		const char* newName;
		status_t expected;
	};
	// Without the kernel's flag the rename still works and still refuses a taken name. With hard
	// links gone too, no way is left that cannot overwrite, so even a free name is refused with
	// B_NOT_SUPPORTED.
	const Case kCases[] = {
	    {BPrivate::B_RENAME_FAULT_NO_NOREPLACE, "free", B_OK},
	    {BPrivate::B_RENAME_FAULT_NO_NOREPLACE, "taken", B_FILE_EXISTS},
	    {BPrivate::B_RENAME_FAULT_NO_NOREPLACE | BPrivate::B_RENAME_FAULT_NO_LINK, "free",
	     B_NOT_SUPPORTED},
	    {BPrivate::B_RENAME_FAULT_NO_NOREPLACE | BPrivate::B_RENAME_FAULT_NO_LINK, "taken",
	     B_NOT_SUPPORTED},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(std::string(test.newName) + " with faults " + std::to_string(test.faults));
		TempDir dir;
		write_file(dir.File("old"), "mine");
		write_file(dir.File("taken"), "other");
		BEntry entry(dir.File("old").c_str());
		BPrivate::set_rename_faults(test.faults);
		status_t status = entry.Rename(test.newName, false);
		// The faults stay set until changed, so they are cleared right after the call. An ASSERT
		// below returns from the test at once and would otherwise leave them on for the tests
		// after it.
		BPrivate::set_rename_faults(BPrivate::B_RENAME_FAULT_NONE);
		EXPECT_EQ(status, test.expected);
		bool moved = test.expected == B_OK;
		EXPECT_EQ(read_file(dir.File("old")), moved ? "(missing)" : "mine");
		// When nothing moved, the new name shows what was there before: "taken" still holds
		// "other" and "free" is still missing.
		EXPECT_EQ(read_file(dir.File(test.newName)),
		          moved ? "mine" : (strcmp(test.newName, "taken") == 0 ? "other" : "(missing)"));
		entry_ref ref;
		ASSERT_EQ(entry.GetRef(&ref), B_OK);
		EXPECT_STREQ(ref.name, moved ? test.newName : "old");
		struct stat st;
		ASSERT_EQ(stat(dir.File(moved ? test.newName : "old").c_str(), &st), 0);
		// A move made by linking the new name and then unlinking the old one has a count of 2 in
		// between. A count of 1 shows that no second name was left behind.
		EXPECT_EQ(st.st_nlink, 1u);
	}
}

// Two names of one file that differ in case are what a case-blind file system shows for a
// case-only rename; here they are two real entries, so the rename must not take the other.
TEST(Entry, CaseOnlyRenameOntoASecondLinkIsRefusedAndKeepsBothNames)
{
	// The first round uses the kernel's no-replace rename, the second the way around it. Both must
	// give the same answer.
	for (uint32 faults : {0u, (uint32)BPrivate::B_RENAME_FAULT_NO_NOREPLACE}) {
		SCOPED_TRACE(faults);
		TempDir dir;
		write_file(dir.File("song.mp3"), "audio");
		// Both names are hard links to one node. POSIX rename between two such names does nothing
		// and reports success, so a plain rename would claim a move that never happened.
		ASSERT_EQ(link(dir.File("song.mp3").c_str(), dir.File("Song.mp3").c_str()), 0);
		BEntry entry(dir.File("song.mp3").c_str());
		BPrivate::set_rename_faults(faults);
		status_t status = entry.Rename("Song.mp3", false);
		BPrivate::set_rename_faults(BPrivate::B_RENAME_FAULT_NONE);
		EXPECT_EQ(status, B_FILE_EXISTS);
		EXPECT_EQ(read_file(dir.File("song.mp3")), "audio");
		EXPECT_EQ(read_file(dir.File("Song.mp3")), "audio");
		struct stat st;
		ASSERT_EQ(stat(dir.File("song.mp3").c_str(), &st), 0);
		EXPECT_EQ(st.st_nlink, 2u);
		// Opening a file by name cannot tell how the name is stored, so the folder is listed. That
		// shows the exact case of both names, and any extra entry left behind.
		FILE* list = popen(("ls -A '" + std::string(dir.Path()) + "'").c_str(), "r");
		char buffer[256];
		std::string names;
		while (fgets(buffer, sizeof(buffer), list) != nullptr)
			names += buffer;
		pclose(list);
		EXPECT_EQ(names, "Song.mp3\nsong.mp3\n");
	}
}

TEST(Entry, RenameRefusesNamesThatAreNotLeafNames)
{
	TempDir dir;
	write_file(dir.File("a"), "first");
	mkdir(dir.File("sub").c_str(), 0755);
	BEntry entry(dir.File("a").c_str());
	// The folder sub exists, so "sub/a" is not refused for want of a place to go. Rename changes
	// the leaf name only and never moves an entry to another folder.
	for (const char* name : {"", ".", "..", "sub/a", "../a", "/tmp/a"}) {
		EXPECT_EQ(entry.Rename(name, false), B_BAD_VALUE) << name;
	}
	EXPECT_EQ(entry.Rename(nullptr, false), B_BAD_VALUE);
	EXPECT_EQ(read_file(dir.File("a")), "first");
}

TEST(Entry, RenameOfAVanishedFileFails)
{
	TempDir dir;
	write_file(dir.File("a"), "");
	BEntry entry(dir.File("a").c_str());
	// The entry was set up while the file existed. Its disappearance must therefore be noticed by
	// the rename and not when the entry is made.
	unlink(dir.File("a").c_str());
	EXPECT_EQ(entry.Rename("b", false), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(access(dir.File("b").c_str(), F_OK), -1);
}

TEST(Entry, PathAppendAndNormalize)
{
	TempDir dir;
	mkdir(dir.File("sub").c_str(), 0755);
	char real[4096];
	ASSERT_NE(realpath(dir.Path(), real), nullptr);
	BPath path(real);
	ASSERT_EQ(path.Append("sub"), B_OK);
	ASSERT_EQ(path.Append("leaf"), B_OK);
	EXPECT_EQ(std::string(path.Path()), std::string(real) + "/sub/leaf");
	// The refused append leaves the path as it was: the parent taken next is still that of
	// sub/leaf.
	EXPECT_EQ(path.Append("/absolute"), B_BAD_VALUE);
	BPath parent;
	ASSERT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_EQ(std::string(parent.Path()), std::string(real) + "/sub");
	// "sub/.." cancels out and "." is dropped, giving sub/leaf. The leaf does not exist, so
	// cleaning up the path does not depend on it.
	BPath dotted((std::string(real) + "/sub/../sub/./leaf").c_str());
	EXPECT_EQ(std::string(dotted.Path()), std::string(real) + "/sub/leaf");
	BPath none;
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);
	EXPECT_EQ(none.Path(), nullptr);
}
