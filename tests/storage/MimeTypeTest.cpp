// The file type database: seeding, installing, each stored property, and entries that
// are corrupt or written by someone else.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <Bitmap.h>
#include <DebugCapture.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>

#include "common/FinishesWithin.h"
#include "common/FreshSettings.h"

namespace {

// Records are binary and may contain zero bytes, so each block is appended with its length and not
// as a C string.
std::string
read_file(const std::string& path)
{
	std::string text;
	FILE* file = fopen(path.c_str(), "rb");
	if (file == nullptr)
		return "(missing)";
	char buffer[256];
	size_t count;
	while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
		text.append(buffer, count);
	fclose(file);
	return text;
}

// This writes straight into the file, as another program might, with no temporary file and rename.
// The folder has to exist.
void
write_file(const std::string& path, const std::string& data)
{
	FILE* file = fopen(path.c_str(), "wb");
	fwrite(data.data(), 1, data.size(), file);
	fclose(file);
}

// Extensions are joined in stored order with ";" after each, so "aif" and "aiff" give "aif;aiff;".
// "(none)" means the read failed, while a list without entries gives "".
std::string
extensions_of(const char* type)
{
	BMimeType mime(type);
	BMessage extensions;
	if (mime.GetFileExtensions(&extensions) != B_OK)
		return "(none)";
	std::string list;
	const char* extension;
	for (int32 i = 0; extensions.FindString("extensions", i, &extension) == B_OK; i++)
		list += std::string(extension) + ";";
	return list;
}

// Waits until condition holds, for at most five seconds.
bool
eventually(const std::function<bool()>& condition)
{
	// The steady clock does not jump when the system time is set, so the limit stays five seconds.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	// The condition is tried before the deadline is looked at, so it runs at least once and a true
	// one returns without sleeping. A condition that blocks is not cut short.
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}

} // namespace

TEST(MimeType, FreshDatabaseIsSeededWithTheCommonAudioTypes)
{
	FreshSettings settings;
	struct Seed
	{
		const char* type;
		const char* extensions;
	} seeds[] = {
	    {"audio/x-mpeg", "mp3;"},     {"audio/x-wav", "wav;"},       {"audio/x-aiff", "aif;aiff;"},
	    {"audio/x-flac", "flac;"},    {"audio/x-opus+ogg", "opus;"}, {"audio/mp4", "m4a;"},
	    {"audio/aac", "aac;"},        {"audio/x-ape", "ape;"},       {"audio/x-wavpack", "wv;"},
	    {"audio/x-musepack", "mpc;"}, {"audio/x-ms-wma", "wma;"},
	};
	for (const Seed& seed : seeds) {
		EXPECT_TRUE(BMimeType(seed.type).IsInstalled()) << seed.type;
		EXPECT_EQ(extensions_of(seed.type), seed.extensions) << seed.type;
		BMessage info;
		EXPECT_EQ(BMimeType(seed.type).GetAttrInfo(&info), B_OK) << seed.type;
		// A seeded type has readable but empty attribute information: the call succeeds, unlike
		// for a type that is not installed.
		EXPECT_TRUE(info.IsEmpty()) << seed.type;
	}
	EXPECT_FALSE(BMimeType("audio/x-vorbis").IsInstalled());
	// The seeds were also written out as files and do not live in memory alone.
	EXPECT_NE(read_file(settings.Database("audio/x-mpeg")), "(missing)");
}

TEST(MimeType, NamesThatAreNotTypesAreRefused)
{
	FreshSettings settings;
	// A type's name is also the path of its record below the database folder, so "../x" and
	// "audio/.." would lead out of their place. The rest lack a part, have one too many or contain
	// a character that is not allowed.
	for (const char* name : {"", "audio/", "/x", "a/b/c", "audio/x mpeg", "../x", "audio/..",
	                         "audio/.", "te(x)t/plain"}) {
		BMimeType type(name);
		EXPECT_EQ(type.InitCheck(), B_BAD_VALUE) << name;
		EXPECT_NE(type.Install(), B_OK) << name;
	}
	EXPECT_EQ(BMimeType(nullptr).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BMimeType(std::string(300, 'a').c_str()).InitCheck(), B_BAD_VALUE);
}

TEST(MimeType, InstallAndDelete)
{
	FreshSettings settings;
	BMimeType type("audio/x-test");
	ASSERT_EQ(type.InitCheck(), B_OK);
	EXPECT_FALSE(type.IsInstalled());
	BMessage info;
	EXPECT_NE(type.GetAttrInfo(&info), B_OK);
	// A setter does not create the type. The Install that follows would return B_FILE_EXISTS if
	// this call had left a record.
	EXPECT_NE(type.SetShortDescription("x"), B_OK);

	ASSERT_EQ(type.Install(), B_OK);
	EXPECT_TRUE(type.IsInstalled());
	EXPECT_EQ(type.Install(), B_FILE_EXISTS);
	EXPECT_EQ(type.GetAttrInfo(&info), B_OK);
	EXPECT_TRUE(info.IsEmpty());
	EXPECT_NE(read_file(settings.Database("audio/x-test")), "(missing)");

	ASSERT_EQ(type.Delete(), B_OK);
	EXPECT_FALSE(type.IsInstalled());
	EXPECT_EQ(type.Delete(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(read_file(settings.Database("audio/x-test")), "(missing)");
}

TEST(MimeType, PropertiesAreStoredInTheTypeFile)
{
	FreshSettings settings;
	BMimeType type("audio/x-test");
	ASSERT_EQ(type.Install(), B_OK);

	BMessage info;
	info.AddString("attr:name", "Audio:Artist");
	info.AddInt32("attr:type", 'CSTR');
	// The five setters here all write to one record, so each has to keep what the earlier ones
	// stored. The reads at the end would miss a property that a later write dropped.
	ASSERT_EQ(type.SetAttrInfo(&info), B_OK);
	BMessage extensions;
	extensions.AddString("extensions", "tst");
	ASSERT_EQ(type.SetFileExtensions(&extensions), B_OK);
	ASSERT_EQ(type.SetShortDescription("Test"), B_OK);
	ASSERT_EQ(type.SetLongDescription("Test Audio File"), B_OK);
	ASSERT_EQ(type.SetPreferredApp("application/x-vnd.test-player", B_OPEN), B_OK);

	// What is on disk is one flattened message holding all of it.
	std::string data = read_file(settings.Database("audio/x-test"));
	BMessage record;
	ASSERT_EQ(record.Unflatten(data.data(), (ssize_t)data.size()), B_OK);
	// Text lies unchanged inside the flattened bytes, so a plain search of the file finds it.
	EXPECT_NE(data.find("Test Audio File"), std::string::npos);

	BMessage readInfo;
	ASSERT_EQ(type.GetAttrInfo(&readInfo), B_OK);
	const char* name;
	ASSERT_EQ(readInfo.FindString("attr:name", 0, &name), B_OK);
	EXPECT_STREQ(name, "Audio:Artist");
	EXPECT_EQ(extensions_of("audio/x-test"), "tst;");
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(type.GetShortDescription(text), B_OK);
	EXPECT_STREQ(text, "Test");
	ASSERT_EQ(type.GetLongDescription(text), B_OK);
	EXPECT_STREQ(text, "Test Audio File");
	ASSERT_EQ(type.GetPreferredApp(text, B_OPEN), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.test-player");
}

TEST(MimeType, IconsOfBothSizesRoundTrip)
{
	FreshSettings settings;
	BMimeType type("audio/x-test");
	ASSERT_EQ(type.Install(), B_OK);
	// The values of icon_size are the edge lengths in pixels, which is why the loop's number can
	// be cast to it.
	for (int size : {32, 16}) {
		// BRect includes its right and bottom edges, so 32 pixels run from 0 to 31.
		BBitmap icon(BRect(0, 0, size - 1, size - 1), B_CMAP8);
		std::string pixels;
		// The pattern repeats every 251 pixels, out of step with the rows. For size 32, row 8
		// starts at pixel 256 with the value 5 where row 0 starts with 0, so swapped or shifted
		// rows would show.
		for (int i = 0; i < size * size; i++)
			pixels += (char)(i % 251);
		icon.SetBits(pixels.data(), (int32)pixels.size(), 0, B_CMAP8);
		ASSERT_EQ(type.SetIcon(&icon, (icon_size)size), B_OK) << size;

		BBitmap back(BRect(0, 0, size - 1, size - 1), B_CMAP8);
		ASSERT_EQ(type.GetIcon(&back, (icon_size)size), B_OK) << size;
		EXPECT_EQ(std::string((const char*)back.Bits(), (size_t)back.BitsLength()), pixels);
	}
	// This bitmap has the right colour space but only 16 pixels a side. The next one has the right
	// size and the wrong colour space, so each condition is checked by itself.
	BBitmap wrongSize(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(type.SetIcon(&wrongSize, B_LARGE_ICON), B_BAD_VALUE);
	BBitmap wrongSpace(BRect(0, 0, 31, 31), B_RGB32);
	EXPECT_EQ(type.SetIcon(&wrongSpace, B_LARGE_ICON), B_BAD_VALUE);
}

TEST(MimeType, CorruptEntryIsAnErrorAndStaysAsItIs)
{
	FreshSettings settings;
	ASSERT_EQ(BMimeType("audio/x-test").Install(), B_OK);
	std::string garbage = "not a flattened message";
	write_file(settings.Database("audio/x-test"), garbage);

	BPrivate::DebugCapture capture;
	BMimeType type("audio/x-test");
	// A type counts as installed when its record is there, even if it cannot be read. That is also
	// why Install below says B_FILE_EXISTS and cannot serve as a repair.
	EXPECT_TRUE(type.IsInstalled());
	BMessage info;
	EXPECT_EQ(type.GetAttrInfo(&info), B_BAD_DATA);
	// A setter must read the record before it can change one property. Starting from an empty
	// record instead would destroy whatever could still be recovered from the file.
	EXPECT_EQ(type.SetAttrInfo(&info), B_BAD_DATA);
	EXPECT_EQ(type.SetShortDescription("x"), B_BAD_DATA);
	EXPECT_EQ(type.Install(), B_FILE_EXISTS);
	EXPECT_TRUE(capture.Contains("corrupt"));
	// None of the failed calls changed a byte. This type is not a seeded one: a seeded type's
	// record found damaged at the first read is moved aside and rebuilt, as a later test shows.
	EXPECT_EQ(read_file(settings.Database("audio/x-test")), garbage);

	// Deleting it on purpose clears the way for a fresh entry.
	ASSERT_EQ(type.Delete(), B_OK);
	EXPECT_EQ(type.Install(), B_OK);
}

TEST(MimeType, TypeWrittenByAnotherProgramIsSeen)
{
	FreshSettings settings;
	// This look-up comes before the file is written, so the database has already been read and the
	// new type can only be found by noticing the change.
	ASSERT_FALSE(BMimeType("audio/x-other").IsInstalled());
	BMessage record('MIMT');
	record.AddString("type", "audio/x-other");
	record.AddString("short_desc", "Other");
	// Flatten writes into memory the caller provides, so the string is first given its full size.
	std::string data((size_t)record.FlattenedSize(), '\0');
	ASSERT_EQ(record.Flatten(data.data(), (ssize_t)data.size()), B_OK);
	write_file(settings.Database("audio/x-other"), data);

	// The change is noticed by a watcher running on its own, so the answer may lag behind the
	// write and has to be waited for.
	EXPECT_TRUE(eventually([] { return BMimeType("audio/x-other").IsInstalled(); }));
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(BMimeType("audio/x-other").GetShortDescription(text), B_OK);
	EXPECT_STREQ(text, "Other");
	unlink(settings.Database("audio/x-other").c_str());
	EXPECT_TRUE(eventually([] { return !BMimeType("audio/x-other").IsInstalled(); }));
}

// Builds a record in the form the database keeps on disk, for tests that act as another program.
// Without an extension the field is left out altogether, not stored empty.
std::string
flattened_record(const char* type, const char* shortDescription, const char* extension = nullptr)
{
	BMessage record('MIMT');
	record.AddString("type", type);
	record.AddString("short_desc", shortDescription);
	if (extension != nullptr)
		record.AddString("extensions", extension);
	std::string data((size_t)record.FlattenedSize(), '\0');
	record.Flatten(data.data(), (ssize_t)data.size());
	return data;
}

// Each change lands right after a look-up, within the file system's clock step, and is
// seen as soon as the database's watcher has run.
TEST(MimeType, EveryChangeByAnotherProgramIsSeen)
{
	FreshSettings settings;
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_TRUE(BMimeType("audio/x-wav").IsInstalled());

	write_file(settings.Database("audio/x-wav"), flattened_record("audio/x-wav", "Changed"));
	EXPECT_TRUE(eventually([&] {
		return BMimeType("audio/x-wav").GetShortDescription(text) == B_OK &&
		       strcmp(text, "Changed") == 0;
	}));

	// The supertype folder is new as well, so the change is one level deeper: both the folder and
	// the record put into it right afterwards have to be noticed.
	ASSERT_EQ(mkdir(settings.Database("text").c_str(), 0755), 0);
	write_file(settings.Database("text/x-notes"), flattened_record("text/x-notes", "Notes"));
	EXPECT_TRUE(eventually([] { return BMimeType("text/x-notes").IsInstalled(); }));

	ASSERT_EQ(rename(settings.Database("text/x-notes").c_str(),
	                 settings.Database("text/x-renamed").c_str()),
	          0);
	// Both halves are asked in one condition, because the old name must be gone and the new one
	// known at the same time.
	EXPECT_TRUE(eventually([] {
		return !BMimeType("text/x-notes").IsInstalled() &&
		       BMimeType("text/x-renamed").IsInstalled();
	}));

	ASSERT_EQ(unlink(settings.Database("text/x-renamed").c_str()), 0);
	// The whole supertype folder disappears. The Install below then has to make it again before it
	// can write its record.
	ASSERT_EQ(rmdir(settings.Database("text").c_str()), 0);
	EXPECT_TRUE(eventually([] { return !BMimeType("text/x-renamed").IsInstalled(); }));
	// Our own writes go on after the folders changed under us.
	ASSERT_EQ(BMimeType("text/x-own").Install(), B_OK);
	EXPECT_TRUE(BMimeType("text/x-own").IsInstalled());
}

TEST(MimeType, WritesLeaveNoTemporaryFiles)
{
	FreshSettings settings;
	BMimeType type("audio/x-test");
	ASSERT_EQ(type.Install(), B_OK);
	ASSERT_EQ(type.SetShortDescription("one"), B_OK);
	// The second description replaces a record that already has one, so overwriting is covered as
	// well as the first write.
	ASSERT_EQ(type.SetShortDescription("two"), B_OK);
	std::string folder = settings.Database("audio");
	// The -A option lists names starting with a dot too, so a hidden temporary file would show up.
	FILE* list = popen(("ls -A '" + folder + "'").c_str(), "r");
	std::string names;
	char buffer[256];
	while (fgets(buffer, sizeof(buffer), list) != nullptr)
		names += buffer;
	pclose(list);
	// These are the eleven seeded types and x-test. Any further name is something a write left
	// behind.
	EXPECT_EQ(names, "aac\nmp4\nx-aiff\nx-ape\nx-flac\nx-mpeg\nx-ms-wma\nx-musepack\nx-opus+ogg\n"
	                 "x-test\nx-wav\nx-wavpack\n");
}

// The database is the user's own whatever the mask: its folders 0700, each record 0600,
// seeded or written.
TEST(MimeType, TheDatabaseIsPrivateToTheUser)
{
	FreshSettings settings;
	// A mask of 0 removes no permission bits, so the modes found are the ones asked for. It is
	// restored before the ASSERT, which may leave the test.
	mode_t mask = umask(0);
	status_t installed = BMimeType("audio/x-test").Install();
	umask(mask);
	ASSERT_EQ(installed, B_OK);
	struct Case
	{
		std::string path;
		mode_t mode;
	} cases[] = {{settings.Database(""), 0700},
	             {settings.Database("audio"), 0700},
	             {settings.Database("audio/x-test"), 0600},
	             {settings.Database("audio/x-mpeg"), 0600}};
	for (const Case& c : cases) {
		struct stat st;
		ASSERT_EQ(stat(c.path.c_str(), &st), 0) << c.path;
		EXPECT_EQ(st.st_mode & 07777, c.mode) << c.path;
	}
}

namespace {

// The content is plain words, so "audio/x-mpeg" can only come from the extension and needs a
// working record for it. The file is rewritten and looked up afresh at each call.
std::string
type_of_new_mp3(const TempDir& dir)
{
	write_file(dir.File("song.mp3"), "no audio at all");
	BNode node(dir.File("song.mp3").c_str());
	char type[B_MIME_TYPE_LENGTH] = {};
	if (BNodeInfo(&node).GetType(type) != B_OK)
		return "(untyped)";
	return type;
}

} // namespace

// Whatever damage the database took, the seeded types are known, what was damaged is
// kept beside it, and nothing blocks.
TEST(MimeType, DamagedDatabaseStillKnowsTheSeededTypes)
{
	struct Case
	{
		const char* name;
		// Damage done before the database is first read; "" names the database folder.
		const char* damaged;
		// Given the full path of the thing to damage. Nothing exists there yet, so it creates the
		// file, folder or FIFO that stands in the way.
		std::function<void(const std::string& path)> damage;
		// Where the damaged thing is kept afterwards (nullptr when nothing is moved), and
		// the bytes it still holds when it is a file.
		const char* keptAs;
		// nullptr skips the comparison, for folders, FIFOs and cases where nothing is kept. "" is
		// a real expectation: the kept file must exist and be empty.
		const char* keptBytes;
	};
	auto garbage = [](const std::string& path) { write_file(path, "garbage"); };
	auto empty = [](const std::string& path) { write_file(path, ""); };
	auto folder = [](const std::string& path) { mkdir(path.c_str(), 0755); };
	auto fifo = [](const std::string& path) { mkfifo(path.c_str(), 0644); };
	const Case kCases[] = {
	    {"database folder is a file", "", garbage, ".damaged", "garbage"},
	    {"database folder is empty", "", folder, nullptr, nullptr},
	    {"supertype folder is a file", "audio", garbage, "audio.damaged", "garbage"},
	    {"record is corrupt", "audio/x-mpeg", garbage, "audio/x-mpeg.damaged", "garbage"},
	    {"record is empty", "audio/x-mpeg", empty, "audio/x-mpeg.damaged", ""},
	    {"record is a folder", "audio/x-mpeg", folder, "audio/x-mpeg.damaged", nullptr},
	    {"record is a FIFO", "audio/x-mpeg", fifo, "audio/x-mpeg.damaged", nullptr},
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.name);
		FreshSettings settings;
		std::string root = settings.Database("");
		// The trailing slash is dropped so that the root can be created as a plain file, and so
		// that adding ".damaged" names a sibling of the folder and not an entry inside it.
		root.pop_back();
		// The parents of the damaged thing are made first. A record needs both the root and
		// "audio", a supertype folder only the root, and damage to the root itself needs neither.
		if (test.damaged[0] != '\0')
			mkdir(root.c_str(), 0755);
		if (strcmp(test.damaged, "audio/x-mpeg") == 0)
			mkdir(settings.Database("audio").c_str(), 0755);
		std::string damaged = test.damaged[0] != '\0' ? settings.Database(test.damaged) : root;
		test.damage(damaged);

		TempDir files;
		std::string type;
		// This is the first look-up in the fresh database, so it runs into the damage. Opening a
		// FIFO for reading normally waits for a writer, so the time limit turns a hang into a
		// failure.
		ASSERT_TRUE(finishes_within(10, [&] { type = type_of_new_mp3(files); }));
		EXPECT_EQ(type, "audio/x-mpeg");
		// Damage to one record must not cost the others: types that were not touched are seeded as
		// usual.
		EXPECT_TRUE(BMimeType("audio/x-wav").IsInstalled());
		EXPECT_EQ(extensions_of("audio/x-aiff"), "aif;aiff;");
		// The rebuilt record is on disk for the next start, and the damage beside it.
		BMessage record;
		std::string data = read_file(settings.Database("audio/x-mpeg"));
		EXPECT_EQ(record.Unflatten(data.data(), (ssize_t)data.size()), B_OK);
		if (test.keptAs != nullptr) {
			// A keptAs starting with a dot is a suffix for the root folder, so ".damaged" gives
			// the root's name plus ".damaged". Any other value is a path inside the database.
			std::string kept =
			    test.keptAs[0] == '.' ? root + test.keptAs : settings.Database(test.keptAs);
			struct stat st;
			// lstat looks at the entry without opening it, so a kept FIFO cannot block the test
			// here.
			EXPECT_EQ(lstat(kept.c_str(), &st), 0) << kept;
			if (test.keptBytes != nullptr) {
				EXPECT_EQ(read_file(kept), test.keptBytes);
			}
		}
	}
}

// A settings folder that cannot be made (its parent is a file): the seeds hold in memory.
TEST(MimeType, SeededTypesHoldInMemoryWhereTheFolderCannotBeWritten)
{
	TempDir parent;
	write_file(parent.File("file"), "");
	// The value is copied into a string because the setenv below may invalidate the pointer that
	// getenv returned.
	std::string saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
	// "file" is a plain file, so no folder "config" can be made beneath it, whatever the user's
	// permissions.
	setenv("XDG_CONFIG_HOME", parent.File("file/config").c_str(), 1);
	TempDir files;
	std::string type = type_of_new_mp3(files);
	// Both answers are taken while the setting still points to the unusable folder. They are
	// checked only after it is put back.
	bool installed = BMimeType("audio/x-flac").IsInstalled();
	setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
	EXPECT_EQ(type, "audio/x-mpeg");
	EXPECT_TRUE(installed);
}

// The attribute information is read often, by every store built: each read after a
// change, ours or another program's, gives the information as changed.
TEST(MimeType, AttributeInfoReadAgainShowsEveryChange)
{
	FreshSettings settings;
	BMimeType type("audio/x-wav");
	// The name found points into the message, which ends with the lambda, so a string copy is
	// returned. "(none)" means information without a name, "(error)" that the read itself failed.
	auto first_name = [&type] {
		BMessage info;
		const char* name = "(none)";
		if (type.GetAttrInfo(&info) != B_OK)
			return std::string("(error)");
		info.FindString("attr:name", 0, &name);
		return std::string(name);
	};
	// Reading once before any change gives a kept copy the chance to exist, so a stale one would
	// show in the reads that follow.
	EXPECT_EQ(first_name(), "(none)");

	BMessage info;
	info.AddString("attr:name", "Audio:Artist");
	ASSERT_EQ(type.SetAttrInfo(&info), B_OK);
	// Our own change has to be visible at once, without waiting. Only the other program's change
	// further down is given time.
	EXPECT_EQ(first_name(), "Audio:Artist");

	BMessage other;
	other.AddString("attr:name", "Audio:Genre");
	BMessage record('MIMT');
	record.AddString("type", "audio/x-wav");
	// The attribute information is a message nested in the record under this name, so the other
	// program's version has to be built the same way.
	record.AddMessage("attr_info", &other);
	std::string data((size_t)record.FlattenedSize(), '\0');
	ASSERT_EQ(record.Flatten(data.data(), (ssize_t)data.size()), B_OK);
	write_file(settings.Database("audio/x-wav"), data);
	EXPECT_TRUE(eventually([&] { return first_name() == "Audio:Genre"; }));
}

// Files are typed by their names on several threads at once while another program gives a
// new type the extension; each look-up that follows the change sees it.
TEST(MimeType, ExtensionGivenByAnotherProgramTypesFilesLookedUpMeanwhile)
{
	FreshSettings settings;
	TempDir files;
	std::string path = files.File("song.qvx");
	write_file(path, "just some words");
	// A new node is opened for each call and all state is local, so several threads can call this
	// at once.
	auto type_of = [&path] {
		BNode node(path.c_str());
		char type[B_MIME_TYPE_LENGTH] = {};
		if (BNodeInfo(&node).GetType(type) != B_OK)
			return std::string("(none)");
		return std::string(type);
	};
	// The words alone give no type, because no plain text type is installed here. A later type can
	// therefore only come from the extension.
	ASSERT_EQ(type_of(), "(none)");

	std::atomic<bool> stop(false);
	std::atomic<int> oddAnswers(0);
	std::vector<std::thread> readers;
	for (int i = 0; i < 3; i++) {
		// The readers only count what they see. The checks are made by the main thread, after the
		// threads have ended.
		readers.emplace_back([&] {
			while (!stop.load()) {
				std::string type = type_of();
				// A look-up may fall before or after the change, so both answers are right.
				// Anything else would be a half-read state of the database.
				if (type != "(none)" && type != "audio/x-qvx")
					oddAnswers++;
			}
		});
	}
	write_file(settings.Database("audio/x-qvx"), flattened_record("audio/x-qvx", "Qvx", "qvx"));

	// EXPECT is needed here: an ASSERT would return while the threads still run, and destroying a
	// thread that was not joined ends the program.
	EXPECT_TRUE(eventually([&] { return type_of() == "audio/x-qvx"; }));
	// The readers loop until they see this flag, so it must be set before the joins or those would
	// never return.
	stop.store(true);
	for (std::thread& reader : readers)
		reader.join();
	EXPECT_EQ(oddAnswers.load(), 0);
	EXPECT_EQ(type_of(), "audio/x-qvx");
}
