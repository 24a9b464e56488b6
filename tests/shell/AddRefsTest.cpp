// Adding files: folders walked, links followed, only audio files, each once, then sorted
// and all selected.
#include "ShellTest.h"

#include <dirent.h>
#include <string.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <ListView.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <OS.h>
#include <UserInput.h>
#include <Window.h>

#include "MimeDatabase.h"
#include "common/AudioFiles.h"
#include "common/RunCommand.h"
#include "core/MessageCodes.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/EntryRefItem.h"
#include "shell/RefsAdder.h"

using Strings = std::vector<std::string>;

class AddRefsTest : public ShellTest
{
};

TEST_F(AddRefsTest, FolderListsExactlyItsAudioFilesSortedAndSelected)
{
	std::string music = make_folder(Path("Music"));
	make_mp3(music + "/b song.mp3");
	make_ogg(music + "/Zebra.ogg");
	make_file(music + "/notes.txt", "some notes\n");
	make_file(music + "/cover.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'x'));
	make_file(music + "/blob", std::string(300, '\x01'));
	// Three nested folders put Deep.mp3 well below the dropped one, so a walk of the top level
	// alone would miss it.
	std::string deep = make_folder(make_folder(make_folder(music + "/A") + "/B") + "/C");
	make_mp3(deep + "/Deep.mp3");
	make_mp3(music + "/A/a song.mp3");
	// The same name in another folder is another file.
	make_mp3(music + "/A/B/b song.mp3");

	Drop({music});

	// Byte order: upper case before lower case.
	EXPECT_EQ(Listed(),
	          (Strings{"Deep.mp3", "Zebra.ogg", "a song.mp3", "b song.mp3", "b song.mp3"}));
	EXPECT_EQ(Selected(), (std::vector<int32>{0, 1, 2, 3, 4}));
	EXPECT_EQ(CountText(), "5 / 5 selected");
}

// The hidden copies a tag writer left when it was killed are not songs; a name that only
// looks like one is.
TEST_F(AddRefsTest, ATagWritersLeftOverCopiesAreNotListed)
{
	std::string music = make_folder(Path("Music"));
	make_mp3(music + "/song.mp3");
	make_mp3(music + "/.song.mp3.0badf00d.tmp");
	make_mp3(music + "/.song.mp3.tmp");
	make_mp3(music + "/.song.mp3.0BADF00D.tmp");

	Drop({music, music + "/.song.mp3.0badf00d.tmp"});

	EXPECT_EQ(Listed(), (Strings{".song.mp3.0BADF00D.tmp", ".song.mp3.tmp", "song.mp3"}));
}

// A folder of many entries is looked at ahead of the walk, a share at a time; the walk
// still takes them in the folder's order, so files of one name keep that order once sorted.
TEST_F(AddRefsTest, AFolderOfManyEntriesIsWalkedInTheFoldersOrder)
{
	std::string elsewhere = make_folder(Path("elsewhere"));
	make_mp3(elsewhere + "/Linked.mp3");
	make_mp3(make_folder(elsewhere + "/inner") + "/Through a link.ogg");
	std::string big = make_folder(Path("big"));
	for (int i = 0; i < 40; i++) {
		std::string number = std::to_string(100 + i);
		make_mp3(make_folder(big + "/d" + number) + "/Same.mp3");
		make_file(big + "/notes " + number + ".txt", "notes\n");
		make_ogg(big + "/Song " + number + ".ogg");
	}
	ASSERT_EQ(symlink((elsewhere + "/Linked.mp3").c_str(), (big + "/to a file").c_str()), 0);
	ASSERT_EQ(symlink((elsewhere + "/inner").c_str(), (big + "/to a folder").c_str()), 0);
	ASSERT_EQ(symlink((big + "/nowhere").c_str(), (big + "/broken").c_str()), 0);

	// The folders in the order in which the folder hands them out.
	std::vector<ino_t> order;
	DIR* dir = opendir(big.c_str());
	ASSERT_NE(dir, nullptr);
	while (struct dirent* entry = readdir(dir)) {
		struct stat st;
		std::string path = big + "/" + entry->d_name;
		if (entry->d_name[0] == 'd' && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
			order.push_back(st.st_ino);
	}
	closedir(dir);

	Drop({big});

	Strings expected = {"Linked.mp3"};
	expected.insert(expected.end(), 40, "Same.mp3");
	for (int i = 0; i < 40; i++)
		expected.push_back("Song " + std::to_string(100 + i) + ".ogg");
	expected.push_back("Through a link.ogg");
	EXPECT_EQ(Listed(), expected);
	std::vector<ino_t> listedOrder;
	fWindow->Lock();
	for (int32 i = 0; i < fList->CountItems(); i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(fList->ItemAt(i));
		if (strcmp(item->Text(), "Same.mp3") == 0)
			listedOrder.push_back(item->EntryRef()->directory);
	}
	fWindow->Unlock();
	EXPECT_EQ(listedOrder, order);
}

TEST_F(AddRefsTest, TypeDecidesNotTheName)
{
	std::string typed = make_file(Path("typed"), std::string(100, 'x'));
	BNode node(typed.c_str());
	// The type attribute alone makes this an audio file: the name has no extension and the content
	// is just x's.
	BNodeInfo(&node).SetType("audio/x-anything");
	std::string text = make_file(Path("text.mp3"), "x");
	BNode textNode(text.c_str());
	BNodeInfo(&textNode).SetType("text/plain");
	std::string upper = make_file(Path("upper"), "x");
	BNode upperNode(upper.c_str());
	// The capital A keeps this file out of the expected list, so the match on the type is
	// case-sensitive.
	BNodeInfo(&upperNode).SetType("Audio/x-mpeg");

	Receive({typed, text, upper});

	EXPECT_EQ(Listed(), (Strings{"typed"}));
}

// A file manager offers the program for every audio type its desktop entry names, so
// each of them is a type the program knows, and a real file of it is listed.
TEST_F(AddRefsTest, EveryTypeTheDesktopEntryOffersIsListed)
{
	std::ifstream entry(QUORVANE_SOURCE_DIR "/data/quorvane.desktop");
	std::string line;
	while (std::getline(entry, line) && line.rfind("MimeType=", 0) != 0) {
	}
	std::stringstream types(line.substr(strlen("MimeType=")));
	std::string type;
	int count = 0;
	while (std::getline(types, type, ';')) {
		std::string known = BPrivate::MimeDatabase::Default().DatabaseName(type.c_str());
		EXPECT_TRUE(BMimeType(known.c_str()).IsInstalled()) << type;
		count++;
	}
	EXPECT_GT(count, 0);

	std::string music = make_folder(Path("Music"));
	std::string cd = "cd " + shell_quoted(music) + " && ";
	ASSERT_TRUE(run_quietly(cd + "sox -q -n -r 44100 -c 1 -b 16 wave.wav synth 0.3 sine 440"));
	for (const char* command :
	     {"opusenc --quiet wave.wav Song.opus", "ffmpeg -loglevel error -i wave.wav Song.m4a",
	      "ffmpeg -loglevel error -i wave.wav Song.aac",
	      "ffmpeg -loglevel error -i wave.wav Song.wma",
	      "ffmpeg -loglevel error -i wave.wav Song.wv"}) {
		ASSERT_TRUE(run_quietly(cd + command)) << command;
	}
	ASSERT_EQ(unlink((music + "/wave.wav").c_str()), 0);

	Drop({music});

	EXPECT_EQ(Listed(), (Strings{"Song.aac", "Song.m4a", "Song.opus", "Song.wma", "Song.wv"}));
}

TEST_F(AddRefsTest, EachFileIsListedOnce)
{
	std::string folder = make_folder(Path("Album"));
	std::string song = make_mp3(folder + "/Song.mp3");
	ASSERT_EQ(symlink(song.c_str(), Path("link.mp3").c_str()), 0);

	Drop({song});
	Drop({song});
	// By now the song has come in twice by its own path; here it comes once through its folder and
	// once through a link.
	Drop({folder, Path("link.mp3")});

	// The link leads to the file already listed, under the target's name.
	EXPECT_EQ(Listed(), (Strings{"Song.mp3"}));
	EXPECT_EQ(CountText(), "1 / 1 selected");
}

TEST_F(AddRefsTest, EveryEntryIsSelectedAfterADrop)
{
	Drop({make_mp3(Path("One.mp3"))});
	// With the first row deselected, the second drop has to select the old row again as well as
	// the new one.
	SelectRows({});
	Drop({make_mp3(Path("Two.mp3"))});

	EXPECT_EQ(Selected(), (std::vector<int32>{0, 1}));
	EXPECT_EQ(CountText(), "2 / 2 selected");
}

TEST_F(AddRefsTest, ADropWithoutRefsAddsNothingAndSelectsAll)
{
	Drop({make_mp3(Path("One.mp3")), make_mp3(Path("Two.mp3"))});
	SelectRows({1});

	// Carries the code of a drop but no "refs" field. Row 0 is unselected at this point, so the
	// final selection shows that the message was still acted on.
	BMessage empty(B_SIMPLE_DATA);
	fWindow->PostMessage(&empty, fList);
	WaitForAdding();

	EXPECT_EQ(Listed(), (Strings{"One.mp3", "Two.mp3"}));
	EXPECT_EQ(Selected(), (std::vector<int32>{0, 1}));
}

TEST_F(AddRefsTest, LinkToAFolderIsWalkedAndBrokenLinksAreSkipped)
{
	std::string elsewhere = make_folder(Path("elsewhere"));
	make_ogg(elsewhere + "/Far.ogg");
	std::string dropped = make_folder(Path("dropped"));
	ASSERT_EQ(symlink(elsewhere.c_str(), (dropped + "/to elsewhere").c_str()), 0);
	// The target is never created, so this link has an audio file's name but leads nowhere.
	ASSERT_EQ(symlink(Path("gone.mp3").c_str(), (dropped + "/broken.mp3").c_str()), 0);
	make_mp3(dropped + "/Near.mp3");

	Drop({dropped});

	EXPECT_EQ(Listed(), (Strings{"Far.ogg", "Near.mp3"}));
}

TEST_F(AddRefsTest, LinkCyclesEnd)
{
	std::string top = make_folder(Path("top"));
	std::string inner = make_folder(top + "/inner");
	make_mp3(inner + "/Song.mp3");
	// Followed blindly, this gives top/inner/back to top/inner and so on without end. The next
	// link names itself and can never be resolved.
	ASSERT_EQ(symlink(top.c_str(), (inner + "/back to top").c_str()), 0);
	ASSERT_EQ(symlink((inner + "/self").c_str(), (inner + "/self").c_str()), 0);

	Drop({top});

	EXPECT_EQ(Listed(), (Strings{"Song.mp3"}));
}

TEST_F(AddRefsTest, VanishedEntriesAreLeftOut)
{
	std::string kept = make_mp3(Path("Kept.mp3"));
	std::string gone = make_mp3(Path("Gone.mp3"));
	// The refs are taken while the entries still exist; by the time the window gets them, they
	// point to nothing.
	entry_ref goneRef = ref_for(gone);
	std::string goneFolder = make_folder(Path("gone folder"));
	entry_ref goneFolderRef = ref_for(goneFolder);
	unlink(gone.c_str());
	rmdir(goneFolder.c_str());

	BMessage message(B_REFS_RECEIVED);
	entry_ref keptRef = ref_for(kept);
	message.AddRef("refs", &goneRef);
	// The good ref sits between the two dead ones, so giving up at the first failure would lose
	// it.
	message.AddRef("refs", &keptRef);
	message.AddRef("refs", &goneFolderRef);
	fWindow->PostMessage(&message);
	WaitForAdding();

	EXPECT_EQ(Listed(), (Strings{"Kept.mp3"}));
}

TEST_F(AddRefsTest, FilesRemovedDuringTheWalkNeitherHangNorCrash)
{
	std::string folder = make_folder(Path("churn"));
	for (int i = 0; i < 300; i++)
		make_mp3(folder + "/Song " + std::to_string(1000 + i) + ".mp3");

	std::vector<entry_ref> refs = {ref_for(folder)};
	// Without waiting for the drop to be handled, the deletions below run alongside the walk.
	ASSERT_EQ(
	    BPrivate::user_drop_refs(fList, BPoint(5, 5), refs.data(), 1, BPrivate::UserWait::kNoWait),
	    B_OK);
	// Removes the 150 files with an even i and leaves the 150 with an odd one.
	for (int i = 0; i < 300; i += 2)
		unlink((folder + "/Song " + std::to_string(1000 + i) + ".mp3").c_str());
	WaitForAdding();

	// Whatever the walk saw in time is listed once, sorted and selected.
	Strings listed = Listed();
	// The 150 untouched files must be listed; how many of the others are depends on timing, up to
	// the full 300.
	EXPECT_GE(listed.size(), 150u);
	EXPECT_LE(listed.size(), 300u);
	EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
	EXPECT_EQ(Selected().size(), listed.size());
}

TEST_F(AddRefsTest, ClosingTheWindowStopsEveryAddingThread)
{
	std::string first = make_folder(Path("first"));
	std::string second = make_folder(Path("second"));
	for (int i = 0; i < 1500; i++) {
		make_mp3(first + "/" + std::to_string(i) + ".mp3");
		make_mp3(second + "/" + std::to_string(i) + ".mp3");
	}
	std::vector<entry_ref> refs = {ref_for(first)};
	std::vector<entry_ref> more = {ref_for(second)};
	ASSERT_EQ(
	    BPrivate::user_drop_refs(fList, BPoint(5, 5), refs.data(), 1, BPrivate::UserWait::kNoWait),
	    B_OK);
	ASSERT_EQ(
	    BPrivate::user_drop_refs(fList, BPoint(5, 5), more.data(), 1, BPrivate::UserWait::kNoWait),
	    B_OK);
	// Once the window has handled both drops, both walks are under way.
	ASSERT_EQ(BPrivate::wait_until_idle(fWindow), B_OK);
	ASSERT_GE(find_thread(kAddRefsThreadName), 0);

	ASSERT_EQ(BPrivate::user_close(fWindow, BPrivate::UserWait::kNoWait), B_OK);
	fWindow = nullptr;
	bigtime_t end = system_time() + 5000000;
	while (find_thread(kAddRefsThreadName) >= 0 && system_time() < end)
		snooze(1000);
	EXPECT_LT(find_thread(kAddRefsThreadName), 0);
	// The threads that looked at entries ahead of the walks ended with them.
	EXPECT_LT(find_thread(kEntryLookerThreadName), 0);
}

// Root reads every folder; the threads of this test run without that power, so that a
// folder without permissions is unreadable to them too.
class UnreadableFolderTest : public AddRefsTest
{
protected:
	virtual void SetUp() override
	{
		// Linux keeps capabilities per thread, and a new thread inherits those of its creator. The
		// bits must therefore be dropped before the base class starts any thread.
		SetOverride(false);
		AddRefsTest::SetUp();
	}

	virtual void TearDown() override
	{
		AddRefsTest::TearDown();
		// Folders of mode 0 could not be emptied later, so their permissions come back before the
		// test ends.
		for (const std::string& folder : fLocked)
			chmod(folder.c_str(), 0755);
		SetOverride(true);
	}

	// Switches two capability bits of the calling thread in the effective set. The permitted set
	// stays as it was, which is what allows a later call to turn them on again.
	static void SetOverride(bool on)
	{
		__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
		// Version 3 of the interface uses two 32-bit blocks per set. Both capabilities have
		// numbers below 32, so their bits lie in data[0].
		__user_cap_data_struct data[2] = {};
		if (syscall(SYS_capget, &header, data) != 0)
			return;
		uint32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
		// capset refuses effective bits that are not permitted, so a process that never had them
		// gains nothing here.
		if (on)
			data[0].effective |= bits & data[0].permitted;
		else
			data[0].effective &= ~bits;
		syscall(SYS_capset, &header, data);
	}

	// Fill the folder before locking it: with mode 0 nothing can be created inside it any more.
	// The path is remembered so that TearDown can unlock it.
	std::string Lock(const std::string& folder)
	{
		chmod(folder.c_str(), 0);
		fLocked.push_back(folder);
		return folder;
	}

	std::vector<std::string> fLocked;
};

TEST_F(UnreadableFolderTest, UnreadableSubFoldersAreLeftOut)
{
	std::string top = make_folder(Path("top"));
	make_mp3(top + "/Open.mp3");
	std::string locked = make_folder(top + "/locked");
	make_mp3(locked + "/Hidden.mp3");
	std::string sealed = make_folder(top + "/sealed");
	// The readable folder "inner" lies inside the sealed one, so its song must stay out of reach
	// as well.
	make_mp3(make_folder(sealed + "/inner") + "/Deeper.mp3");
	Lock(locked);
	Lock(sealed);
	// Checks that the lock really works for this process; if the folder still opens, the
	// expectation below would mean nothing. TearDown runs after a skip too.
	DIR* probe = opendir(locked.c_str());
	if (probe != nullptr) {
		closedir(probe);
		GTEST_SKIP() << "this process reads folders without permission";
	}

	Drop({top});

	EXPECT_EQ(Listed(), (Strings{"Open.mp3"}));
}

// Collects the visible views below the given one, parents before children. A hidden view is left
// out with its whole subtree, since no drop can land there. The caller must hold the window's
// lock.
static void
collect_shown_views(BView* view, std::vector<BView*>* views)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		if (child->IsHidden())
			continue;
		views->push_back(child);
		collect_shown_views(child, views);
	}
}

// A drop lands on whatever view lies under the pointer; every one of them passes it on.
TEST_F(AddRefsTest, ADropOnAnyViewOfTheMainViewListsTheFiles)
{
	std::string song = make_mp3(Path("Song.mp3"));
	std::vector<BView*> views;
	ASSERT_TRUE(fWindow->Lock());
	collect_shown_views(fAppView, &views);
	// The window's thread needs this lock to handle the drops below.
	fWindow->Unlock();
	// A nearly empty tree would let the loop pass without testing much.
	ASSERT_GT(views.size(), 10u);

	entry_ref ref = ref_for(song);
	for (BView* view : views) {
		// Without clearing, the song listed by the previous drop would hide a view that ignores
		// its own.
		ASSERT_EQ(fWindow->PostMessage(MSG_CLEAR_LIST), B_OK);
		Settle();
		ASSERT_EQ(BPrivate::user_drop_refs(view, BPoint(1, 1), &ref, 1), B_OK);
		WaitForAdding();
		EXPECT_EQ(Listed(), (Strings{"Song.mp3"})) << "dropped on " << view->Name();
	}
}

TEST_F(AddRefsTest, TheKernelsOwnFileSystemsAreNotEntered)
{
	std::string song = make_mp3(Path("Song.mp3"));
	std::vector<entry_ref> refs;
	for (const char* folder : {"/proc", "/sys", "/dev", "/proc/self", "/sys/kernel"}) {
		entry_ref ref;
		if (get_ref_for_path(folder, &ref) == B_OK)
			refs.push_back(ref);
	}
	refs.push_back(ref_for(song));
	// A link into them is not followed in either.
	std::string link = Path("into-proc");
	ASSERT_EQ(symlink("/proc", link.c_str()), 0);
	refs.push_back(ref_for(link));

	bigtime_t start = system_time();
	ASSERT_EQ(BPrivate::user_drop_refs(fList, BPoint(5, 5), refs.data(), (int32)refs.size(),
	                                   BPrivate::UserWait::kNoWait),
	          B_OK);
	WaitForAdding();
	EXPECT_LT(system_time() - start, 5000000) << "the walk went into the kernel's files";
	EXPECT_EQ(Listed(), (Strings{"Song.mp3"}));
}

// The walk is held where it reaches files that only the file type database can type, while
// the test holds the database: the files before them carry their type, and the count they
// reached shows while the walk waits.
TEST_F(AddRefsTest, TheCountTextShowsTheAddingWhileItRuns)
{
	std::string typed = make_folder(Path("typed"));
	for (int i = 0; i < 1000; i++) {
		BNode node(make_mp3(typed + "/" + std::to_string(i) + ".mp3").c_str());
		ASSERT_EQ(BNodeInfo(&node).SetType("audio/x-mpeg"), B_OK);
	}
	std::string untyped = make_folder(Path("untyped"));
	for (int i = 0; i < 1000; i++)
		make_mp3(untyped + "/" + std::to_string(i) + ".mp3");
	// Every entry shows the progress, so that the count is the one of the last entry.
	RefsAdder::SetProgressInterval(0);
	std::vector<entry_ref> refs = {ref_for(typed), ref_for(untyped)};
	std::string held;
	BPrivate::MimeDatabase::Default().Change("audio/x-mpeg", [&](BMessage*) {
		if (BPrivate::user_drop_refs(fList, BPoint(5, 5), refs.data(), (int32)refs.size()) ==
		        B_OK &&
		    wait_until_adding_thread_is_held())
			held = CountText();
		return B_ERROR;
	});
	RefsAdder::SetProgressInterval(250000);
	WaitForAdding();
	EXPECT_EQ(held, "Adding files: 1000");
	// The end shows the selection again.
	EXPECT_EQ(CountText(), "2000 / 2000 selected");
}

TEST_F(AddRefsTest, AFileRenamedByABatchWhileAWalkListsItsFolderIsListedOnce)
{
	std::string folder = make_folder(Path("album"));
	std::string before = make_mp3(folder + "/Before.mp3");
	Drop({folder});
	ASSERT_EQ(Listed(), (Strings{"Before.mp3"}));
	fWindow->Lock();
	void* item = fList->ItemAt(0);
	fWindow->Unlock();

	// A batch renames the file on disk; the walk sees the new name before the window has
	// learnt of the rename.
	fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
	std::string after = folder + "/After.mp3";
	ASSERT_EQ(rename(before.c_str(), after.c_str()), 0);
	Drop({folder});
	BMessage renamed(MSG_ENTRY_RENAMED);
	renamed.AddPointer(kItemField, item);
	entry_ref ref = ref_for(after);
	renamed.AddRef(kRefField, &ref);
	fWindow->PostMessage(&renamed, fAppView);
	fWindow->PostMessage(MSG_SORT_LIST, fAppView);
	fWindow->PostMessage(MSG_WORK_FINISHED, fAppView);
	Settle();

	EXPECT_EQ(Listed(), (Strings{"After.mp3"}));
	// And a walk after the rename adds nothing either.
	Drop({folder});
	EXPECT_EQ(Listed(), (Strings{"After.mp3"}));
}

TEST_F(AddRefsTest, AFileRenamedBackByAnUndoWhileAWalkListsItsFolderIsListedOnce)
{
	std::string folder = make_folder(Path("album"));
	std::string after = make_mp3(folder + "/After.mp3");
	Drop({folder});
	ASSERT_EQ(Listed(), (Strings{"After.mp3"}));

	// The undo gives the file its old name back; the walk sees it before the window has
	// learnt of it.
	fWindow->PostMessage(MSG_WORK_STARTED, fAppView);
	std::string before = folder + "/Before.mp3";
	ASSERT_EQ(rename(after.c_str(), before.c_str()), 0);
	Drop({folder});
	BMessage undone(MSG_UNDO_FINISHED);
	entry_ref from = ref_for(after);
	entry_ref to = ref_for(before);
	undone.AddRef(kFromField, &from);
	undone.AddRef(kRefField, &to);
	undone.AddString(kTextField, "The last batch is undone.");
	fWindow->PostMessage(&undone, fAppView);
	fWindow->PostMessage(MSG_WORK_FINISHED, fAppView);
	Settle();
	BWindow* alert = WaitForWindow("Undo Last Batch");
	if (alert != nullptr && alert->Lock())
		alert->Quit();

	EXPECT_EQ(Listed(), (Strings{"Before.mp3"}));
	Drop({folder});
	EXPECT_EQ(Listed(), (Strings{"Before.mp3"}));
}
