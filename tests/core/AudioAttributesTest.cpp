// The seven fields in the typed attributes of real files, and their declaration in the
// file type database.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <set>
#include <string>

#include <DebugCapture.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include "core/AudioAttribute.h"
#include "core/AudioAttributes.h"
#include "common/FreshSettings.h"

namespace {

// The order in which a store declares the attributes. The tests below rely on it: positions 3 and
// 5 are the two int32 fields, and position 6 is the one added last.
const char* const kNames[] = {"Audio:Artist",  "Audio:Album", "Audio:Title", "Audio:Year",
                              "Audio:Comment", "Audio:Track", "Audio:Genre"};

// Each test gets a new fixture, hence an empty type database and an empty folder; attribute
// declarations made by one test do not reach the next.
class AudioAttributesTest : public ::testing::Test
{
protected:
	// Makes an empty file. The name matters: the store finds a type for "song.mp3" and none for
	// "untyped".
	std::string MakeFile(const char* name)
	{
		std::string path = fDir.File(name);
		fclose(fopen(path.c_str(), "w"));
		return path;
	}

	// The stored type and bytes of an attribute, as the file system holds them.
	std::string Stored(const std::string& path, const char* name, type_code* type)
	{
		// Opens the file by its path, apart from the BFile under test, and returns the whole value
		// with any terminator. When the attribute is absent, *type is left as it was.
		BNode node(path.c_str());
		attr_info info;
		if (node.GetAttrInfo(name, &info) != B_OK)
			return "(absent)";
		*type = info.type;
		std::string data((size_t)info.size, '\0');
		node.ReadAttr(name, info.type, 0, data.data(), data.size());
		return data;
	}

	FreshSettings fSettings;
	TempDir fDir;
};

int
count_of(const std::string& text, const char* line)
{
	int count = 0;
	// The search goes on one character after each hit, so overlapping matches would count
	// separately.
	for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
		count++;
	return count;
}

std::string
int32_bytes(int32 value)
{
	// The explicit length is needed because small numbers contain zero bytes, at which a plain C
	// string would end.
	return std::string((const char*)&value, sizeof(value));
}

// What the store says its last write of the named attribute stored; NULL for none.
const std::string*
written_to(const AudioAttributes& store, const char* attribute)
{
	// Looks the field up by the name the store reports, so callers need not know its number. NULL
	// stands both for a field with nothing written and for a name no field has.
	for (int32 field = 0; field < 7; field++) {
		const char* name = nullptr;
		const std::string* written = store.Written(field, &name);
		if (name != nullptr && strcmp(name, attribute) == 0)
			return written;
	}
	return nullptr;
}

// One field's trip through the store: set a value, write it, compare the stored bytes, read it
// back. The member pointers let a single loop drive the methods of different fields.
struct FieldCase
{
	void (AudioInfo::*set)(const char*);
	status_t (AudioInfo::*write)();
	status_t (AudioInfo::*read)();
	const char* (AudioInfo::*get)();
	const char* attribute;
	const char* value;
	type_code storedType;
	// A std::string with an explicit length, so that terminators and zero bytes take part in the
	// comparison.
	std::string storedBytes;
	// B_ERROR is expected where the value set was empty or null: the attribute then exists with
	// its type but holds no bytes, and reading it back fails.
	status_t readStatus;
	const char* readBack;
};

} // namespace

TEST_F(AudioAttributesTest, FieldsRoundTripThroughTheirStoredForms)
{
	// The values show the conversions. Text is trimmed, so "  The Band \t" is stored as eight
	// letters and a NUL. Numbers become int32: "3/12" keeps 3, blanks give 0 and 99999999999 stops
	// at INT32_MAX. A track reads back with at least two digits (7 as "07"), a year without
	// padding ("07" as "7"). Blank text stores a lone NUL, unlike empty text, which stores
	// nothing.
	FieldCase cases[] = {
	    {&AudioInfo::SetArtist, &AudioInfo::WriteArtist, &AudioInfo::ReadArtist, &AudioInfo::Artist,
	     "Audio:Artist", "  The Band \t", B_STRING_TYPE, std::string("The Band", 9), B_OK,
	     "The Band"},
	    {&AudioInfo::SetYear, &AudioInfo::WriteYear, &AudioInfo::ReadYear, &AudioInfo::Year,
	     "Audio:Year", "1999", B_INT32_TYPE, int32_bytes(1999), B_OK, "1999"},
	    {&AudioInfo::SetYear, &AudioInfo::WriteYear, &AudioInfo::ReadYear, &AudioInfo::Year,
	     "Audio:Year", "07", B_INT32_TYPE, int32_bytes(7), B_OK, "7"},
	    {&AudioInfo::SetTrack, &AudioInfo::WriteTrack, &AudioInfo::ReadTrack, &AudioInfo::Track,
	     "Audio:Track", "7", B_INT32_TYPE, int32_bytes(7), B_OK, "07"},
	    {&AudioInfo::SetTrack, &AudioInfo::WriteTrack, &AudioInfo::ReadTrack, &AudioInfo::Track,
	     "Audio:Track", "12", B_INT32_TYPE, int32_bytes(12), B_OK, "12"},
	    {&AudioInfo::SetTrack, &AudioInfo::WriteTrack, &AudioInfo::ReadTrack, &AudioInfo::Track,
	     "Audio:Track", "3/12", B_INT32_TYPE, int32_bytes(3), B_OK, "03"},
	    {&AudioInfo::SetYear, &AudioInfo::WriteYear, &AudioInfo::ReadYear, &AudioInfo::Year,
	     "Audio:Year", "   ", B_INT32_TYPE, int32_bytes(0), B_OK, "0"},
	    {&AudioInfo::SetYear, &AudioInfo::WriteYear, &AudioInfo::ReadYear, &AudioInfo::Year,
	     "Audio:Year", "99999999999", B_INT32_TYPE, int32_bytes(INT32_MAX), B_OK, "2147483647"},
	    {&AudioInfo::SetGenre, &AudioInfo::WriteGenre, &AudioInfo::ReadGenre, &AudioInfo::Genre,
	     "Audio:Genre", "   ", B_STRING_TYPE, std::string(1, '\0'), B_OK, ""},
	    {&AudioInfo::SetComment, &AudioInfo::WriteComment, &AudioInfo::ReadComment,
	     &AudioInfo::Comment, "Audio:Comment", "", B_STRING_TYPE, "", B_ERROR, ""},
	    {&AudioInfo::SetYear, &AudioInfo::WriteYear, &AudioInfo::ReadYear, &AudioInfo::Year,
	     "Audio:Year", nullptr, B_INT32_TYPE, "", B_ERROR, ""},
	};
	int number = 0;
	for (const FieldCase& test : cases) {
		std::string label =
		    std::string(test.attribute) + " = " + (test.value != nullptr ? test.value : "(null)");
		// Every case has a file of its own, so no attribute left by an earlier case can be read by
		// mistake.
		std::string path = MakeFile(("song" + std::to_string(number++) + ".mp3").c_str());
		BFile file(path.c_str(), B_READ_WRITE);
		AudioAttributes store(&file);
		(store.*test.set)(test.value);
		EXPECT_EQ((store.*test.write)(), B_OK) << label;

		type_code type = 0;
		EXPECT_EQ(Stored(path, test.attribute, &type), test.storedBytes) << label;
		EXPECT_EQ(type, test.storedType) << label;
		// The journal takes this for the state after, so it must be the stored bytes exactly.
		const std::string* written = written_to(store, test.attribute);
		ASSERT_NE(written, nullptr) << label;
		EXPECT_EQ(*written, test.storedBytes) << label;

		// A second store on the same file has to take its value from the attribute, not from
		// memory. Reading does not count as writing, so it reports nothing written.
		AudioAttributes reread(&file);
		EXPECT_EQ(written_to(reread, test.attribute), nullptr) << label;
		EXPECT_EQ((reread.*test.read)(), test.readStatus) << label;
		const char* value = (reread.*test.get)();
		EXPECT_STREQ(value != nullptr ? value : "(null)", test.readBack) << label;
	}
}

TEST_F(AudioAttributesTest, YearStoredAsAStringByAnotherProgram)
{
	std::string path = MakeFile("song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	// The length 5 includes the terminator.
	ASSERT_EQ(file.WriteAttr("Audio:Year", B_STRING_TYPE, 0, "2004", 5), 5);
	AudioAttributes store(&file);
	EXPECT_STREQ(store.Year(), "2004");

	// No setter is called: the value loaded while building the store is written back, and the
	// attribute changes from a string to an int32.
	ASSERT_EQ(store.WriteYear(), B_OK);
	type_code type = 0;
	EXPECT_EQ(Stored(path, "Audio:Year", &type), int32_bytes(2004));
	EXPECT_EQ(type, (type_code)B_INT32_TYPE);
}

TEST_F(AudioAttributesTest, ReadOnlyFileReadsButNeverWrites)
{
	std::string path = MakeFile("song.mp3");
	{
		// This scope closes the writable file before it is opened again for reading only.
		BFile file(path.c_str(), B_READ_WRITE);
		AudioAttributes store(&file);
		store.SetArtist("Kept");
		ASSERT_EQ(store.WriteArtist(), B_OK);
	}
	BFile file(path.c_str(), B_READ_ONLY);
	AudioAttributes store(&file);
	EXPECT_STREQ(store.Artist(), "Kept");
	BPrivate::DebugCapture capture;
	// The setters change only the values in memory. Each write then fails, the store reports
	// nothing written, and the file keeps "Kept" and gains no year.
	store.SetArtist("Changed");
	store.SetYear("2000");
	EXPECT_EQ(store.WriteArtist(), B_ERROR);
	EXPECT_EQ(store.Write(), B_ERROR);
	EXPECT_TRUE(capture.Contains("File isn't writable.\n"));
	EXPECT_EQ(written_to(store, "Audio:Artist"), nullptr);
	EXPECT_EQ(written_to(store, "Audio:Year"), nullptr);
	type_code type;
	EXPECT_EQ(Stored(path, "Audio:Artist", &type), std::string("Kept", 5));
	EXPECT_EQ(Stored(path, "Audio:Year", &type), "(absent)");
}

TEST_F(AudioAttributesTest, UnreadableAttributesGiveTheirErrorLinesAndKeepTheValue)
{
	std::string path = MakeFile("song.mp3");
	// Written past the BeOS API: two bytes are too few for the type code in front of the data, so
	// the attribute's info cannot be read.
	ASSERT_EQ(setxattr(path.c_str(), "user.haiku.Audio:Album", "ab", 2, 0), 0);
	BFile file(path.c_str(), B_READ_WRITE);
	// This one is well formed, but its type is neither a string nor an int32, which leads to the
	// other error line.
	ASSERT_EQ(file.WriteAttr("Audio:Title", B_RAW_TYPE, 0, "raw", 3), 3);

	BPrivate::DebugCapture capture;
	AudioAttributes store(&file);
	store.SetAlbum("mine");
	store.SetTitle("mine");
	// Building the store already read both attributes and gave their error lines; clearing them
	// makes sure that the lines found below come from the explicit reads.
	capture.Clear();
	EXPECT_EQ(store.ReadAlbum(), B_ERROR);
	EXPECT_TRUE(capture.Contains("Can't get attribute info.\n"));
	EXPECT_EQ(store.ReadTitle(), B_ERROR);
	EXPECT_TRUE(capture.Contains("Attribute type isn't B_STRING_TYPE or B_INT32_TYPE.\n"));
	EXPECT_STREQ(store.Album(), "mine");
	EXPECT_STREQ(store.Title(), "mine");
	EXPECT_EQ(store.ReadGenre(), B_ERROR);

	// A BFile that was never opened is not readable, so the read stops before it looks for the
	// attribute.
	BFile closed;
	AudioAttribute attribute(&closed, "Artist", "Audio:Artist", B_STRING_TYPE);
	capture.Clear();
	EXPECT_EQ(attribute.Read(), B_ERROR);
	EXPECT_TRUE(capture.Contains("File isn't readable.\n"));
	char raw[8];
	// Still two bytes: the failed reads did not repair or remove the malformed attribute.
	EXPECT_EQ(getxattr(path.c_str(), "user.haiku.Audio:Album", raw, sizeof(raw)), 2);
}

// Linux limits one attribute value to 65536 bytes, so the 70000 letters are refused. Were "short"
// still reported as written after that, a caller would take an older write for the result of this
// one.
TEST_F(AudioAttributesTest, AFailedWriteForgetsWhatTheWriteBeforeItStored)
{
	std::string path = MakeFile("song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	AudioAttributes store(&file);
	store.SetComment("short");
	ASSERT_EQ(store.WriteComment(), B_OK);
	ASSERT_NE(written_to(store, "Audio:Comment"), nullptr);
	// Beyond what the file system takes for one attribute.
	store.SetComment(std::string(70000, 'x').c_str());
	EXPECT_EQ(store.WriteComment(), B_ERROR);
	EXPECT_EQ(written_to(store, "Audio:Comment"), nullptr);
}

TEST_F(AudioAttributesTest, WholeRecordGoesOnPastAFailingField)
{
	std::string path = MakeFile("song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	AudioAttributes store(&file);
	store.SetArtist("A");
	store.SetGenre("Rock");
	ASSERT_EQ(store.Write(), B_OK);
	// The album lies between artist and genre in the field order. Spoiling its type shows that the
	// read reports the failure and still reaches the fields on both sides.
	ASSERT_EQ(file.WriteAttr("Audio:Album", B_RAW_TYPE, 0, "x", 1), 1);
	AudioAttributes reread(&file);
	EXPECT_EQ(reread.Read(), B_ERROR);
	EXPECT_STREQ(reread.Artist(), "A");
	EXPECT_STREQ(reread.Genre(), "Rock");
}

TEST_F(AudioAttributesTest, BuildingAStoreDeclaresTheSevenAttributesOnce)
{
	std::string path = MakeFile("song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	{
		// Building the store is enough to declare the attributes; nothing is set or written.
		AudioAttributes store(&file);
	}
	BMessage info;
	ASSERT_EQ(BMimeType("audio/x-mpeg").GetAttrInfo(&info), B_OK);
	for (int32 i = 0; i < 7; i++) {
		const char* name = nullptr;
		ASSERT_EQ(info.FindString("attr:name", i, &name), B_OK) << i;
		EXPECT_STREQ(name, kNames[i]);
		int32 type = 0;
		info.FindInt32("attr:type", i, &type);
		EXPECT_EQ(type, (int32)(i == 3 || i == 5 ? B_INT32_TYPE : B_STRING_TYPE)) << name;
		const char* publicName = nullptr;
		info.FindString("attr:public_name", i, &publicName);
		// The public name is the attribute name without its prefix: "Audio:Artist" is shown as
		// "Artist".
		EXPECT_STREQ(publicName, kNames[i] + strlen("Audio:")) << name;
		bool flag = false;
		EXPECT_EQ(info.FindBool("attr:public", i, &flag), B_OK);
		EXPECT_TRUE(flag);
		EXPECT_EQ(info.FindBool("attr:viewable", i, &flag), B_OK);
		EXPECT_TRUE(flag);
		EXPECT_EQ(info.FindBool("attr:editable", i, &flag), B_OK);
		EXPECT_TRUE(flag);
		EXPECT_EQ(info.FindBool("attr:extra", i, &flag), B_OK);
		EXPECT_FALSE(flag);
		// Starts at a value no check expects, so a number that was not filled in cannot pass for
		// one.
		int32 number = -1;
		EXPECT_EQ(info.FindInt32("attr:width", i, &number), B_OK);
		EXPECT_EQ(number, 30);
		EXPECT_EQ(info.FindInt32("attr:alignment", i, &number), B_OK);
		EXPECT_EQ(number, 0);
	}
	const char* name;
	// Index 7 would be an eighth declaration.
	EXPECT_NE(info.FindString("attr:name", 7, &name), B_OK);

	// A second store finds all seven declared and must leave them alone; adding them blindly would
	// make fourteen.
	AudioAttributes again(&file);
	BMessage unchanged;
	ASSERT_EQ(BMimeType("audio/x-mpeg").GetAttrInfo(&unchanged), B_OK);
	int32 count = 0;
	type_code type;
	unchanged.GetInfo("attr:name", &type, &count);
	EXPECT_EQ(count, 7);
}

TEST_F(AudioAttributesTest, OnlyTheMissingAttributeIsAdded)
{
	BMessage info;
	// Declares every attribute but the last, "Audio:Genre", with a width of 77 where the store
	// itself uses 30. The width then tells old declarations from new ones.
	for (int i = 0; i < 6; i++) {
		info.AddString("attr:name", kNames[i]);
		info.AddString("attr:public_name", "kept");
		info.AddInt32("attr:type", B_STRING_TYPE);
		info.AddBool("attr:public", true);
		info.AddBool("attr:viewable", true);
		info.AddBool("attr:editable", true);
		info.AddInt32("attr:width", 77);
		info.AddInt32("attr:alignment", 0);
		info.AddBool("attr:extra", false);
	}
	ASSERT_EQ(BMimeType("audio/x-wav").SetAttrInfo(&info), B_OK);
	std::string path = MakeFile("song.wav");
	BFile file(path.c_str(), B_READ_WRITE);
	// The first round adds the missing attribute; the second must find it and add nothing. In
	// both, entry 0 keeps width 77 and entry 6 has 30.
	for (int round = 0; round < 2; round++) {
		AudioAttributes store(&file);
		BMessage after;
		ASSERT_EQ(BMimeType("audio/x-wav").GetAttrInfo(&after), B_OK);
		int32 count = 0;
		type_code type;
		after.GetInfo("attr:name", &type, &count);
		EXPECT_EQ(count, 7) << round;
		const char* name = nullptr;
		after.FindString("attr:name", 6, &name);
		EXPECT_STREQ(name, "Audio:Genre");
		int32 width = 0;
		after.FindInt32("attr:width", 0, &width);
		EXPECT_EQ(width, 77);
		after.FindInt32("attr:width", 6, &width);
		EXPECT_EQ(width, 30);
	}
}

TEST_F(AudioAttributesTest, UntypedFileStillReadsAndWrites)
{
	std::string path = MakeFile("untyped");
	BFile file(path.c_str(), B_READ_WRITE);
	AudioAttributes store(&file);
	store.SetTitle("Title");
	ASSERT_EQ(store.WriteTitle(), B_OK);
	AudioAttributes reread(&file);
	EXPECT_STREQ(reread.Title(), "Title");
	// Values need no file type, but declarations do: with no type to hold them, the attribute does
	// not exist there and cannot be created.
	AudioAttribute attribute(&file, "Title", "Audio:Title", B_STRING_TYPE);
	EXPECT_FALSE(attribute.Exists());
	EXPECT_EQ(attribute.Create(), B_ERROR);
	EXPECT_EQ(reread.InitAttribute(nullptr), B_ERROR);
}

// The seven declarations share one look-up of the file's type; a batch of thousands of
// files would otherwise pay for fourteen of them per file.
TEST_F(AudioAttributesTest, BuildingAStoreLooksTheFileTypeUpOnce)
{
	std::string path = MakeFile("untyped");
	BFile file(path.c_str(), B_READ_WRITE);
	BPrivate::DebugCapture capture;
	AudioAttributes store(&file);
	// The line is given once per look-up, so its count is the number of look-ups.
	EXPECT_EQ(count_of(capture.Text(), "has no type"), 1) << capture.Text();
	EXPECT_EQ(store.InitAttribute(nullptr), B_ERROR);
}

// A caller that has the file's type gives it: the declarations go to that type, and the
// file's own type is not looked up again.
TEST_F(AudioAttributesTest, AStoreGivenTheFileTypeDeclaresToItWithoutALookup)
{
	std::string path = MakeFile("untyped");
	BFile file(path.c_str(), B_READ_WRITE);
	BPrivate::DebugCapture capture;
	AudioAttributes store(&file, "audio/x-mpeg");
	// This file has no type, so a look-up would have left that line in the capture.
	EXPECT_FALSE(capture.Contains("has no type")) << capture.Text();
	BMessage info;
	ASSERT_EQ(BMimeType("audio/x-mpeg").GetAttrInfo(&info), B_OK);
	const char* name = nullptr;
	for (int32 index = 0; index < 7; index++) {
		ASSERT_EQ(info.FindString("attr:name", index, &name), B_OK);
		EXPECT_STREQ(name, kNames[index]);
	}
}

// Building the store reads the attributes the file lists and gives the error line for each
// it lacks; a later read asks the file again, so an attribute added since is found.
TEST_F(AudioAttributesTest, AttributesTheFileLacksAreReadAgainLater)
{
	std::string path = MakeFile("song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	ASSERT_EQ(file.WriteAttr("Audio:Artist", B_STRING_TYPE, 0, "Band", 5), 5);
	// The number 7 as a little-endian int32.
	ASSERT_EQ(file.WriteAttr("Audio:Track", B_INT32_TYPE, 0, "\7\0\0\0", 4), 4);
	BPrivate::DebugCapture capture;
	AudioAttributes store(&file);
	EXPECT_STREQ(store.Artist(), "Band");
	EXPECT_STREQ(store.Track(), "07");
	EXPECT_EQ(store.Album(), nullptr);
	// Seven fields less the artist and the track leave five error lines.
	EXPECT_EQ(count_of(capture.Text(), "Can't get attribute info.\n"), 5) << capture.Text();

	// A separate node adds the album after the store was built, as another program could.
	BNode other(path.c_str());
	ASSERT_EQ(other.WriteAttr("Audio:Album", B_STRING_TYPE, 0, "Later", 6), 6);
	EXPECT_EQ(store.ReadAlbum(), B_OK);
	EXPECT_STREQ(store.Album(), "Later");
}

TEST_F(AudioAttributesTest, VolumeIndexOfAnAttributeName)
{
	std::string path = MakeFile("song.mp3");
	struct stat st;
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	BFile file(path.c_str(), B_READ_WRITE);
	AudioAttribute attribute(&file, "Artist", "Audio:Artist", B_STRING_TYPE);
	// Indexing is kept per volume and attribute name. Both calls can be repeated: removing an
	// index that is not there and adding one that is both give B_OK. An index on the artist does
	// not make the album indexed.
	EXPECT_FALSE(attribute.IsIndexed(st.st_dev));
	EXPECT_EQ(attribute.RemoveIndex(st.st_dev), B_OK);
	EXPECT_EQ(attribute.Index(st.st_dev), B_OK);
	EXPECT_TRUE(attribute.IsIndexed(st.st_dev));
	EXPECT_EQ(attribute.Index(st.st_dev), B_OK);
	AudioAttribute other(&file, "Album", "Audio:Album", B_STRING_TYPE);
	EXPECT_FALSE(other.IsIndexed(st.st_dev));
	EXPECT_EQ(attribute.RemoveIndex(st.st_dev), B_OK);
	EXPECT_FALSE(attribute.IsIndexed(st.st_dev));
}

// A run keeps the file types found declaring all seven: their declarations are not fetched
// again for its next files, while a new run, or a type that could not declare them, looks.
TEST_F(AudioAttributesTest, ARunLooksAtTheDeclarationsOfEachFileTypeOnce)
{
	std::string path = MakeFile("song.mp3");
	BFile file(path.c_str(), B_READ_WRITE);
	// Counts the names declared now; 0 when the type has no attribute info.
	auto declared = [] {
		BMessage info;
		int32 count = 0;
		type_code type;
		if (BMimeType("audio/x-mpeg").GetAttrInfo(&info) == B_OK)
			info.GetInfo("attr:name", &type, &count);
		return count;
	};
	std::set<std::string> run;
	{
		AudioAttributes store(&file, "audio/x-mpeg", nullptr, &run);
	}
	EXPECT_EQ(declared(), 7);
	EXPECT_EQ(run, std::set<std::string>{"audio/x-mpeg"});

	// Emptying the declarations behind the store's back makes a look visible: a store that looked
	// would declare all seven again, so a count of 0 proves that the set spared the look-up.
	BMessage none;
	ASSERT_EQ(BMimeType("audio/x-mpeg").SetAttrInfo(&none), B_OK);
	{
		AudioAttributes store(&file, "audio/x-mpeg", nullptr, &run);
	}
	EXPECT_EQ(declared(), 0) << "the same run looked again";
	std::set<std::string> nextRun;
	{
		AudioAttributes store(&file, "audio/x-mpeg", nullptr, &nextRun);
	}
	EXPECT_EQ(declared(), 7);

	// A type that could not take the declarations stays out of the set, so the run's next file of
	// that type tries again.
	std::set<std::string> unknownRun;
	{
		AudioAttributes store(&file, "audio/x-not-installed", nullptr, &unknownRun);
	}
	EXPECT_TRUE(unknownRun.empty());
}
