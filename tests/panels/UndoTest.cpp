// Batches of every panel run on real files with their journal, then taken back: every
// byte and every attribute must be as before, and what changed since is left alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <Entry.h>
#include <File.h>
#include <List.h>
#include <OS.h>
#include <Path.h>
#include <View.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "core/AudioAttributes.h"
#include "core/FormatTags.h"
#include "core/AudioFields.h"
#include "panels/TagStores.h"
#include "panels/BatchJournal.h"
#include "panels/EditorWork.h"
#include "panels/JournalFolder.h"
#include "panels/JournalKey.h"
#include "panels/JournalReader.h"
#include "panels/JournalValues.h"
#include "panels/NAWork.h"
#include "panels/TAWork.h"
#include "panels/UndoWork.h"
#include "settings/SettingsFile.h"
#include "shell/EntryRefItem.h"

namespace fs = std::filesystem;

namespace {

// Everything a file holds: its bytes and its extended attributes.
struct FileState
{
	std::string bytes;
	// Maps the full name of each attribute to its raw value, type prefix included where there is
	// one.
	std::map<std::string, std::string> attributes;
	// Two states are equal when the bytes and the whole set of attributes are, so an attribute too
	// many counts as a difference as well.
	bool operator==(const FileState& other) const = default;
};

// Keyed by file name, so a renamed, added or lost file makes two states differ even if the
// contents are the same.
typedef std::map<std::string, FileState> FolderState;

// Takes the files directly in the folder, hidden ones included. The tests compare such states from
// before a batch and after its undo.
FolderState
snapshot(const std::string& folder)
{
	FolderState state;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
		std::string path = entry.path().string();
		FileState file;
		file.bytes = read_file(path);
		char names[4096];
		ssize_t length = llistxattr(path.c_str(), names, sizeof(names));
		// llistxattr fills the buffer with names one after another, each ended by a zero byte, so
		// the step is the name's length plus one. On failure the length is negative and the loop
		// does not run.
		for (ssize_t i = 0; i < length; i += strlen(names + i) + 1) {
			char value[4096];
			ssize_t size = lgetxattr(path.c_str(), names + i, value, sizeof(value));
			// The size is given explicitly because values may hold zero bytes; a failed read
			// stands as an empty value.
			file.attributes[names + i] = std::string(value, size > 0 ? size : 0);
		}
		state[entry.path().filename().string()] = file;
	}
	return state;
}

void
write_file(const std::string& path, const std::string& bytes)
{
	// An existing file is emptied and written in place, so it keeps its node, mode and attributes.
	// The tests that damage a journal rely on that.
	std::ofstream(path, std::ios::binary) << bytes;
}

// Asked again after an undo, it gives the batch before, which is how repeated undo steps back.
std::string
latest_journal()
{
	BPath folder;
	BString path;
	EXPECT_EQ(JournalFolder::GetFolder(&folder), B_OK);
	EXPECT_EQ(JournalFolder::FindLatest(folder.Path(), &path), B_OK);
	return path.String();
}

int
count_journals()
{
	BPath folder;
	JournalFolder::GetFolder(&folder);
	int count = 0;
	// Looks at the last extension alone, so a journal put aside as ".journal.refused" is not
	// counted.
	for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
		count += entry.path().extension() == ".journal" ? 1 : 0;
	return count;
}

// An MP3 by its name: a frame sync, then audio bytes.
std::string
mp3_bytes(int seed)
{
	// Four bytes and 1200 more that depend on the seed, 1204 in all. Seed 1 goes on with 1, 8, 15.
	// Seeds that differ by a multiple of 256 give the same bytes.
	std::string bytes = "\xFF\xFB\x90\x64";
	for (int i = 0; i < 1200; i++)
		bytes.push_back((char)((i * 7 + seed) & 0xFF));
	return bytes;
}

// A fresh folder of files, and the two halves of each test: Run does a batch with its journal on
// the test's thread, Undo takes the newest one back. The fixtures for libraries, kills and journal
// trust build on it.
class UndoTest : public ::testing::Test
{
protected:
	std::string Path(const char* name) const { return fDir.File(name); }

	// Runs a batch over the named files on this thread, journal and all.
	void Run(BatchWork* work, const std::vector<std::string>& names)
	{
		// Keeps the items alive while the batch uses them, as the BList does not own what it
		// points to.
		std::vector<std::unique_ptr<EntryRefItem>> items;
		BList selection;
		for (const std::string& name : names) {
			entry_ref ref;
			EXPECT_EQ(get_ref_for_path(Path(name.c_str()).c_str(), &ref), B_OK);
			items.push_back(std::make_unique<EntryRefItem>(&ref));
			selection.AddItem(items.back().get());
		}
		BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
		work->TakeSelection(&panel, &selection);
		work->Run();
		// The work is deleted here, so a caller passes a new one each time and must not touch it
		// afterwards.
		delete work;
	}

	// Undoes the newest batch; the counts of restored, left alone and missing files.
	std::vector<int32> Undo()
	{
		// The journal is looked up anew on each call; a finished undo retires its journal, so the
		// next call takes the batch before.
		UndoWork undo(latest_journal().c_str());
		undo.Run();
		EXPECT_EQ(undo.Status(), B_OK);
		// LeftAlone adds up several outcomes: a file changed since the batch and one whose old
		// name is taken both land in the second number.
		return {undo.Count(UndoWork::kRestored), undo.LeftAlone(), undo.Count(UndoWork::kMissing)};
	}

	// A batch as an earlier version journalled it: the file's own tag fields under these
	// names, then the file's artist changed.
	void OlderBatchSetsArtist(const std::string& path, std::vector<std::string> fields,
	                          const std::string& artist)
	{
		// Drives BatchJournal by hand in the order a batch needs: begin, note the values before,
		// flush, change the file, note the values after, end.
		BatchJournal journal;
		BString error;
		ASSERT_EQ(journal.Begin("Older batch", 1, &error), B_OK) << error.String();
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		BFile file(path.c_str(), B_READ_WRITE);
		int32 index = journal.AddFile(ref, &file);
		// The names are given by the caller, which lets a test write a journal that names the tag
		// fields differently from what a batch writes today.
		for (const std::string& name : fields)
			journal.AddField(index, name.c_str());
		// The old values have to be in the journal before the file changes, or a crash in between
		// would lose them.
		ASSERT_EQ(journal.Flush(), B_OK);
		FormatTags* tags = new FormatTags(path.c_str());
		ASSERT_EQ(AudioFields::SetAndWrite(tags, AudioFields::kArtist, artist.c_str()), B_OK);
		ASSERT_EQ(TagStores::DeleteTagStore(tags), B_OK);
		journal.RecordAfter(index);
		// Takes the index one past the last file of the group, 1 for the single file here.
		journal.EndGroup(index + 1);
		ASSERT_EQ(journal.End(), B_OK);
	}

	// A small music folder: an MP3 with a tag and attributes, one without either, and an
	// Ogg file with attributes.
	void MakeFolder()
	{
		// The tag and the attributes disagree on purpose, "Old Artist" against "Attribute Artist"
		// and 1999 against 1987, so an undo that mixed up the two stores would show.
		write_file(Path("Band - Song.mp3"),
		           mp3_bytes(1) + id3v1_tag("Old Title", "Old Artist", "Old Album", "1999",
		                                    "Old comment", 4, 17));
		write_string_attribute(Path("Band - Song.mp3"), "Audio:Artist", "Attribute Artist");
		write_int32_attribute(Path("Band - Song.mp3"), "Audio:Year", 1987);
		write_file(Path("Other - Thing.mp3"), mp3_bytes(2));
		// Starts with the marker of an Ogg page, but the rest is filler and not a stream.
		write_file(Path("Quiet - Piece.ogg"), "OggS" + std::string(900, 'o'));
		write_string_attribute(Path("Quiet - Piece.ogg"), "Audio:Title", "Ogg Title");
	}

	// The order in which Run hands the files to a batch.
	const std::vector<std::string> kFiles = {"Band - Song.mp3", "Other - Thing.mp3",
	                                         "Quiet - Piece.ogg"};
	TempDir fDir;
};

EditorWork*
editor_work(bool attributes, bool tags)
{
	EditorWork* work = new EditorWork;
	work->SetStores(attributes, tags);
	// In field order; NULL leaves a field unchosen, here album and comment. Each chosen text
	// differs from what MakeFolder writes, so the batch has something to change.
	const char* texts[] = {"New Artist", NULL, "New Title", "2024", NULL, "9", "Jazz"};
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		work->SetText(field, texts[field]);
		work->SetChosen(field, texts[field] != NULL);
	}
	return work;
}

// Chooses all seven fields, so the direction is the one thing that differs between callers.
TAWork*
ta_work(TAWork::direction way)
{
	TAWork* work = new TAWork(way);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		work->SetChosen(field, true);
	return work;
}

} // namespace

TEST_F(UndoTest, EveryPanelsBatchComesBackWhole)
{
	struct Case
	{
		const char* name;
		// Makes a new work for each run, since Run deletes the one it gets.
		std::function<BatchWork*()> make;
	} cases[] = {
	    {"The Editor, attributes and tags", [] { return editor_work(true, true); }},
	    {"The Editor, tags", [] { return editor_work(false, true); }},
	    {"Attributes -> Tags", [] { return ta_work(TAWork::kAttributesToTags); }},
	    {"Tags -> Attributes", [] { return ta_work(TAWork::kTagsToAttributes); }},
	    {"Name -> Attributes", [] { return new NAWork(NAWork::kNameToAttributes, "/a - /t.mp3"); }},
	    {"Attributes -> Name",
	     [] { return new NAWork(NAWork::kAttributesToName, "/a - /y - /t.mp3"); }},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		// Each case starts from the same three files, whatever the case before left behind.
		fs::remove_all(fDir.Path());
		fs::create_directory(fDir.Path());
		MakeFolder();
		FolderState before = snapshot(fDir.Path());
		std::map<std::string, std::string> tagsBefore = mutagen_tags(Path("Band - Song.mp3"));
		// Makes sure that the external reader sees the tag at all; otherwise two failed readings
		// could compare as equal below.
		ASSERT_EQ(tagsBefore["artist"], "Old Artist");

		Run(test.make(), kFiles);
		// Without a change, an undo that does nothing would pass.
		ASSERT_NE(snapshot(fDir.Path()), before) << "the batch changed nothing";
		std::vector<int32> counts = Undo();

		EXPECT_EQ(snapshot(fDir.Path()), before);
		EXPECT_EQ(mutagen_tags(Path("Band - Song.mp3")), tagsBefore);
		// The number restored is left open because the batches differ in it: Tags -> Attributes,
		// for one, finds a tag in just one of the three files.
		EXPECT_EQ(counts[1] + counts[2], 0);
	}
}

// One file gets a newer attribute, one is deleted and one stays as the batch left it, so each of
// the three counts must come to 1.
TEST_F(UndoTest, AFileChangedOrGoneSinceTheBatchIsLeftAloneAndCounted)
{
	MakeFolder();
	FolderState before = snapshot(fDir.Path());
	Run(editor_work(true, true), kFiles);

	write_string_attribute(Path("Band - Song.mp3"), "Audio:Artist", "Changed Since");
	unlink(Path("Quiet - Piece.ogg").c_str());
	FolderState changed = snapshot(fDir.Path());

	EXPECT_EQ(Undo(), (std::vector<int32>{1, 1, 1}));
	FolderState after = snapshot(fDir.Path());
	// The whole file is compared: one newer attribute keeps the undo away from its tag and its
	// other attributes too.
	EXPECT_EQ(after["Band - Song.mp3"], changed["Band - Song.mp3"]);
	EXPECT_EQ(after["Other - Thing.mp3"], before["Other - Thing.mp3"]);
	// A missing file is counted, not made again from the journal.
	EXPECT_EQ(after.count("Quiet - Piece.ogg"), 0u);
}

TEST_F(UndoTest, ARenameUndoneBesideANewFileOfTheOldNameReplacesNothing)
{
	write_file(Path("old.mp3"), mp3_bytes(3));
	write_string_attribute(Path("old.mp3"), "Audio:Artist", "Artist");
	// The pattern turns old.mp3 into Artist.mp3. The test then puts another file at the old name,
	// which a careless rename back would replace.
	Run(new NAWork(NAWork::kAttributesToName, "/a.mp3"), {"old.mp3"});
	ASSERT_TRUE(fs::exists(Path("Artist.mp3")));
	write_file(Path("old.mp3"), "a new file of the old name");

	// Counted as left alone, not as missing: the renamed file is there, but its old name is taken.
	EXPECT_EQ(Undo(), (std::vector<int32>{0, 1, 0}));
	EXPECT_EQ(read_file(Path("old.mp3")), "a new file of the old name");
	EXPECT_EQ(read_file(Path("Artist.mp3")), mp3_bytes(3));
}

// Each file takes the name the one before it gave up, so the undo must free each name before
// handing it back, however many files it restores at once.
TEST_F(UndoTest, RenamesIntoNamesFreedByTheSameBatchAllComeBack)
{
	// Hides the fixture's list of the same name for this test.
	const int kFiles = 40;
	std::vector<std::string> names;
	// Runs downwards so that each target is free in time: 40.mp3 becomes 41.mp3, then 39.mp3
	// becomes 40.mp3, and so on. The undo has to go the other way, from 2.mp3 back to 1.mp3 up to
	// 41.mp3 back to 40.mp3.
	for (int i = kFiles; i >= 1; i--) {
		std::string name = std::to_string(i) + ".mp3";
		write_file(Path(name.c_str()), mp3_bytes(i));
		write_string_attribute(Path(name.c_str()), "Audio:Artist", std::to_string(i + 1).c_str());
		names.push_back(name);
	}
	Run(new NAWork(NAWork::kAttributesToName, "/a.mp3"), names);
	ASSERT_FALSE(fs::exists(Path("1.mp3")));
	// The contents tell the files apart: 41.mp3 must hold the bytes made from seed 40.
	ASSERT_EQ(read_file(Path("41.mp3")), mp3_bytes(kFiles));

	EXPECT_EQ(Undo(), (std::vector<int32>{kFiles, 0, 0}));
	for (int i = 1; i <= kFiles; i++)
		EXPECT_EQ(read_file(Path((std::to_string(i) + ".mp3").c_str())), mp3_bytes(i)) << i;
	EXPECT_FALSE(fs::exists(Path("41.mp3")));
}

TEST_F(UndoTest, RepeatedUndoStepsBackThroughTheLastTenBatches)
{
	write_file(Path("song.mp3"), mp3_bytes(4));
	// Eleven batches; the first one's journal is dropped to keep ten.
	for (int batch = 1; batch <= 11; batch++) {
		// Each batch writes an artist of its own to both stores, so the name that is read back
		// tells how far the undo has come.
		EditorWork* work = new EditorWork;
		work->SetStores(true, true);
		work->SetText(AudioFields::kArtist, ("Artist " + std::to_string(batch)).c_str());
		work->SetChosen(AudioFields::kArtist, true);
		Run(work, {"song.mp3"});
	}
	EXPECT_EQ(count_journals(), JournalFolder::kMaxJournals);

	// Before the undo of batch 11 the artist is "Artist 11", after it "Artist 10". Batch 2 is the
	// oldest one still journalled, so the loop ends at "Artist 1".
	for (int batch = 11; batch >= 2; batch--) {
		ASSERT_EQ(getfattr_text(Path("song.mp3"), "Audio:Artist"),
		          "Artist " + std::to_string(batch));
		EXPECT_EQ(Undo(), (std::vector<int32>{1, 0, 0}));
	}
	EXPECT_EQ(getfattr_text(Path("song.mp3"), "Audio:Artist"), "Artist 1");
	EXPECT_EQ(mutagen_tags(Path("song.mp3"))["artist"], "Artist 1");
	// Batch 1 can no longer be undone, and its values stay in the file.
	EXPECT_FALSE(JournalFolder::HasJournal());
}

// Without format tags an Ogg file gets no tag, so the batch finds nothing to do. An empty journal
// would make the next undo look like a success that restored nothing.
TEST_F(UndoTest, ABatchThatChangesNothingLeavesNoJournal)
{
	write_file(Path("notes.ogg"), "OggS");
	Run(ta_work(TAWork::kAttributesToTags), {"notes.ogg"});
	EXPECT_FALSE(JournalFolder::HasJournal());
}

TEST_F(UndoTest, DamagedOrForeignJournalsAreRefusedAndNothingIsTouched)
{
	write_file(Path("song.mp3"), mp3_bytes(5));
	Run(editor_work(true, true), {"song.mp3"});
	std::string journal = latest_journal();
	// The intact bytes, from which each damaged journal below is made.
	const std::string sound = read_file(journal);
	FolderState changed = snapshot(fDir.Path());

	std::string flipped = sound;
	// Flips a single bit in the middle, enough to break the signature of the record it falls in.
	flipped[sound.size() / 2] ^= 0x40;
	std::string newer = sound;
	// Byte 8 follows the eight letters at the start of the journal and holds the number of its
	// format.
	newer[8] = 3;
	// Earlier versions signed nothing: their journals are not taken on trust.
	std::string older = sound;
	older[8] = 1;
	struct Case
	{
		const char* name;
		std::string bytes;
		// A part of the error text, so that each journal must be refused for its own reason and
		// not for just any.
		const char* says;
	} cases[] = {
	    {"foreign", "#!/bin/sh\nrm -rf ~\n", "not a batch journal"},
	    {"empty", "", "not a batch journal"},
	    {"another version", newer, "format 3"},
	    {"an earlier version's", older, "earlier version"},
	    {"a byte changed", flipped, "damaged"},
	    {"bytes cut out of its middle",
	     sound.substr(0, sound.size() / 2) + sound.substr(sound.size() / 2 + 5), "damaged"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		// Written under the same name, so the bytes change while the file's owner and mode stay
		// good.
		write_file(journal, test.bytes);
		JournalReader loaded;
		BString error;
		EXPECT_NE(loaded.Load(journal.c_str(), &error), B_OK);
		EXPECT_NE(std::string(error.String()).find(test.says), std::string::npos) << error.String();

		// Load alone has refused the journal above; here the whole undo must refuse it too and
		// leave the music files as they are.
		UndoWork undo(journal.c_str());
		undo.Run();
		EXPECT_NE(undo.Status(), B_OK);
		EXPECT_EQ(snapshot(fDir.Path()), changed);
		// Put aside, so that the next undo steps back past it.
		EXPECT_FALSE(fs::exists(journal));
		EXPECT_TRUE(fs::exists(journal + ".refused"));
		// Clears the way for the next case, which writes a journal of the same name and expects it
		// to be put aside again.
		fs::remove(journal + ".refused");
	}
}

// Each record is signed with the user's key, HMAC-SHA-256 over the signature before and
// the body, the first over the header: what another program computes from the key file.
TEST_F(UndoTest, EveryRecordIsSignedInAChainWithTheUsersKey)
{
	MakeFolder();
	Run(editor_work(true, true), kFiles);
	BPath state;
	ASSERT_EQ(JournalFolder::GetStateFolder(&state), B_OK);
	std::string key = state.Path() + std::string("/journal.key");
	struct stat st;
	ASSERT_EQ(stat(key.c_str(), &st), 0);
	// The key must be readable by its owner alone, or others could sign journals of their own.
	EXPECT_EQ(st.st_mode & 0777, 0600u);
	// A 28-byte header comes first, then records of a 4-byte little-endian size, a 16-byte
	// signature and the body. The signature is the first half of the 32-byte digest. A record that
	// fails does not move the chain on, so the next one is still checked against the last good
	// signature.
	const char* script = "import hashlib, hmac, struct, sys\n"
	                     "key = open(sys.argv[1], 'rb').read()\n"
	                     "data = open(sys.argv[2], 'rb').read()\n"
	                     "sign = lambda m: hmac.new(key, m, hashlib.sha256).digest()[:16]\n"
	                     "last, at, good, bad = sign(data[:28]), 28, 0, 0\n"
	                     "while at < len(data):\n"
	                     "    size, = struct.unpack_from('<I', data, at)\n"
	                     "    mac, body = data[at + 4:at + 20], data[at + 20:at + 20 + size]\n"
	                     "    if sign(last + body) == mac: good, last = good + 1, mac\n"
	                     "    else: bad += 1\n"
	                     "    at += 20 + size\n"
	                     "print(good, bad)\n";
	int status = -1;
	// Python computes the signatures on its own, so a mistake made alike in writing and reading
	// the journal cannot hide. For three files it must count 2 + 2 * 3 = 8 good records and no bad
	// one.
	std::string counts = run_command("python3 -c " + shell_quoted(script) + " " +
	                                     shell_quoted(key) + " " + shell_quoted(latest_journal()),
	                                 &status);
	ASSERT_EQ(status, 0);
	// The batch's name, a record before and after for each file, and the end.
	EXPECT_EQ(counts, std::to_string(2 + 2 * kFiles.size()) + " 0\n");
}

TEST_F(UndoTest, AJournalCutShortByACrashEndsAtItsLastWholeRecord)
{
	write_file(Path("a.mp3"), mp3_bytes(6));
	write_file(Path("b.mp3"), mp3_bytes(7));
	std::string path;
	{
		// The block ends the journal object without End, so the file has its records but no end
		// record, as after a kill.
		BatchJournal journal;
		BString error;
		ASSERT_EQ(journal.Begin("TheEditor", 2, &error), B_OK) << error.String();
		for (const char* name : {"a.mp3", "b.mp3"}) {
			entry_ref ref;
			ASSERT_EQ(get_ref_for_path(Path(name).c_str(), &ref), B_OK);
			journal.AddAttribute(journal.AddFile(ref, new BFile(&ref, B_READ_ONLY)),
			                     "Audio:Artist");
		}
		// Brings both files' records to disk; what is read back below is what a crash would leave.
		ASSERT_EQ(journal.Flush(), B_OK);
		path = journal.Path();
		// Never ended: the program was killed.
	}
	std::string whole = read_file(path);
	// The cuts of 1, 9 and 30 bytes fall into the record of b.mp3, the last one. A partial record
	// is dropped and a.mp3 stays usable; with nothing cut, both files are there.
	for (size_t cut : {(size_t)0, (size_t)1, (size_t)9, (size_t)30}) {
		write_file(path, whole.substr(0, whole.size() - cut));
		JournalReader loaded;
		BString error;
		ASSERT_EQ(loaded.Load(path.c_str(), &error), B_OK) << cut << ": " << error.String();
		EXPECT_FALSE(loaded.IsFinished());
		EXPECT_EQ(loaded.CountFiles(), cut == 0 ? 2 : 1) << cut;
		EXPECT_EQ(loaded.FileAt(0).leaf, "a.mp3");
		// RecordAfter was never called, so the journal cannot say whether the batch got to change
		// the file.
		EXPECT_FALSE(loaded.FileAt(0).afterKnown);
	}
}

// The files of the batch that the crash test's helper process runs.
static const char* kCrashFolderVariable = "QUORVANE_CRASH_FOLDER";
static const int kCrashFiles = 5000;

// Not a test of its own: the process that the crash test kills half-way.
TEST(UndoCrashHelper, DISABLED_RunsAnEditorBatch)
{
	// The folder comes through the environment because the helper is started by exec and shares no
	// memory with the test. The DISABLED_ prefix keeps it out of a normal run.
	const char* folder = getenv(kCrashFolderVariable);
	// The test's home is the killing test's, so the journal goes where it looks.
	ASSERT_NE(folder, nullptr);
	// Built by hand rather than with the fixture, whose folder would be a new one and not that of
	// the killing test.
	std::vector<std::unique_ptr<EntryRefItem>> items;
	BList selection;
	for (int i = 0; i < kCrashFiles; i++) {
		entry_ref ref;
		std::string path = std::string(folder) + "/" + std::to_string(i) + ".mp3";
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		items.push_back(std::make_unique<EntryRefItem>(&ref));
		selection.AddItem(items.back().get());
	}
	EditorWork* work = editor_work(true, true);
	BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
	work->TakeSelection(&panel, &selection);
	work->Run();
	delete work;
}

static ino_t
node_of(const std::string& path)
{
	// Gives 0 for a missing file. A file that was replaced by a copy shows as a new number under
	// the same name, while one written in place keeps its number.
	struct stat st;
	return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Read directly: the test polls while the batch runs.
static bool
has_new_artist(const std::string& path)
{
	char value[64];
	ssize_t size = lgetxattr(path.c_str(), "user.haiku.Audio:Artist", value, sizeof(value));
	// The text begins after the first four bytes of the value. The size test comes first, so a
	// failed or short read is a plain no.
	return size > 4 && std::string(value + 4, size - 4).find("New Artist") == 0;
}

TEST_F(UndoTest, KilledHalfWayThroughFiveThousandFilesEveryFileComesBack)
{
	// Odd files get a tag and every third one an artist attribute, so all four mixes occur: 0 has
	// the attribute alone, 1 the tag alone, 2 neither and 3 both.
	for (int i = 0; i < kCrashFiles; i++) {
		std::string path = Path((std::to_string(i) + ".mp3").c_str());
		write_file(path, i % 2 == 0 ? mp3_bytes(i)
		                            : mp3_bytes(i) + id3v1_tag("T", "A", "B", "2000", "C", 1, 3));
		if (i % 3 == 0)
			write_string_attribute(path, "Audio:Artist", "Before");
	}
	FolderState before = snapshot(fDir.Path());

	// The batch needs a process of its own, as SIGKILL cannot be survived. The child starts this
	// same test program again instead of running on in a forked copy.
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		setenv(kCrashFolderVariable, fDir.Path(), 1);
		execl("/proc/self/exe", "helper", "--gtest_also_run_disabled_tests",
		      "--gtest_filter=UndoCrashHelper.DISABLED_RunsAnEditorBatch", (char*)NULL);
		// Reached only if exec fails. _exit leaves without running the parent's cleanup in the
		// child, and the exit status then fails the check for a signal below.
		_exit(127);
	}
	// Killed once some files are written and before the last one is.
	std::string last = Path((std::to_string(kCrashFiles - 1) + ".mp3").c_str());
	int written = 0;
	bigtime_t end = system_time() + 60000000;
	while (system_time() < end) {
		written = 0;
		// Looks at every 50th file, 100 in all. With the files written in order, ten hits mean
		// that the batch has got to about file 450 of 5000.
		for (int i = 0; i < kCrashFiles; i += 50) {
			std::string path = Path((std::to_string(i) + ".mp3").c_str());
			written += has_new_artist(path) ? 1 : 0;
		}
		if (written >= 10)
			break;
		snooze(2000);
	}
	kill(child, SIGKILL);
	int status = 0;
	// Collects the child and its status, which tells a kill from a batch that was quicker than the
	// polling.
	waitpid(child, &status, 0);
	ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended before it was killed";
	ASSERT_GE(written, 10);
	// The last file is still unwritten, so the kill really fell inside the batch.
	ASSERT_FALSE(has_new_artist(last));

	JournalReader journal;
	BString error;
	ASSERT_EQ(journal.Load(latest_journal().c_str(), &error), B_OK) << error.String();
	// No end record was written, yet the journal has to load and be undone.
	EXPECT_FALSE(journal.IsFinished());
	std::vector<int32> counts = Undo();
	// A file caught between its journal record and its change must count neither as changed since
	// nor as missing.
	EXPECT_EQ(counts[1] + counts[2], 0);
	FolderState after = snapshot(fDir.Path());
	// Goes by the names from before, so a lost file fails as well: looking it up gives an empty
	// state.
	for (const auto& [name, state] : before)
		ASSERT_EQ(after[name], state) << name;
}

// With format tags the fields of each file's own tags are journalled by name and come back
// exactly where the batch wrote them in place.
TEST_F(UndoTest, WithFormatTagsEachFilesOwnTagsComeBack)
{
	const EncodedFormat formats[] = {EncodedFormat::kMp3, EncodedFormat::kOgg, EncodedFormat::kFlac,
	                                 EncodedFormat::kM4a};
	std::vector<std::string> names;
	for (EncodedFormat format : formats) {
		std::string name = std::string("song.") + extension_of(format);
		write_file(Path(name.c_str()), encoded_audio(format));
		FormatTags tags(Path(name.c_str()).c_str());
		tags.SetArtist("Old Artist");
		tags.WriteArtist();
		tags.SetYear("1999");
		tags.WriteYear();
		ASSERT_EQ(tags.Commit(), B_OK) << name;
		names.push_back(name);
	}
	// Taken after the old tags are written, as this is the state the undo must bring back.
	FolderState before = snapshot(fDir.Path());

	EditorWork* work = new EditorWork;
	// Attributes off, tags on: a difference found later comes from the tags alone.
	work->SetStores(false, true);
	// Set on the work itself, so the batch does not go through the preferences window.
	work->SetFormatTags(true);
	work->SetText(AudioFields::kArtist, "New Artist");
	work->SetChosen(AudioFields::kArtist, true);
	work->SetText(AudioFields::kYear, "2024");
	work->SetChosen(AudioFields::kYear, true);
	Run(work, names);
	// Read by an outside program before the undo, which proves that the batch reached each format.
	for (const std::string& name : names)
		ASSERT_EQ(mutagen_format_tags(Path(name.c_str()))["artist"], "New Artist") << name;

	std::vector<int32> counts = Undo();
	EXPECT_EQ(counts[0], (int32)names.size());
	EXPECT_EQ(snapshot(fDir.Path()), before);
	for (const std::string& name : names) {
		FormatTagValues read = mutagen_format_tags(Path(name.c_str()));
		EXPECT_EQ(read["artist"], "Old Artist") << name;
		EXPECT_EQ(read["date"], "1999") << name;
	}
}

// A tag the batch created, or fields it added, go again: an MP3 with an ID3v1 tag alone, an
// ID3v2 tag alone, both or none, and Vorbis comments that lacked the fields written; a track
// total and a full date come back as they were.
TEST_F(UndoTest, WithFormatTagsWhatTheBatchAddedToAFilesTagsGoesAgain)
{
	std::string mp3 = encoded_audio(EncodedFormat::kMp3);
	// The album and the comment are empty and genre 255 is none of ID3v1's genres, so the batch
	// adds values here as well as changing some.
	std::string v1 = id3v1_tag("Old Title", "Old Artist", "", "1999", "", 3, 255);
	write_file(Path("v1.mp3"), mp3 + v1);
	write_file(Path("v2.mp3"), mp3);
	mutagen_write_format_tags(Path("v2.mp3"), {{"title", "Old"}, {"date", "1997-05-01"}});
	write_file(Path("both.mp3"), mp3 + v1);
	mutagen_write_format_tags(Path("both.mp3"), {{"title", "Old Title"}, {"track", "3/12"}});
	write_file(Path("none.mp3"), mp3);
	write_file(Path("song.ogg"), encoded_audio(EncodedFormat::kOgg));
	mutagen_write_format_tags(Path("song.ogg"), {{"title", "Old"}});
	write_file(Path("song.opus"), encoded_audio(EncodedFormat::kOpus));
	mutagen_write_format_tags(Path("song.opus"), {{"title", "Old"}});
	write_file(Path("song.flac"), encoded_audio(EncodedFormat::kFlac));
	mutagen_write_format_tags(Path("song.flac"), {{"title", "Old"}});
	// A tag too long to be kept whole in the journal comes back field by field.
	write_file(Path("long.mp3"), mp3);
	{
		// The block closes the file's tags before the batch opens it. 300 * 1024 bytes of comment
		// make the tag too large for the journal to keep whole.
		FormatTags tags(Path("long.mp3").c_str());
		tags.SetComment(std::string(300 * 1024, 'c').c_str());
		tags.WriteComment();
		ASSERT_EQ(tags.Commit(), B_OK);
	}
	std::vector<std::string> names = {"v1.mp3",   "v2.mp3",   "both.mp3",  "none.mp3",
	                                  "long.mp3", "song.ogg", "song.opus", "song.flac"};
	// Kept besides the snapshot because long.mp3 is compared by its values, not by its bytes.
	std::map<std::string, FormatTagValues> tagsBefore;
	for (const std::string& name : names)
		tagsBefore[name] = mutagen_format_tags(Path(name.c_str()));
	FolderState before = snapshot(fDir.Path());

	EditorWork* work = new EditorWork;
	work->SetStores(false, true);
	work->SetFormatTags(true);
	// None of the files has an album before, so this field is an addition in each of them, and the
	// check for "New" below shows that it was written.
	const std::pair<int32, const char*> texts[] = {
	    {AudioFields::kArtist, "New"}, {AudioFields::kAlbum, "New"}, {AudioFields::kGenre, "Jazz"}};
	for (const auto& [field, text] : texts) {
		work->SetText(field, text);
		work->SetChosen(field, true);
	}
	Run(work, names);
	for (const std::string& name : names)
		ASSERT_EQ(mutagen_format_tags(Path(name.c_str()))["album"], "New") << name;

	std::vector<int32> counts = Undo();
	EXPECT_EQ(counts[0], (int32)names.size());
	FolderState after = snapshot(fDir.Path());
	for (const std::string& name : names)
		EXPECT_EQ(mutagen_format_tags(Path(name.c_str())), tagsBefore[name]) << name;
	// long.mp3 is missing from this list: coming back field by field gives it the same values, but
	// not necessarily the same bytes.
	for (const char* name :
	     {"v1.mp3", "v2.mp3", "both.mp3", "none.mp3", "song.ogg", "song.opus", "song.flac"})
		EXPECT_TRUE(after[name] == before[name]) << name << " differs in its bytes or attributes";
}

// Journals written before name the fields of a file's own tag by their labels; their undo
// still puts those values back.
TEST_F(UndoTest, AJournalNamingTagFieldsByTheirLabelsIsStillUndone)
{
	std::string path = Path("song.ogg");
	write_file(path, encoded_audio(EncodedFormat::kOgg));
	mutagen_write_format_tags(path, {{"artist", "Old Artist"}});
	// The label takes the place of the field name a batch would use for a file's own tag.
	OlderBatchSetsArtist(path, {AudioFields::Label(AudioFields::kArtist)}, "New Artist");
	// An ASSERT inside the helper ends the helper only, so the test has to stop itself here.
	ASSERT_FALSE(HasFatalFailure());
	ASSERT_EQ(mutagen_format_tags(path)["artist"], "New Artist");

	EXPECT_EQ(Undo(), (std::vector<int32>{1, 0, 0}));
	EXPECT_EQ(mutagen_format_tags(path)["artist"], "Old Artist");
}

TEST_F(UndoTest, TagsOfOtherFormatsThatOutgrewTheirRoomComeBackWithTheAttributes)
{
	const EncodedFormat formats[] = {EncodedFormat::kOgg, EncodedFormat::kFlac,
	                                 EncodedFormat::kMp3};
	std::vector<std::string> names;
	std::map<std::string, FormatTagValues> before;
	for (EncodedFormat format : formats) {
		std::string name = std::string("song.") + extension_of(format);
		write_file(Path(name.c_str()), encoded_audio(format));
		// No room to grow in, so that every file's tag needs a new file.
		mutagen_write_format_tags(Path(name.c_str()),
		                          {{"artist", "Old Artist"}, {"title", "Old"}, {"padding", "0"}});
		write_string_attribute(Path(name.c_str()), "Audio:Artist", "Attribute Artist");
		before[name] = mutagen_format_tags(Path(name.c_str()));
		// Guards the later comparison, which would mean nothing if the tag could not be read.
		ASSERT_EQ(before[name]["artist"], "Old Artist") << name;
		names.push_back(name);
	}
	// A tag that needs a new file puts the attributes at risk too, because they belong to the old
	// file and have to be carried over.
	std::map<std::string, std::string> attributesBefore;
	for (const std::string& name : names)
		attributesBefore[name] = getfattr_text(Path(name.c_str()), "Audio:Artist");

	EditorWork* work = editor_work(true, true);
	work->SetFormatTags(true);
	// 250 bytes of comment, in tags that were written without padding, force the new file.
	work->SetText(AudioFields::kComment, std::string(250, 'c').c_str());
	work->SetChosen(AudioFields::kComment, true);
	// The node number is taken just before the batch. A different one afterwards proves that the
	// Ogg file was replaced and not written in place.
	ino_t oggNode = node_of(Path("song.ogg"));
	Run(work, names);
	ASSERT_NE(node_of(Path("song.ogg")), oggNode) << "the tag fitted in place";
	for (const std::string& name : names)
		ASSERT_EQ(mutagen_format_tags(Path(name.c_str()))["artist"], "New Artist") << name;

	EXPECT_EQ(Undo(), (std::vector<int32>{3, 0, 0}));
	for (size_t i = 0; i < names.size(); i++) {
		const std::string& name = names[i];
		// Compared by values and not by bytes, as the padding may differ after the file was made
		// anew.
		EXPECT_EQ(mutagen_format_tags(Path(name.c_str())), before[name]) << name;
		EXPECT_EQ(getfattr_text(Path(name.c_str()), "Audio:Artist"), attributesBefore[name]);
		// Checks the audio as well, since moving a tag could damage the stream behind it.
		EXPECT_TRUE(stream_is_sound(formats[i], Path(name.c_str()))) << name;
	}
}

// The Ogg pages up to the first that ends an audio packet.
int
ogg_header_page_count(const std::string& bytes)
{
	int count = 0;
	// An Ogg page has a fixed header of 27 bytes; a shorter rest ends the count. The count goes up
	// only for pages that pass the checks below, so the first audio page is not included.
	for (size_t at = 0; at + 27 <= bytes.size(); count++) {
		// The granule position at byte 6 is zero on header pages, and all ones on a page where no
		// packet ends. Any other value belongs to audio.
		std::string granule = bytes.substr(at + 6, 8);
		if (bytes.compare(at, 4, "OggS") != 0 ||
		    (granule != std::string(8, '\0') && granule != std::string(8, '\xFF')))
			break;
		// Without the cast, a byte above 127 could be negative where char is signed, and the step
		// to the next page would be wrong.
		size_t segments = (uint8)bytes[at + 26];
		size_t body = 0;
		for (size_t i = 0; i < segments; i++)
			body += (uint8)bytes[at + 27 + i];
		// Two segments of 255 and 10 bytes, for example, give 27 + 2 + 265 = 294 bytes to the next
		// page.
		at += 27 + segments + body;
	}
	return count;
}

// Tags whose change moved the audio: an M4A's movie before the media data and after it, and
// Ogg headers that lost pages or gained one, after which every audio page was numbered anew.
TEST_F(UndoTest, WithFormatTagsTagsThatMovedTheAudioComeBackToTheByte)
{
	const EncodedFormat formats[] = {EncodedFormat::kM4aMovieFirst, EncodedFormat::kM4a,
	                                 EncodedFormat::kOgg, EncodedFormat::kOpus,
	                                 EncodedFormat::kOgg};
	// Runs parallel to the formats above: the same index gives a file's name and its format.
	const char* const names[] = {"first.m4a", "last.m4a", "long.ogg", "long.opus", "full.ogg"};
	std::map<std::string, FormatTagValues> tagsBefore;
	std::map<std::string, int> pagesBefore;
	for (size_t i = 0; i < std::size(formats); i++) {
		std::string path = Path(names[i]);
		write_file(path, encoded_audio(formats[i]));
		// The M4A files' tag is as ffmpeg made it, with no room to grow. The long comment of
		// the "long" files is in many small pages, as mutagen makes them; the album of the
		// "full" one leaves its last header page too little room for the batch's fields, its
		// second write filling the room the first left in the packet.
		std::string name = names[i];
		if (name.starts_with("long."))
			mutagen_write_format_tags(path, {{"comment", std::string(20000, 'o')}});
		// Applies to full.ogg alone. The second album is 64750 - 63726 = 1024 bytes longer than
		// the first, so it uses up room that the first commit left.
		for (size_t length : {63726, 64750}) {
			if (name != "full.ogg")
				break;
			FormatTags tags(path.c_str());
			tags.SetAlbum(std::string(length, 'a').c_str());
			tags.WriteAlbum();
			ASSERT_EQ(tags.Commit(), B_OK);
		}
		write_string_attribute(path, "Audio:Artist", "Attribute Artist");
		tagsBefore[name] = mutagen_format_tags(path);
		// The number of header pages before the batch, to prove below that the batch really
		// changed it.
		pagesBefore[name] = ogg_header_page_count(read_file(path));
	}
	FolderState before = snapshot(fDir.Path());

	EditorWork* work = editor_work(false, true);
	work->SetFormatTags(true);
	// Replaces two of the texts that editor_work sets and adds the comment, which it leaves
	// unchosen. Three times 255 bytes is more than the M4A files and full.ogg have room for.
	for (int32 field : {AudioFields::kArtist, AudioFields::kTitle, AudioFields::kComment}) {
		work->SetText(field, std::string(255, 'n').c_str());
		work->SetChosen(field, true);
	}
	Run(work, std::vector<std::string>(std::begin(names), std::end(names)));
	for (const char* name : names) {
		// A change in size shows that the tag was not just rewritten within its old room.
		ASSERT_NE(read_file(Path(name)).size(), before[name].bytes.size()) << name;
		ASSERT_EQ(mutagen_format_tags(Path(name))["artist"], std::string(255, 'n')) << name;
	}
	// The short new comment replaces one of 20000 bytes, so pages fall away; full.ogg, checked
	// after this loop, has to gain a page instead.
	for (const char* name : {"long.ogg", "long.opus"})
		ASSERT_LT(ogg_header_page_count(read_file(Path(name))), pagesBefore[name]) << name;
	ASSERT_GT(ogg_header_page_count(read_file(Path("full.ogg"))), pagesBefore["full.ogg"]);

	EXPECT_EQ(Undo(), (std::vector<int32>{5, 0, 0}));
	FolderState after = snapshot(fDir.Path());
	for (size_t i = 0; i < std::size(formats); i++) {
		// Bytes and attributes together: the page numbers and offsets that the batch changed must
		// be back to the last byte as well.
		EXPECT_TRUE(after[names[i]] == before[names[i]]) << names[i] << " differs";
		EXPECT_EQ(mutagen_format_tags(Path(names[i])), tagsBefore[names[i]]) << names[i];
		EXPECT_TRUE(stream_is_sound(formats[i], Path(names[i]))) << names[i];
	}
}

// Layouts whose bytes cannot simply go back come back by their values, sound: an Ogg file
// of two chained streams, and a fragmented M4A.
TEST_F(UndoTest, WithFormatTagsOtherLayoutsComeBackByTheirValues)
{
	// Joining two complete files end to end gives a valid Ogg file with one stream after the
	// other.
	write_file(Path("chained.ogg"),
	           encoded_audio(EncodedFormat::kOgg) + encoded_audio(EncodedFormat::kOpus));
	mutagen_write_format_tags(Path("chained.ogg"), {{"comment", std::string(20000, 'o')}});
	write_file(Path("plain.m4a"), encoded_audio(EncodedFormat::kM4a));
	// Copies the audio without encoding it again, but splits it into fragments behind an empty
	// movie.
	ASSERT_TRUE(run_quietly("ffmpeg -loglevel error -i " + shell_quoted(Path("plain.m4a")) +
	                        " -c copy -movflags frag_keyframe+empty_moov " +
	                        shell_quoted(Path("fragments.m4a"))));
	// Removed so that the folder holds just the two files under test.
	fs::remove(Path("plain.m4a"));
	const std::pair<const char*, EncodedFormat> files[] = {{"chained.ogg", EncodedFormat::kOgg},
	                                                       {"fragments.m4a", EncodedFormat::kM4a}};
	std::map<std::string, FormatTagValues> tagsBefore;
	for (const auto& [name, format] : files)
		tagsBefore[name] = mutagen_format_tags(Path(name));

	EditorWork* work = editor_work(false, true);
	work->SetFormatTags(true);
	work->SetText(AudioFields::kComment, std::string(255, 'n').c_str());
	work->SetChosen(AudioFields::kComment, true);
	Run(work, {"chained.ogg", "fragments.m4a"});
	for (const auto& [name, format] : files)
		ASSERT_EQ(mutagen_format_tags(Path(name))["artist"], "New Artist") << name;

	EXPECT_EQ(Undo(), (std::vector<int32>{2, 0, 0}));
	for (const auto& [name, format] : files) {
		// Values only: the bytes may be laid out differently, and stream_is_sound makes sure that
		// the audio still plays.
		EXPECT_EQ(mutagen_format_tags(Path(name)), tagsBefore[name]) << name;
		EXPECT_TRUE(stream_is_sound(format, Path(name))) << name;
	}
}

// Journals written before kept no bytes for an M4A's movie; their undo puts the values
// back and does not take the movie that the batch left for a change made since.
TEST_F(UndoTest, AJournalWithoutAnM4AsMovieIsStillUndone)
{
	std::string path = Path("song.m4a");
	write_file(path, encoded_audio(EncodedFormat::kM4a));
	// Lists the fields of the older journal, with nothing in them for the movie. The artist of 255
	// bytes makes the tag grow, so the batch changes more than these fields describe.
	OlderBatchSetsArtist(path, {"Own Artist", "Own Tag", "Own Tag Bytes"}, std::string(255, 'n'));
	ASSERT_FALSE(HasFatalFailure());

	EXPECT_EQ(Undo(), (std::vector<int32>{1, 0, 0}));
	// The file had no artist before, so the undo has to take the field away and not leave it
	// empty.
	EXPECT_EQ(mutagen_format_tags(path).count("artist"), 0u);
}

TEST_F(UndoTest, FilesOfSeveralGroupsEachGetTheirOwnValuesAndComeBack)
{
	// More than one journal group, the second one partly filled.
	const int kCount = BatchJournal::kGroupSize + 60;
	struct Case
	{
		const char* name;
		std::function<BatchWork*()> make;
		// What the file of that number holds after the batch, by its attributes and
		// its tag.
		std::function<void(int, const std::string&)> check;
	} cases[] = {
	    {"Tags -> Attributes", [] { return ta_work(TAWork::kTagsToAttributes); },
	     [](int i, const std::string& path) {
		     // Title and album carry the number of the file, so a value that landed in a neighbour
		     // from the same or another group is caught.
		     BFile file(path.c_str(), B_READ_ONLY);
		     AudioAttributes attributes(&file);
		     EXPECT_EQ(std::string(attributes.Title()), "Title " + std::to_string(i));
		     EXPECT_EQ(std::string(attributes.Album()), "Album " + std::to_string(i));
	     }},
	    {"Attributes -> Tags", [] { return ta_work(TAWork::kAttributesToTags); },
	     [](int i, const std::string& path) {
		     std::string bytes = read_file(path);
		     // Makes sure that the file is long enough for the position computed below.
		     ASSERT_GE(bytes.size(), 128u);
		     EXPECT_EQ(bytes.substr(bytes.size() - 128 + 3, 30).c_str(),
		               "Own " + std::to_string(i));
	     }},
	    {"The Editor, attributes and tags", [] { return editor_work(true, true); },
	     [](int, const std::string& path) {
		     // The Editor gives all files the same text, so this case checks that both groups were
		     // written, not which file got what.
		     BFile file(path.c_str(), B_READ_ONLY);
		     AudioAttributes attributes(&file);
		     EXPECT_STREQ(attributes.Title(), "New Title");
		     std::string bytes = read_file(path);
		     EXPECT_EQ(bytes.substr(bytes.size() - 128 + 3, 30).c_str(), std::string("New Title"));
	     }},
	    {"Name -> Attributes",
	     [] { return new NAWork(NAWork::kNameToAttributes, "Band /a - Song /t.mp3"); },
	     [](int i, const std::string& path) {
		     BFile file(path.c_str(), B_READ_ONLY);
		     AudioAttributes attributes(&file);
		     // The name "Band 7 - Song 7.mp3" fits the pattern with 7 as both artist and title.
		     EXPECT_EQ(std::string(attributes.Artist()), std::to_string(i));
		     EXPECT_EQ(std::string(attributes.Title()), std::to_string(i));
	     }},
	    {"Attributes -> Name", [] { return new NAWork(NAWork::kAttributesToName, "/t.mp3"); },
	     [](int i, const std::string& path) {
		     // The path is the old name: it must be gone, and the name built from the title
		     // attribute must be there instead.
		     EXPECT_FALSE(fs::exists(path));
		     EXPECT_TRUE(
		         fs::exists(fs::path(path).parent_path() / ("Own " + std::to_string(i) + ".mp3")));
	     }},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		fs::remove_all(fDir.Path());
		fs::create_directory(fDir.Path());
		std::vector<std::string> names;
		// File 7 has "Title 7" in its tag and "Own 7" in its attribute, so each direction of
		// copying has a result of its own. The remainders keep the track within 1 to 99 and the
		// genre within 0 to 79.
		for (int i = 0; i < kCount; i++) {
			std::string n = std::to_string(i);
			names.push_back("Band " + n + " - Song " + n + ".mp3");
			std::string path = Path(names.back().c_str());
			write_file(path, mp3_bytes(i) + id3v1_tag(("Title " + n).c_str(), "Artist",
			                                          ("Album " + n).c_str(), "1999", "",
			                                          i % 99 + 1, i % 80));
			write_string_attribute(path, "Audio:Title", ("Own " + n).c_str());
		}
		FolderState before = snapshot(fDir.Path());

		Run(test.make(), names);
		for (int i = 0; i < kCount; i++)
			test.check(i, Path(names[i].c_str()));
		std::vector<int32> counts = Undo();

		// All files of both groups are restored, none is skipped at the border between the groups.
		EXPECT_EQ(counts, (std::vector<int32>{kCount, 0, 0}));
		EXPECT_EQ(snapshot(fDir.Path()), before);
	}
}

TEST(UndoReport, CountsReadAsEnglish)
{
	// The word is "file" for 1 alone; 0 takes the plural like 2.
	struct Case
	{
		int32 restored;
		const char* text;
	} cases[] = {
	    {1,
	     "The last batch is undone.\n\n1 file restored, 0 left alone (changed since), 0 missing."},
	    {0,
	     "The last batch is undone.\n\n0 files restored, 0 left alone (changed since), 0 missing."},
	    {2,
	     "The last batch is undone.\n\n2 files restored, 0 left alone (changed since), 0 missing."},
	};
	for (const Case& c : cases) {
		// Starts with zeros, so that the outcomes a case does not set count as none.
		int32 counts[UndoWork::kOutcomeCount] = {};
		counts[UndoWork::kRestored] = c.restored;
		EXPECT_STREQ(UndoWork::ReportText(counts).String(), c.text);
	}
}

namespace {

// The five kinds of batch a user steps back through, in every order.
struct BatchKind
{
	const char* name;
	std::function<BatchWork*()> make;
};

EditorWork*
own_tags_editor_work(bool formatTags)
{
	// Each run writes values of its own, so that a batch of the same kind changes files too.
	static int sRun = 0;
	// The counter goes up with each work made: the first writes "New Artist 1", the next "New
	// Artist 2".
	std::string run = std::to_string(++sRun);
	EditorWork* work = new EditorWork;
	work->SetStores(true, true);
	work->SetFormatTags(formatTags);
	// Longer than the tags of the files tagged without padding, which go through a copy.
	const std::pair<int32, std::string> texts[] = {{AudioFields::kArtist, "New Artist " + run},
	                                               {AudioFields::kYear, "2024"},
	                                               {AudioFields::kComment, std::string(300, 'c')},
	                                               {AudioFields::kGenre, "Jazz"}};
	for (const auto& [field, text] : texts) {
		work->SetText(field, text.c_str());
		work->SetChosen(field, true);
	}
	return work;
}

// Whether the tags of each format are read as well is the one difference from ta_work.
TAWork*
tags_to_attributes_work(bool formatTags)
{
	TAWork* work = ta_work(TAWork::kTagsToAttributes);
	work->SetFormatTags(formatTags);
	return work;
}

// The order matters: the tests below pick entries by index, such as 1 for The Editor with own
// tags.
const BatchKind kBatchKinds[] = {
    {"The Editor", [] { return own_tags_editor_work(false); }},
    {"The Editor with own tags", [] { return own_tags_editor_work(true); }},
    {"Tags -> Attributes", [] { return tags_to_attributes_work(false); }},
    {"Tags -> Attributes with own tags", [] { return tags_to_attributes_work(true); }},
    {"Attributes -> Name", [] { return new NAWork(NAWork::kAttributesToName, "/t - /a"); }},
};

// Puts the folder back as the snapshot has it, attributes and all.
void
restore_folder(const std::string& folder, const FolderState& state)
{
	// Clears the folder first, because files that a batch renamed would otherwise stay beside the
	// restored ones.
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		fs::remove(entry.path());
	for (const auto& [name, file] : state) {
		std::string path = folder + "/" + name;
		write_file(path, file.bytes);
		// The files are new, so their attributes must be set one by one. Flags of 0 let lsetxattr
		// create or replace.
		for (const auto& [attribute, value] : file.attributes)
			ASSERT_EQ(lsetxattr(path.c_str(), attribute.c_str(), value.data(), value.size(), 0), 0);
	}
}

// Reads the names as they are at the time of the call, which matters after a rename. Their order
// is whatever the file system gives.
std::vector<std::string>
listed_names(const std::string& folder)
{
	std::vector<std::string> names;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	return names;
}

} // namespace

// Starts each test with no journals and offers a library of five formats, so that a test can
// demand that none are left at its end.
class UndoEveryPathTest : public UndoTest
{
protected:
	// The journals of the tests before would be undone, or dropped by these ten.
	void SetUp() override
	{
		// GetFolder gives the path of the journals. With the error code passed below, a folder
		// that does not exist yet means nothing to remove and raises no exception.
		BPath folder;
		ASSERT_EQ(JournalFolder::GetFolder(&folder), B_OK);
		std::error_code none;
		for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path(), none))
			fs::remove(entry.path());
	}

	// Two files of each of the five formats, tagged by mutagen; every file has a title
	// attribute to be renamed by, half of them no room in their tag, an artist attribute and an
	// ID3v1 tag for the MP3s.
	void MakeLibrary(int copies = 2)
	{
		const EncodedFormat formats[] = {EncodedFormat::kMp3, EncodedFormat::kOgg,
		                                 EncodedFormat::kFlac, EncodedFormat::kOpus,
		                                 EncodedFormat::kM4a};
		for (EncodedFormat format : formats) {
			for (int copy = 0; copy < copies; copy++) {
				// Joins the extension and the copy number, so the second MP3 is "song mp31.mp3"
				// with the title attribute "Attr mp31".
				std::string n = std::string(extension_of(format)) + std::to_string(copy);
				std::string path = Path(("song " + n + "." + extension_of(format)).c_str());
				std::string bytes = encoded_audio(format);
				ASSERT_FALSE(bytes.empty()) << "no encoder for " << extension_of(format);
				// Odd copies get the harder setup: an ID3v1 tag for the MP3, no padding and an
				// artist attribute.
				if (format == EncodedFormat::kMp3 && copy % 2 == 1)
					bytes += id3v1_tag(("V1 " + n).c_str(), "V1 Artist", "", "1990", "", 2, 8);
				write_file(path, bytes);
				// With padding "0" a longer tag needs a copy of the file, with "1024" it can be
				// written in place. Both ways of writing are so met in one batch.
				mutagen_write_format_tags(path, {{"title", "Tag " + n},
				                                 {"artist", "Tag Artist"},
				                                 {"date", "1980"},
				                                 {"padding", copy % 2 == 1 ? "0" : "1024"}});
				write_string_attribute(path, "Audio:Title", ("Attr " + n).c_str());
				if (copy % 2 == 1)
					write_string_attribute(path, "Audio:Artist", "Attr Artist");
			}
		}
	}

	// The names are listed just before the run, since an earlier batch may have renamed the files.
	void RunOn(BatchWork* work) { Run(work, listed_names(fDir.Path())); }

	// Undoes the newest batch and checks that every file it changed was found.
	void UndoAll()
	{
		// The number restored is not checked: it depends on the kind of batch and on what the
		// batch before had already changed.
		std::vector<int32> counts = Undo();
		EXPECT_EQ(counts[1], 0) << "files left alone";
		EXPECT_EQ(counts[2], 0) << "files missing";
	}
};

TEST_F(UndoEveryPathTest, EveryPairOfBatchKindsComesBackWholeAfterTwoUndos)
{
	MakeLibrary();
	ASSERT_FALSE(HasFatalFailure());
	const FolderState before = snapshot(fDir.Path());
	// Five kinds, each followed by each of the five, make 25 pairs, all from the same restored
	// folder.
	for (const BatchKind& first : kBatchKinds) {
		for (const BatchKind& second : kBatchKinds) {
			SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
			restore_folder(fDir.Path(), before);
			// The node numbers are noted anew in each round, as restore_folder has just made new
			// files.
			std::map<std::string, ino_t> nodes;
			for (const std::string& name : listed_names(fDir.Path()))
				nodes[name] = node_of(Path(name.c_str()));
			RunOn(first.make());
			FolderState afterFirst = snapshot(fDir.Path());
			ASSERT_NE(afterFirst, before) << "the first batch changed nothing";
			// Entry 1 writes the files' own tags and renames nothing, so a changed node under the
			// same name means a copy. The two checks make sure that both ways of writing took
			// place.
			if (&first == &kBatchKinds[1]) {
				int copies = 0;
				for (const auto& [name, node] : nodes)
					copies += node_of(Path(name.c_str())) != node ? 1 : 0;
				ASSERT_GT(copies, 0) << "no tag went through a copy";
				ASSERT_LT(copies, (int)nodes.size()) << "no tag was written in place";
			}
			// Tags -> Attributes or a rename done twice finds nothing more to change.
			int journals = count_journals();
			RunOn(second.make());
			// A batch that changes nothing leaves no journal, and then a single undo is enough.
			// Otherwise the first undo must give exactly the state between the two batches, not
			// just the right end.
			if (count_journals() > journals) {
				UndoAll();
				EXPECT_TRUE(snapshot(fDir.Path()) == afterFirst) << "the first undo went wrong";
			}
			UndoAll();
			EXPECT_TRUE(snapshot(fDir.Path()) == before);
			// Both journals are used up, so a third undo would find nothing.
			EXPECT_FALSE(JournalFolder::HasJournal());
		}
	}
}

TEST_F(UndoEveryPathTest, TenBatchesOfMixedKindsThenTenUndosBringBackTheFolder)
{
	MakeLibrary();
	ASSERT_FALSE(HasFatalFailure());
	const FolderState before = snapshot(fDir.Path());
	// Indices into kBatchKinds. There are ten of them, as many as the journals kept, so no journal
	// is dropped before its undo.
	const int order[] = {1, 4, 0, 3, 1, 2, 4, 1, 3, 0};
	for (int kind : order)
		RunOn(kBatchKinds[kind].make());
	for (size_t i = 0; i < std::size(order); i++) {
		// Names the batch that is being undone, from the last to the first: with i = 0 it is
		// order[9], The Editor.
		SCOPED_TRACE(kBatchKinds[order[std::size(order) - 1 - i]].name);
		UndoAll();
	}
	EXPECT_TRUE(snapshot(fDir.Path()) == before);
	EXPECT_FALSE(JournalFolder::HasJournal());
}

// The kill tests' library and what their helper process runs in it.
static const char* kKillFolderVariable = "QUORVANE_UNDO_KILL_FOLDER";
static const char* kKillRunVariable = "QUORVANE_UNDO_KILL_RUN";
// The kill tests and their helper both use this number and kill_name, so they agree on the files
// without passing a list.
static const int kKillFiles = 600;
static const EncodedFormat kKillFormats[] = {EncodedFormat::kMp3, EncodedFormat::kOgg,
                                             EncodedFormat::kFlac, EncodedFormat::kOpus,
                                             EncodedFormat::kM4a};

static std::string
kill_name(int index)
{
	// The five formats take turns: index 7 gives 7 % 5 = 2 and so "7.flac".
	return std::to_string(index) + "." + extension_of(kKillFormats[index % 5]);
}

static EditorWork*
kill_batch_work()
{
	// Made in one place because the helper process and the tests themselves must run the same
	// batch.
	EditorWork* work = new EditorWork;
	work->SetStores(true, true);
	work->SetFormatTags(true);
	// Longer than most files' room: many tags go through a copy, the others in place.
	work->SetText(AudioFields::kArtist, "New Artist");
	work->SetChosen(AudioFields::kArtist, true);
	work->SetText(AudioFields::kComment, std::string(200, 'c').c_str());
	work->SetChosen(AudioFields::kComment, true);
	return work;
}

// Not a test of its own: the process that the kill tests kill half-way, running the batch
// or the undo of the latest journal.
TEST(UndoKillHelper, DISABLED_RunsABatchOrItsUndo)
{
	const char* folder = getenv(kKillFolderVariable);
	const char* run = getenv(kKillRunVariable);
	ASSERT_NE(folder, nullptr);
	ASSERT_NE(run, nullptr);
	// "undo" takes back the latest journal; any other value runs the batch over the library.
	if (strcmp(run, "undo") == 0) {
		UndoWork undo(latest_journal().c_str());
		undo.Run();
		return;
	}
	std::vector<std::unique_ptr<EntryRefItem>> items;
	BList selection;
	// Goes through the files in the order of their numbers, so the files changed before the kill
	// come from the front of the library.
	for (int i = 0; i < kKillFiles; i++) {
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path((std::string(folder) + "/" + kill_name(i)).c_str(), &ref), B_OK);
		items.push_back(std::make_unique<EntryRefItem>(&ref));
		selection.AddItem(items.back().get());
	}
	EditorWork* work = kill_batch_work();
	BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
	work->TakeSelection(&panel, &selection);
	work->Run();
	delete work;
}

class UndoKillTest : public UndoEveryPathTest
{
protected:
	// Files of the five formats; every other one has a tag of its own already.
	void MakeKillLibrary()
	{
		for (int i = 0; i < kKillFiles; i++) {
			std::string path = Path(kill_name(i).c_str());
			write_file(path, encoded_audio(kKillFormats[i % 5]));
			write_string_attribute(path, "Audio:Artist", "Attribute Artist");
			// Switches every five files: 0 to 4 get a tag, 5 to 9 get none. Each format therefore
			// occurs with and without a tag.
			if ((i / 5) % 2 == 1)
				continue;
			FormatTags tags(path.c_str());
			tags.SetArtist("Old Artist");
			tags.WriteArtist();
			ASSERT_EQ(tags.Commit(), B_OK) << path;
		}
	}

	int CountShowingNewArtist()
	{
		int count = 0;
		// Reads 60 of the 600 files. The step of ten always lands on an MP3 that had a tag, so one
		// simple search in the bytes works for all of them.
		for (int i = 0; i < kKillFiles; i += 10)
			count += read_file(Path(kill_name(i).c_str())).find("New Artist") != std::string::npos;
		return count;
	}

	// Runs the helper and kills it once done(showing) holds; false when the run ended
	// before that.
	bool RunAndKill(const char* run, const std::function<bool(int)>& done)
	{
		// The child replaces itself with a new run of this test program; the two variables tell
		// the helper where and what to run.
		pid_t child = fork();
		if (child == 0) {
			setenv(kKillFolderVariable, fDir.Path(), 1);
			setenv(kKillRunVariable, run, 1);
			execl("/proc/self/exe", "helper", "--gtest_also_run_disabled_tests",
			      "--gtest_filter=UndoKillHelper.DISABLED_RunsABatchOrItsUndo", (char*)NULL);
			_exit(127);
		}
		// Gives up after 60 seconds and kills the child anyway, so that a run that never gets
		// there cannot hang the tests.
		bigtime_t end = system_time() + 60000000;
		while (system_time() < end && !done(CountShowingNewArtist()))
			snooze(1000);
		kill(child, SIGKILL);
		int status = 0;
		waitpid(child, &status, 0);
		// False if the helper had already ended by itself: a kill does not change the status of a
		// process that has exited.
		return WIFSIGNALED(status);
	}
};

TEST_F(UndoKillTest, TheEditorWithOwnTagsKilledHalfWayIsUndoneWhole)
{
	MakeKillLibrary();
	ASSERT_FALSE(HasFatalFailure());
	const FolderState before = snapshot(fDir.Path());
	// 15 of the 60 sampled files, which is about 150 files when they are written in order.
	ASSERT_TRUE(RunAndKill("batch", [](int showing) { return showing >= 15; }))
	    << "the batch ended before it was killed";
	// Some sampled files must still be unchanged, or the kill came too late to test anything.
	ASSERT_LT(CountShowingNewArtist(), kKillFiles / 10);

	std::vector<int32> counts = Undo();
	// The true number is higher, because the samples stand for just a tenth of the files.
	EXPECT_GE(counts[0], 15);
	EXPECT_EQ(counts[1], 0) << "files left alone";
	EXPECT_EQ(counts[2], 0) << "files missing";
	FolderState after = snapshot(fDir.Path());
	// A file being replaced at the moment of the kill may leave a temporary copy behind; the undo
	// has to remove it, and one file too many would show here.
	EXPECT_EQ(after.size(), before.size()) << "a hidden copy is left";
	for (const auto& [name, state] : before)
		EXPECT_TRUE(after[name] == state) << name;
}

TEST_F(UndoKillTest, AnUndoKilledHalfWayFinishesTheJobWhenDoneAgain)
{
	MakeKillLibrary();
	ASSERT_FALSE(HasFatalFailure());
	const FolderState before = snapshot(fDir.Path());
	Run(kill_batch_work(), listed_names(fDir.Path()));
	const int showing = CountShowingNewArtist();
	// All 60 samples show the new artist, so the fall in their number below is the work of the
	// undo.
	ASSERT_EQ(showing, kKillFiles / 10);

	// Kills the undo once at least 15 samples are back: with 60 at the start, when 45 or fewer
	// still show the new artist.
	ASSERT_TRUE(RunAndKill("undo", [showing](int now) { return now <= showing - 15; }))
	    << "the undo ended before it was killed";
	// Some files must still wait for their undo, so that the second one has work left. It counts
	// those that the first one restored as well and must come to all 600.
	ASSERT_GT(CountShowingNewArtist(), 0);

	// The files the first undo restored count as restored, none as missing.
	EXPECT_EQ(Undo(), (std::vector<int32>{kKillFiles, 0, 0}));
	FolderState after = snapshot(fDir.Path());
	EXPECT_EQ(after.size(), before.size()) << "a hidden copy is left";
	for (const auto& [name, state] : before)
		EXPECT_TRUE(after[name] == state) << name;
}

// An undo killed once it had put the own tag back, before the ID3v1 tag and the attributes:
// the own tag's new length has moved the ID3v1 tag, which is still as the batch left it.
TEST_F(UndoKillTest, AnUndoKilledAfterTheOwnTagIsFinishedWhenDoneAgain)
{
	struct Case
	{
		const char* name;
		// Whether the file has a tag of its own format, and in the next field an ID3v1 tag behind
		// it. Without either, the undo has to remove what the batch added.
		bool ownTag;
		bool id3v1;
	} cases[] = {
	    {"no tags.mp3", false, false},
	    {"own tag.mp3", true, false},
	    {"both tags.mp3", true, true},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		std::string path = Path(test.name);
		std::string bytes = encoded_audio(EncodedFormat::kMp3);
		if (test.id3v1)
			bytes += id3v1_tag("V1 Title", "V1 Artist", "", "1990", "", 2, 8);
		write_file(path, bytes);
		write_string_attribute(path, "Audio:Artist", "Attribute Artist");
		// Without padding, so that the batch's tag is longer and the undo shortens it.
		if (test.ownTag)
			mutagen_write_format_tags(path, {{"artist", "Old Artist"}, {"padding", "0"}});
		const FolderState before = snapshot(fDir.Path());
		Run(kill_batch_work(), {test.name});

		JournalReader journal;
		BString error;
		ASSERT_EQ(journal.Load(latest_journal().c_str(), &error), B_OK) << error.String();
		ASSERT_EQ(journal.CountFiles(), 1);
		// Points into the journal's own records, so the journal must stay alive until they are
		// written.
		std::vector<const JournalFormat::Change*> fields;
		for (const JournalFormat::Change& change : journal.FileAt(0).changes) {
			if (change.kind == JournalFormat::kFieldChange)
				fields.push_back(&change);
		}
		// Does the first step of an undo by hand and stops there, which gives the state of a kill
		// at exactly this point without any timing.
		ASSERT_EQ(JournalValues::WriteFields(path.c_str(), fields), B_OK);

		// The half-restored file must be recognised as the journal's own and not taken for one
		// changed since the batch.
		EXPECT_EQ(Undo(), (std::vector<int32>{1, 0, 0}));
		EXPECT_TRUE(snapshot(fDir.Path()) == before);
		// Leaves the folder empty, so the next case has a single file in its snapshots.
		fs::remove(path);
	}
}

TEST(UndoReportTest, TheAlertCountsEachOutcomeAndSaysWhyFilesWereLeftAlone)
{
	struct Case
	{
		// One number for each outcome; changedSince, nameTaken and notWritten together make up the
		// files left alone.
		int32 restored, changedSince, nameTaken, notWritten, missing;
		const char* says;
	} cases[] = {
	    {2, 0, 0, 0, 0, "2 files restored, 0 left alone (changed since), 0 missing."},
	    {1, 1, 0, 0, 1, "1 file restored, 1 left alone (changed since), 1 missing."},
	    {0, 0, 1, 0, 0, "0 files restored, 1 left alone (old name taken), 0 missing."},
	    {3, 1, 0, 2, 0,
	     "3 files restored, 3 left alone (1 changed since, 2 could not be written), 0 missing."},
	};
	for (const Case& test : cases) {
		// A single reason is given without a number of its own. With several, each has its count:
		// 1 changed since and 2 not written make "3 left alone".
		int32 counts[UndoWork::kOutcomeCount] = {};
		counts[UndoWork::kRestored] = test.restored;
		counts[UndoWork::kLeftAlone] = test.changedSince;
		counts[UndoWork::kNameTaken] = test.nameTaken;
		counts[UndoWork::kNotRestored] = test.notWritten;
		counts[UndoWork::kMissing] = test.missing;
		EXPECT_EQ(std::string(UndoWork::ReportText(counts).String()),
		          std::string("The last batch is undone.\n\n") + test.says);
	}
}

// Journals that undo can trust, and a folder of them that never fails silently.
namespace {

// The folder as a string. A failure is reported to the running test, but does not end it.
std::string
journals_folder()
{
	BPath folder;
	EXPECT_EQ(JournalFolder::GetFolder(&folder), B_OK);
	return folder.Path();
}

// Writes the artist attribute and no tag, so the bytes of the music file stay as they were and the
// journal is the thing under test.
EditorWork*
artist_work(const std::string& artist)
{
	EditorWork* work = new EditorWork;
	work->SetStores(true, false);
	work->SetText(AudioFields::kArtist, artist.c_str());
	work->SetChosen(AudioFields::kArtist, true);
	return work;
}

// Sets or clears a folder's immutable flag, which binds root too; false where the file
// system has none.
bool
set_immutable(const std::string& path, bool immutable)
{
	// The result is false if the command fails, which the caller uses to skip its test.
	return run_quietly(std::string("chattr ") + (immutable ? "+i " : "-i ") + shell_quoted(path));
}

bool
has_artist(const std::string& path)
{
	// With a size of 0 lgetxattr gives the length alone. An attribute that is there but empty
	// counts as present.
	return lgetxattr(path.c_str(), "user.haiku.Audio:Artist", NULL, 0) >= 0;
}

mode_t
mode_of(const std::string& path)
{
	struct stat st;
	// Keeps the permission bits without the file type, and gives 0 for a missing file, which none
	// of the expected modes equals. A link is not followed.
	return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Removes the whole journal folder around each test, so that its creation, its mode and its
// contents are all the test's own.
class JournalTrustTest : public UndoTest
{
protected:
	void SetUp() override { fs::remove_all(journals_folder()); }
	void TearDown() override
	{
		// An unchangeable folder left behind could never be removed.
		set_immutable(journals_folder(), false);
		fs::remove_all(journals_folder());
	}

	// Undoes the newest batch and gives what the alert says.
	std::string UndoText(status_t expected = B_OK)
	{
		BString latest;
		EXPECT_EQ(JournalFolder::FindLatest(journals_folder().c_str(), &latest, true), B_OK);
		UndoWork undo(latest.String());
		undo.Run();
		// A test that expects a refusal passes the status, so the right words with the wrong
		// status do not pass.
		EXPECT_EQ(undo.Status(), expected) << undo.Text();
		return undo.Text();
	}
};

} // namespace

TEST_F(JournalTrustTest, JournalsArePrivateStateAndThoseOfTheOldPlaceAreTakenOver)
{
	BPath settings;
	ASSERT_EQ(SettingsFile::GetFolder(&settings), B_OK);
	std::string old = std::string(settings.Path()) + "/journals";
	fs::create_directories(old);
	// The length of 12 is needed because the literal holds zero bytes, at which a plain string
	// would end. Byte 8 is the format number, 1 here.
	const std::string oldJournal = std::string("QVJOURNL\x01\0\0\0", 12) + std::string(100, 'r');
	write_file(old + "/batch-00000007.journal", oldJournal);
	write_file(Path("song.mp3"), mp3_bytes(8));

	// The test makes no call of its own to move the old journals, so the takeover has to happen in
	// the course of a normal batch.
	Run(artist_work("New"), {"song.mp3"});

	BPath state;
	ASSERT_EQ(JournalFolder::GetStateFolder(&state), B_OK);
	// The folder must follow the environment, so XDG_STATE_HOME has to be set when the tests run.
	EXPECT_EQ(std::string(getenv("XDG_STATE_HOME")) + "/quorvane", state.Path());
	EXPECT_EQ(mode_of(state.Path()), 0700u);
	EXPECT_EQ(mode_of(journals_folder()), 0700u);
	std::string latest = latest_journal();
	EXPECT_EQ(mode_of(latest), 0600u);
	// Taken over without a change to its bytes, and the old folder is removed once it is empty.
	EXPECT_EQ(read_file(journals_folder() + "/batch-00000007.journal"), oldJournal);
	EXPECT_FALSE(fs::exists(old));
	// The new batch counts as the later one although the old journal was moved here in the course
	// of the same run.
	EXPECT_EQ(latest.find("batch-00000007"), std::string::npos);
	// Undoes the new batch first, which makes the old journal the newest one for the undo after
	// it.
	EXPECT_NE(UndoText().find("1 file restored"), std::string::npos);
	// Older than the new one, and refused: it was never signed.
	EXPECT_NE(UndoText(B_NOT_ALLOWED).find("earlier version"), std::string::npos);
}

TEST_F(JournalTrustTest, NamesNeitherRunOutNorCollideAndOthersArePassedOver)
{
	fs::create_directories(journals_folder());
	// Look like journals by their extension. A numbering that simply went on from the highest name
	// would run out at the first of them.
	for (const char* foreign : {"batch-9223372036854775807.journal",
	                            "batch-ffffffffffffffff-00000000.journal", "batch-mine.journal"})
		write_file(journals_folder() + "/" + foreign, "not a journal of this run");
	write_file(Path("song.mp3"), mp3_bytes(9));
	// Three batches in quick succession need three different names, in an order that the undo can
	// follow backwards.
	for (const char* artist : {"First", "Second", "Third"})
		Run(artist_work(artist), {"song.mp3"});

	for (const char* artist : {"Second", "First"}) {
		EXPECT_NE(UndoText().find("1 file restored"), std::string::npos);
		EXPECT_EQ(getfattr_text(Path("song.mp3"), "Audio:Artist"), artist);
	}
	EXPECT_NE(UndoText().find("1 file restored"), std::string::npos);
	// Names that are not ours, a number too long or a time too far ahead, are never taken
	// nor removed.
	EXPECT_FALSE(JournalFolder::HasJournal());
	// The three that remain are the foreign files; the journals of the batches themselves are used
	// up.
	EXPECT_EQ(count_journals(), 3);
}

TEST_F(JournalTrustTest, AJournalLeftEmptyByAKillIsDroppedQuietly)
{
	write_file(Path("song.mp3"), mp3_bytes(10));
	Run(artist_work("New"), {"song.mp3"});
	std::string batch = latest_journal();
	// Killed as it began: the name alone, then the header alone.
	std::string header = read_file(batch).substr(0, 40);
	// The second form is the first 40 bytes: the 28 of the header and 12 more, too few for even
	// the size and signature of a record. Neither form holds a file to restore.
	for (const std::string& bytes : {std::string(), header}) {
		BString path;
		BFile file;
		// Made after the real batch, so both come before it in the search for the newest journal.
		ASSERT_EQ(JournalFolder::CreateJournal(journals_folder().c_str(), &path, &file), B_OK);
		file.Write(bytes.data(), bytes.size());
	}
	EXPECT_TRUE(JournalFolder::HasJournal());
	// The undo must get past both at once and restore the real batch, without telling the user of
	// an undo that did nothing.
	EXPECT_NE(UndoText().find("1 file restored"), std::string::npos);
	EXPECT_EQ(count_journals(), 0);
}

TEST_F(JournalTrustTest, AJournalThatCannotBeRemovedIsPassedOverAndUndoSaysWhenItEnds)
{
	write_file(Path("song.mp3"), mp3_bytes(11));
	Run(artist_work("First"), {"song.mp3"});
	Run(artist_work("Second"), {"song.mp3"});
	// Needs a file system and rights that allow the flag; otherwise the case cannot be set up and
	// is skipped.
	if (!set_immutable(journals_folder(), true))
		GTEST_SKIP() << "the file system cannot make a folder unchangeable";

	// In an unchangeable folder no file can be added or removed, but the files in it can still be
	// written. The undo can therefore mark the journal as done where it lies.
	std::string text = UndoText();
	EXPECT_NE(text.find("marked as undone"), std::string::npos) << text;
	EXPECT_EQ(getfattr_text(Path("song.mp3"), "Audio:Artist"), "First");
	// Must take the batch before and not the marked one again. As it is the last, the text says
	// so.
	text = UndoText();
	EXPECT_NE(text.find("no earlier batch"), std::string::npos) << text;
	// The song had no artist attribute before the first batch, so it must be gone and not empty.
	EXPECT_FALSE(has_artist(Path("song.mp3")));
	EXPECT_FALSE(JournalFolder::HasJournal());
	// Both journals are still in the folder although HasJournal no longer sees one: it is the mark
	// that counts, not the presence of a file.
	EXPECT_EQ(count_journals(), 2);
}

TEST_F(JournalTrustTest, AFinishedJournalCutShortSaysHowMuchItTookBack)
{
	MakeFolder();
	Run(artist_work("New"), kFiles);
	std::string journal = latest_journal();
	std::string whole = read_file(journal);
	// Cuts at half the length, which loses the end record and the records of at least one file.
	write_file(journal, whole.substr(0, whole.size() / 2));

	JournalReader cut;
	BString error;
	ASSERT_EQ(cut.Load(journal.c_str(), &error), B_OK) << error.String();
	// The exact number depends on the sizes of the records, so the texts below are built from it
	// and not fixed.
	ASSERT_LT(cut.CountFiles(), 3);
	std::string held = std::to_string(cut.CountFiles());
	std::string text = UndoText();
	EXPECT_NE(text.find("was cut short: it holds " + held + " of the batch's 3 files"),
	          std::string::npos)
	    << text;
	// "file" for one, "files" for none or two, as in the report itself.
	std::string restored = held + (cut.CountFiles() == 1 ? " file restored" : " files restored");
	EXPECT_NE(text.find(restored), std::string::npos) << text;
	// The first file lies before the cut and gets back the attribute it had.
	EXPECT_EQ(getfattr_text(Path("Band - Song.mp3"), "Audio:Artist"), "Attribute Artist");
	// The last file is past the cut.
	EXPECT_EQ(getfattr_text(Path("Quiet - Piece.ogg"), "Audio:Artist"), "New");
}

TEST_F(JournalTrustTest, UndoRemovesOnlyTheCopiesLeftBesideItsWholeFiles)
{
	write_file(Path("song.mp3"), mp3_bytes(12));
	Run(artist_work("New"), {"song.mp3"});
	// A dot, the name of the file, eight lower-case hex digits and ".tmp". The names to keep each
	// miss one condition: capital digits, no digits, no such file beside them, or a file that was
	// not in the batch.
	const char* removed = ".song.mp3.0badf00d.tmp";
	const char* kept[] = {".song.mp3.0BADF00D.tmp", ".song.mp3.tmp", ".gone.mp3.0badf00d.tmp",
	                      ".other.mp3.0badf00d.tmp"};
	for (const char* name : kept)
		write_file(Path(name), "the user's");
	// Exists as a whole file, but the batch did not touch it, so the copy beside it is none of the
	// undo's business.
	write_file(Path("other.mp3"), mp3_bytes(13));
	// Holds the same bytes as song.mp3 had at first, as an interrupted copy would.
	write_file(Path(removed), mp3_bytes(12));

	EXPECT_NE(UndoText().find("1 file restored"), std::string::npos);
	EXPECT_FALSE(fs::exists(Path(removed)));
	for (const char* name : kept)
		EXPECT_EQ(read_file(Path(name)), "the user's") << name;
}

// A journal that is not the program's own, or not the user's alone, does nothing.
TEST_F(JournalTrustTest, OnlyJournalsOfTheUsersOwnSignedWithItsKeyAreActedOn)
{
	write_file(Path("song.mp3"), mp3_bytes(14));
	Run(artist_work("New"), {"song.mp3"});
	std::string journal = latest_journal();
	const std::string sound = read_file(journal);
	BPath state;
	ASSERT_EQ(JournalFolder::GetStateFolder(&state), B_OK);
	std::string key = std::string(state.Path()) + "/journal.key";
	// Read before the first case replaces it, so that it can be put back.
	const std::string ownKey = read_file(key);
	const uid_t kNobody = 65534;
	struct Case
	{
		const char* name;
		// Breaks one condition at a time, and mend repairs it, so that each refusal has a single
		// cause.
		std::function<void()> spoil;
		std::function<void()> mend;
	} cases[] = {
	    {"signed with another key", [&] { write_file(key, std::string(32, 'k')); },
	     [&] { write_file(key, ownKey); }},
	    {"a folder others may change", [&] { chmod(journals_folder().c_str(), 0770); },
	     [&] { chmod(journals_folder().c_str(), 0700); }},
	    {"a folder of another user's",
	     [&] { EXPECT_EQ(chown(journals_folder().c_str(), kNobody, -1), 0); },
	     [&] { EXPECT_EQ(chown(journals_folder().c_str(), 0, -1), 0); }},
	    {"another user's journal", [&] { EXPECT_EQ(chown(journal.c_str(), kNobody, -1), 0); },
	     [&] { EXPECT_EQ(chown(journal.c_str(), 0, -1), 0); }},
	    {"reached through a link",
	     [&] {
		     write_file(Path("elsewhere.journal"), sound);
		     fs::remove(journal);
		     // The link leads to the very bytes that would be accepted in place, so the link
		     // itself must be the reason for the refusal.
		     fs::create_symlink(Path("elsewhere.journal"), journal);
	     },
	     [&] {
		     fs::remove(journal);
		     write_file(journal, sound);
		     // The journal is a new file here and has the default mode, so it needs its private
		     // mode back.
		     chmod(journal.c_str(), 0600);
	     }},
	    {"larger than the journals' bound",
	     [&] { ASSERT_EQ(truncate(journal.c_str(), JournalFolder::kMaxTotalSize + 1), 0); },
	     [&] { write_file(journal, sound); }},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		// Only root can give a file to another user. The text matches both cases that do so, the
		// folder and the journal.
		if (geteuid() != 0 && std::string(test.name).find("another user") != std::string::npos)
			continue;
		test.spoil();
		JournalReader loaded;
		BString error;
		EXPECT_NE(loaded.Load(journal.c_str(), &error), B_OK);
		// A refused journal must not hand out files either, even if a caller overlooked the
		// status.
		EXPECT_EQ(loaded.CountFiles(), 0);
		test.mend();
		// Shows that the repair worked; otherwise the next case might fail for the reason of this
		// one.
		EXPECT_EQ(read_file(journal), sound);
	}
	EXPECT_EQ(getfattr_text(Path("song.mp3"), "Audio:Artist"), "New");
	// The same journal is accepted once all is repaired, so the refusals above were not due to its
	// contents.
	EXPECT_NE(UndoText().find("1 file restored"), std::string::npos);
}

// Signed with the user's key, so that only the record's own checks stand between it and
// the file: a tag is 128 bytes that begin "TAG", a name a leaf.
TEST_F(JournalTrustTest, RecordsWhoseSizesDoNotFitTheirKindAreRefused)
{
	write_file(Path("song.mp3"), mp3_bytes(15));
	const std::string before = read_file(Path("song.mp3"));
	struct stat st;
	ASSERT_EQ(stat(Path("song.mp3").c_str(), &st), 0);
	JournalFormat::FileRecord record;
	// Device, node, folder and name are those of the real file, so the record would find it. A
	// refusal cannot come from a missing file.
	record.device = st.st_dev;
	record.node = st.st_ino;
	record.folder = fDir.Path();
	record.leaf = "song.mp3";
	JournalFormat::Change tag;
	tag.kind = JournalFormat::kTagChange;
	tag.before.present = true;
	// The size of the file as it is now, so the tag's data is the one thing wrong with this
	// change.
	tag.before.size = st.st_size;
	JournalFormat::Change rename;
	rename.kind = JournalFormat::kNameChange;
	// The name before is the right one. The crafted name goes into the value after, as the batch's
	// result.
	rename.before.present = rename.after.present = true;
	rename.before.data = "song.mp3";
	struct Case
	{
		const char* name;
		JournalFormat::Change change;
		std::string data;
	} cases[] = {
	    {"a tag of 3 bytes", tag, "TAG"},
	    {"a tag of 128 bytes that is none", tag, std::string(128, 'x')},
	    {"a name with a folder in it", rename, "../../elsewhere.mp3"},
	};
	std::string key;
	BString error;
	// SetUp removed the journal folder, and CreateJournal below needs it.
	ASSERT_EQ(JournalFolder::Prepare(&error), B_OK) << error.String();
	ASSERT_EQ(JournalKey::Get(&key, &error), B_OK);
	for (Case& test : cases) {
		SCOPED_TRACE(test.name);
		// For a tag the bad data goes into the value before, the one an undo would write into the
		// file.
		if (test.change.kind == JournalFormat::kTagChange)
			test.change.before.data = test.data;
		else
			test.change.after.data = test.data;
		record.changes = {test.change};
		std::string bytes;
		JournalFormat::Chain chain;
		// Puts the journal together as a batch would: header, the record before, the end. Sign
		// runs last, over the records behind the header, because a signature covers a finished
		// body.
		JournalFormat::AppendHeader(key, "Crafted", 1, &chain, &bytes);
		JournalFormat::AppendBefore(0, record, &bytes);
		JournalFormat::AppendEnd(&bytes);
		JournalFormat::Sign(&chain, &bytes, JournalFormat::kHeaderSize);
		BString path;
		BFile file;
		ASSERT_EQ(JournalFolder::CreateJournal(journals_folder().c_str(), &path, &file), B_OK);
		ASSERT_EQ(file.Write(bytes.data(), bytes.size()), (ssize_t)bytes.size());

		// The signatures are right, so the status must come from the check of the record itself.
		std::string text = UndoText(B_BAD_DATA);
		EXPECT_NE(text.find("damaged"), std::string::npos) << text;
		EXPECT_EQ(read_file(Path("song.mp3")), before);
	}
}

// The journal cannot grow past its first group: the first group was journalled whole, so
// it is changed and can be undone; the rest is left as it was.
TEST_F(JournalTrustTest, AJournalThatFailsOnTheWayStopsTheBatchAndWhatItTookStaysUndoable)
{
	// Room for one full group and 150 files that must not be touched.
	const int kCount = BatchJournal::kGroupSize + 150;
	std::vector<std::string> names;
	for (int i = 0; i < kCount; i++) {
		names.push_back("Band " + std::to_string(i) + " - Song.mp3");
		write_file(Path(names.back().c_str()), mp3_bytes(i));
	}
	FolderState before = snapshot(fDir.Path());
	// A whole batch of one group: its journal is larger than the first group's records
	// before, and smaller than those of two groups.
	std::vector<std::string> first(names.begin(), names.begin() + BatchJournal::kGroupSize);
	// A trial run to measure the journal, as its size depends on the length of the names and the
	// folder's path.
	Run(new NAWork(NAWork::kNameToAttributes, "/a - Song.mp3"), first);
	off_t limit = (off_t)read_file(latest_journal()).size();
	EXPECT_NE(UndoText().find(std::to_string(BatchJournal::kGroupSize) + " files restored"),
	          std::string::npos);
	// The trial must leave no trace, or has_artist below would count its files.
	ASSERT_EQ(snapshot(fDir.Path()), before);

	struct rlimit saved;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
	struct rlimit bound = saved;
	// Lowers the soft limit alone; the hard one stays, so the old value can be set again
	// afterwards. The limit holds for all files of the process, but the songs are far smaller than
	// the journal.
	bound.rlim_cur = (rlim_t)limit;
	// By default the signal ends the process. Ignored, it lets the write fail with an error, as on
	// a full disk.
	sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &bound), 0);
	Run(new NAWork(NAWork::kNameToAttributes, "/a - Song.mp3"), names);
	// Set back before the checks, so that neither the undo nor later tests run under the limit.
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, handler);

	int changed = 0;
	for (const std::string& name : names)
		changed += has_artist(Path(name.c_str())) ? 1 : 0;
	// Exactly the first group: its old values were journalled before the limit was met. A file of
	// the second group with an artist would be changed without a way back.
	EXPECT_EQ(changed, BatchJournal::kGroupSize);
	// The journal of the stopped batch must still be found and accepted, even though its writing
	// failed on the way.
	std::string text = UndoText();
	EXPECT_NE(text.find(std::to_string(BatchJournal::kGroupSize) + " files restored"),
	          std::string::npos)
	    << text;
	EXPECT_EQ(snapshot(fDir.Path()), before);
}
