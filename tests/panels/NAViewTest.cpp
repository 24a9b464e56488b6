// Name & Attributes: the form, and both directions on real files and names.
#include "PanelTest.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <Box.h>
#include <File.h>
#include <NodeInfo.h>
#include <Path.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <TypeConstants.h>
#include <UserInput.h>

#include "common/ExternalReaders.h"
#include "core/AudioAttributes.h"
#include "core/MessageCodes.h"
#include "panels/JournalFolder.h"
#include "panels/NAView.h"
#include "panels/NAWork.h"
#include "panels/UndoWork.h"

using namespace BPrivate;

namespace {

// The pattern a new or reset panel shows. The rename cases below show what it stands for: artist
// Band, no album, track 3 and title Song give "Band -  - 03 - Song.mp3".
const char* const kDefaultPattern = "/a - /n - /k - /t.mp3";

// Finds the panel's widgets by class and child order, not by name, so a radio button or string
// view added to the form, or a changed order, shifts what the accessors below return.
class NATest : public PanelTest
{
protected:
	virtual void SetUp() override
	{
		PanelTest::SetUp();
		fNA = AddPanel<NAView>();
		Lock();
		BView* box = fNA->FindView("directionBox");
		// A missing box leaves fRadios empty, which the size check below reports.
		for (int32 i = 0; box != NULL && i < box->CountChildren(); i++) {
			if (BRadioButton* radio = dynamic_cast<BRadioButton*>(box->ChildAt(i)))
				fRadios.push_back(radio);
		}
		for (int32 i = 0; i < fNA->CountChildren(); i++) {
			if (BStringView* line = dynamic_cast<BStringView*>(fNA->ChildAt(i)))
				fLegend.push_back(line);
			if (BTextControl* text = dynamic_cast<BTextControl*>(fNA->ChildAt(i)))
				fPattern = text;
		}
		Unlock();
		// These checks stand after Unlock because a failed ASSERT returns from SetUp at once and
		// would otherwise leave the window locked.
		ASSERT_EQ(fRadios.size(), 2u);
		ASSERT_EQ(fLegend.size(), 8u);
		ASSERT_NE(fPattern, nullptr);
	}

	BRadioButton* ToName() const { return fRadios[0]; }
	BRadioButton* ToAttributes() const { return fRadios[1]; }
	// Relies on the wildcard line being the last of the eight string views added to the panel.
	BStringView* Wildcard() const { return fLegend.back(); }

	// Asks the file system, not the list item, so a test can tell a real rename from a changed
	// list text.
	bool Exists(const char* name) const { return access(fDir.File(name).c_str(), F_OK) == 0; }

	NAView* fNA;
	std::vector<BRadioButton*> fRadios;
	std::vector<BStringView*> fLegend;
	BTextControl* fPattern = NULL;
};

// Root may write any file, so for as long as this lives the whole process (the window's and
// the worker's threads too) acts as user nobody and file permissions bind. Not root, they
// bind already.
class Unprivileged
{
public:
	Unprivileged() : fDropped(false), fBinds(geteuid() != 0)
	{
		if (fBinds)
			return;
		const uid_t kNobody = 65534;
		fDropped = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
		if (!fDropped && setegid(0) != 0)
			ADD_FAILURE() << "could not take the group back";
		fBinds = fDropped;
	}

	~Unprivileged()
	{
		// The reverse order of the constructor: user first, to have root's rights back before the
		// group is set. Without this the remaining tests in the process would run as nobody.
		if (fDropped && (seteuid(0) != 0 || setegid(0) != 0))
			ADD_FAILURE() << "could not become root again";
	}

	// False only when running as root and the switch failed; a test that depends on permissions
	// must then skip.
	bool PermissionsBind() const { return fBinds; }

private:
	bool fDropped;
	bool fBinds;
};

} // namespace

TEST_F(NATest, FormFollowsSelectionDirectionAndReset)
{
	// Nothing is selected yet, so the controls are disabled, though they already show their
	// default values.
	Lock();
	EXPECT_STREQ(ToName()->Label(), "Attributes -> Name");
	EXPECT_STREQ(ToAttributes()->Label(), "Name -> Attributes");
	EXPECT_EQ(ToName()->Value(), B_CONTROL_ON);
	EXPECT_FALSE(ToName()->IsEnabled());
	EXPECT_FALSE(ToAttributes()->IsEnabled());
	EXPECT_FALSE(fPattern->IsEnabled());
	EXPECT_STREQ(fPattern->Text(), kDefaultPattern);
	// Leaves out the last line, the wildcard, which shows only while Name -> Attributes is chosen.
	for (size_t line = 0; line + 1 < fLegend.size(); line++)
		EXPECT_FALSE(fLegend[line]->IsHidden()) << fLegend[line]->Text();
	EXPECT_STREQ(Wildcard()->Text(), "Wildcard = /*");
	EXPECT_TRUE(Wildcard()->IsHidden());
	Unlock();

	EntryRefItem* item = AddFile("a.mp3");
	Select({item});
	user_click(ToAttributes());
	user_type(fPattern, "/t.mp3");
	Lock();
	EXPECT_TRUE(fPattern->IsEnabled());
	EXPECT_FALSE(Wildcard()->IsHidden());
	Unlock();

	// The typed pattern survives a selection change; Reset brings the default back.
	Select({item});
	Lock();
	EXPECT_STREQ(fPattern->Text(), "/t.mp3");
	EXPECT_EQ(ToAttributes()->Value(), B_CONTROL_ON);
	fNA->Reset();
	EXPECT_STREQ(fPattern->Text(), kDefaultPattern);
	EXPECT_EQ(ToName()->Value(), B_CONTROL_ON);
	EXPECT_TRUE(Wildcard()->IsHidden());
	Unlock();

	// There and back again: the wildcard line has to hide on a click as well, not only through
	// Reset.
	user_click(ToAttributes());
	user_click(ToName());
	Lock();
	EXPECT_TRUE(Wildcard()->IsHidden());
	Unlock();
}

TEST_F(NATest, PatternFieldReachesSixPixelsShortOfAWiderPanel)
{
	Lock();
	// Built directly, not with AddPanel, which fixes the size at 400 by 400. It is resized before
	// it joins the window, so the field has to follow a resize made while the panel is still
	// detached.
	NAView* panel = new NAView(BRect(0, 0, 100, 100));
	panel->ResizeTo(500, panel->Bounds().Height());
	fAppView->AddChild(panel);
	BTextControl* pattern = NULL;
	for (int32 i = 0; i < panel->CountChildren(); i++) {
		if (BTextControl* text = dynamic_cast<BTextControl*>(panel->ChildAt(i)))
			pattern = text;
	}
	ASSERT_NE(pattern, nullptr);
	EXPECT_EQ(pattern->Frame().left, 6);
	// The panel is 500 wide, so 500 - 6 = 494, the same margin as on the left.
	EXPECT_EQ(pattern->Frame().right, 494);
	EXPECT_GT(pattern->TextView()->Frame().Height(), 8);
	// The text must start to the right of its label, or the two would overlap.
	EXPECT_GT(pattern->TextView()->Frame().left, pattern->StringWidth("Pattern:"));
	Unlock();
}

TEST_F(NATest, NameToAttributesWritesTheMatchedFields)
{
	EntryRefItem* item = AddFile("Band - Record - 03 - Song.mp3");
	// The default pattern has no place for a year, so this value must come through the run
	// unchanged.
	write_int32_attribute(PathOf(item), "Audio:Year", 1999);
	Select({item});
	user_click(ToAttributes());

	ApplyAndWait();
	std::string path = fDir.File("Band - Record - 03 - Song.mp3");
	EXPECT_EQ(getfattr_text(path, "Audio:Artist"), "Band");
	EXPECT_EQ(getfattr_text(path, "Audio:Album"), "Record");
	EXPECT_EQ(getfattr_text(path, "Audio:Title"), "Song");
	// The name says "03", but the attribute is the 32-bit integer 3. AudioAttributes pads it back
	// to two digits, hence "03" further down.
	uint32 type;
	std::string data;
	ASSERT_TRUE(getfattr_value(path, "Audio:Track", &type, &data));
	EXPECT_EQ(type, (uint32)B_INT32_TYPE);
	EXPECT_EQ(getfattr_text(path, "Audio:Track"), "3");
	EXPECT_EQ(getfattr_text(path, "Audio:Year"), "1999");
	// Neither field is in the pattern and neither was set beforehand; the reader reports that as
	// "(none)".
	EXPECT_EQ(getfattr_text(path, "Audio:Comment"), "(none)");
	EXPECT_EQ(getfattr_text(path, "Audio:Genre"), "(none)");

	BFile file(item->EntryRef(), B_READ_ONLY);
	AudioAttributes attributes(&file);
	EXPECT_STREQ(attributes.Artist(), "Band");
	EXPECT_STREQ(attributes.Track(), "03");

	// Nothing renamed, nothing to sort.
	EXPECT_EQ(fAppView->Messages(true),
	          (std::vector<uint32>{MSG_WORK_STARTED, MSG_PROGRESS_MAX, MSG_PROGRESS_STEP,
	                               MSG_PROGRESS_RESET, MSG_WORK_FINISHED}));
	EXPECT_EQ(TextOf(item), "Band - Record - 03 - Song.mp3");
}

// A name from an old disk holds Latin-1 bytes: it is read as Latin-1 as a whole, so its
// values reach the attributes as UTF-8 and a pattern's own letters beyond ASCII match it;
// a UTF-8 name's values stay as they are.
TEST_F(NATest, NameToAttributesWritesUtf8FromALatin1Name)
{
	struct
	{
		const char* pattern;
		const char* name;
		const char* artist;
		const char* title;
	} cases[] = {
	    {kDefaultPattern, "Bj\xf6rk - Post - 01 - J\xf3ga.mp3", "Bj\xc3\xb6rk", "J\xc3\xb3ga"},
	    {kDefaultPattern, "Sigur R\xc3\xb3s - () - 02 - Vaka.mp3", "Sigur R\xc3\xb3s", "Vaka"},
	    // A middle dot between the values; the title's bytes would be valid UTF-8 alone.
	    {"/a \xc2\xb7 /t.mp3", "Bj\xf6rk \xb7 \xc3\xa9t\xc3\xa9.mp3", "Bj\xc3\xb6rk",
	     "\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9"},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.artist);
		EntryRefItem* item = AddFile(test.name);
		Select({item});
		user_click(ToAttributes());
		user_type(fPattern, test.pattern);
		ApplyAndWait();
		std::string path = fDir.File(test.name);
		EXPECT_EQ(getfattr_text(path, "Audio:Artist"), test.artist);
		EXPECT_EQ(getfattr_text(path, "Audio:Title"), test.title);
		EXPECT_EQ(TextOf(item), test.name);
	}
}

namespace {

// One rename: the attributes the file gets, the pattern typed, and the name expected. A NULL
// string leaves its attribute unwritten.
struct RenameCase
{
	const char* artist;
	const char* album;
	// 0 leaves the track attribute unwritten.
	int32 track;
	const char* title;
	// NULL leaves the panel's default pattern in place.
	const char* pattern;
	// NULL when the file keeps its name.
	const char* renamed;
};

class NARename : public NATest, public ::testing::WithParamInterface<RenameCase>
{
};

} // namespace

TEST_P(NARename, AttributesToName)
{
	const RenameCase& test = GetParam();
	EntryRefItem* item = AddFile("original.mp3");
	std::string path = PathOf(item);
	if (test.artist != NULL)
		write_string_attribute(path, "Audio:Artist", test.artist);
	if (test.album != NULL)
		write_string_attribute(path, "Audio:Album", test.album);
	if (test.track > 0)
		write_int32_attribute(path, "Audio:Track", test.track);
	if (test.title != NULL)
		write_string_attribute(path, "Audio:Title", test.title);
	Select({item});
	if (test.pattern != NULL)
		user_type(fPattern, test.pattern);

	ApplyAndWait();
	// MSG_ENTRY_RENAMED comes before the step of its file. MSG_SORT_LIST is expected even when
	// nothing was renamed, while the other direction sends none.
	std::vector<uint32> expected = {MSG_WORK_STARTED, MSG_PROGRESS_MAX};
	if (test.renamed != NULL)
		expected.push_back(MSG_ENTRY_RENAMED);
	expected.insert(expected.end(),
	                {MSG_PROGRESS_STEP, MSG_SORT_LIST, MSG_PROGRESS_RESET, MSG_WORK_FINISHED});
	EXPECT_EQ(fAppView->Messages(true), expected);

	const char* name = test.renamed != NULL ? test.renamed : "original.mp3";
	EXPECT_TRUE(Exists(name)) << name;
	// The old name must be gone exactly when a rename was expected; this catches a copy left
	// behind.
	EXPECT_EQ(Exists("original.mp3"), test.renamed == NULL);
	EXPECT_EQ(TextOf(item), name);
	EXPECT_EQ(PathOf(item), fDir.File(name));
}

// "/a", 253 x and ".mp3" make 259 bytes. The cut at 255 drops just ".mp3", and putting "B" for
// "/a" leaves a name of 254 bytes. The strings are static because RenameCase keeps only pointers
// into them.
static const std::string kLongPattern = "/a" + std::string(253, 'x') + ".mp3";
static const std::string kLongName = "B" + std::string(253, 'x');
// Its 255th byte begins a two-byte character, which goes whole.
static const std::string kSplitPattern = "/a" + std::string(252, 'x') + "\xC3\xA9";
// The pattern has 2 + 252 + 2 = 256 bytes. A plain cut at 255 would keep the lone byte C3;
// dropping the whole character leaves 254 bytes, and so a name of 253.
static const std::string kSplitName = "B" + std::string(252, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, NARename,
    ::testing::Values(
        // Two blanks where the album would be.
        RenameCase{"Band", NULL, 3, "Song", NULL, "Band -  - 03 - Song.mp3"},
        // No value for any token (missing or empty): the name is all the file has.
        RenameCase{NULL, NULL, 0, NULL, NULL, NULL}, RenameCase{"", "", 0, NULL, NULL, NULL},
        // A pattern without tokens has nothing to lose.
        RenameCase{NULL, NULL, 0, NULL, "Fixed.mp3", "Fixed.mp3"},
        RenameCase{"AC/DC", "Record", 3, "Song", NULL, NULL},
        RenameCase{"Band", NULL, 0, NULL, "/a /*.mp3", NULL},
        // The title replaces a "/t" that the artist brought in.
        RenameCase{"Mix/t", NULL, 12, "Song", NULL, "MixSong -  - 12 - Song.mp3"},
        RenameCase{"..", NULL, 0, NULL, "/a", NULL}, RenameCase{".", NULL, 0, NULL, "/a", NULL},
        RenameCase{NULL, NULL, 0, NULL, "/n", NULL},
        // A pattern is cut at 255 bytes.
        RenameCase{"B", NULL, 0, NULL, kLongPattern.c_str(), kLongName.c_str()},
        RenameCase{"B", NULL, 0, NULL, kSplitPattern.c_str(), kSplitName.c_str()},
        // The name it has already: nothing to rename, nothing to tell AppView.
        RenameCase{"original", NULL, 0, NULL, "/a.mp3", NULL}));

TEST_F(NATest, SameNewNameTwiceLeavesTheSecondAsItWas)
{
	EntryRefItem* first = AddFile("first.mp3");
	EntryRefItem* second = AddFile("second.mp3");
	// Equal artist and title, with no album or track, give both files the same new name.
	for (EntryRefItem* item : {first, second}) {
		write_string_attribute(PathOf(item), "Audio:Artist", "Band");
		write_string_attribute(PathOf(item), "Audio:Title", "Song");
	}
	std::string existing = fDir.File("Band -  -  - Song.mp3");
	SelectAll();

	ApplyAndWait();
	EXPECT_EQ(TextOf(first), "Band -  -  - Song.mp3");
	EXPECT_EQ(TextOf(second), "second.mp3");
	EXPECT_TRUE(Exists("second.mp3"));
	EXPECT_FALSE(Exists("first.mp3"));
	// The attributes are still there under the new name, so the second file did not replace the
	// first with something else.
	EXPECT_EQ(getfattr_text(existing, "Audio:Artist"), "Band");
	// One rename but two steps: the refused file still counts as progress, and the batch goes on
	// to its end.
	EXPECT_EQ(fAppView->Messages(true),
	          (std::vector<uint32>{MSG_WORK_STARTED, MSG_PROGRESS_MAX, MSG_ENTRY_RENAMED,
	                               MSG_PROGRESS_STEP, MSG_PROGRESS_STEP, MSG_SORT_LIST,
	                               MSG_PROGRESS_RESET, MSG_WORK_FINISHED}));
}

// More files than a group holds: each is renamed from its own values, and of two files
// that get the same name the one first in the list takes it, across groups as within one.
TEST_F(NATest, ManyFilesAreRenamedInListOrderFromTheirOwnValues)
{
	const int32 kCount = 300;
	std::vector<EntryRefItem*> items;
	for (int32 i = 0; i < kCount; i++) {
		char name[32];
		snprintf(name, sizeof(name), "f%03d.mp3", (int)i);
		items.push_back(AddFile(name));
		// Files 2k - 1 and 2k share their values, so 255 and 256 meet across groups.
		std::string artist = "Band " + std::to_string((i + 1) / 2);
		write_string_attribute(PathOf(items.back()), "Audio:Artist", artist.c_str());
	}
	SelectAll();
	user_type(fPattern, "/a.mp3");

	ApplyAndWait();
	for (int32 i = 0; i < kCount; i++) {
		bool first = i % 2 == 1 || i == 0;
		char name[32];
		snprintf(name, sizeof(name), "f%03d.mp3", (int)i);
		std::string expected = first ? "Band " + std::to_string((i + 1) / 2) + ".mp3" : name;
		EXPECT_EQ(TextOf(items[i]), expected) << i;
		EXPECT_EQ(getfattr_text(PathOf(items[i]), "Audio:Artist"),
		          "Band " + std::to_string((i + 1) / 2))
		    << i;
	}
	std::vector<uint32> messages = fAppView->Messages(true);
	EXPECT_EQ(std::count(messages.begin(), messages.end(), (uint32)MSG_ENTRY_RENAMED),
	          kCount / 2 + 1);
	EXPECT_EQ(std::count(messages.begin(), messages.end(), (uint32)MSG_PROGRESS_STEP), kCount);
}

// An undo of more files than it restores at once tells the window of each file once, and
// of its outcome before its end.
TEST_F(NATest, AnUndoOfManyRenamesStepsOncePerFileAndReportsBeforeItEnds)
{
	const int32 kCount = 300;
	std::vector<std::string> names;
	for (int32 i = 0; i < kCount; i++) {
		names.push_back("f" + std::to_string(i) + ".mp3");
		EntryRefItem* item = AddFile(names.back().c_str());
		write_string_attribute(PathOf(item), "Audio:Artist", ("Band " + std::to_string(i)).c_str());
	}
	SelectAll();
	user_type(fPattern, "/a.mp3");
	ApplyAndWait();
	ASSERT_EQ(access(fDir.File("Band 0.mp3").c_str(), F_OK), 0);
	fAppView->Clear();

	BPath folder;
	BString journal;
	ASSERT_EQ(JournalFolder::GetFolder(&folder), B_OK);
	ASSERT_EQ(JournalFolder::FindLatest(folder.Path(), &journal), B_OK);
	UndoWork* undo = new UndoWork(journal.String());
	Lock();
	undo->TakeTarget(fAppView);
	Unlock();
	ASSERT_EQ(Worker::Start(undo, Worker::RunThread, "UndoLastBatch"), B_OK);
	ASSERT_TRUE(fAppView->WaitForFinished());
	Worker::WaitForEnd();

	std::vector<uint32> expected = {MSG_WORK_STARTED, MSG_PROGRESS_MAX};
	expected.insert(expected.end(), kCount, MSG_PROGRESS_STEP);
	expected.insert(expected.end(), {MSG_UNDO_FINISHED, MSG_PROGRESS_RESET, MSG_WORK_FINISHED});
	EXPECT_EQ(fAppView->Messages(), expected);
	EXPECT_EQ(fAppView->MaxValue(), kCount);
	for (const std::string& name : names)
		EXPECT_EQ(access(fDir.File(name.c_str()).c_str(), F_OK), 0) << name;
}

TEST_F(NATest, ReadOnlyFileIsRenamedFromItsValues)
{
	EntryRefItem* item = AddFile("original.mp3");
	std::string path = PathOf(item);
	write_string_attribute(path, "Audio:Artist", "Band");
	// Typed beforehand: as nobody the worker cannot read this test's settings folder to
	// type the file by its extension.
	{
		BFile typed(item->EntryRef(), B_READ_WRITE);
		ASSERT_EQ(BNodeInfo(&typed).SetType("audio/x-mpeg"), B_OK);
	}
	ASSERT_EQ(chmod(path.c_str(), 0444), 0);
	// Only the file is read-only: its folder lets anyone rename it.
	ASSERT_EQ(chmod(fDir.Path(), 0777), 0);
	Select({item});
	user_type(fPattern, "/a.mp3");

	{
		Unprivileged nobody;
		if (!nobody.PermissionsBind())
			GTEST_SKIP() << "running as root, and cannot act as another user";
		int writable = open(path.c_str(), O_WRONLY);
		if (writable >= 0)
			close(writable);
		ASSERT_LT(writable, 0) << "the file can still be written";
		// Nobody cannot reach this test's state folder for a journal: applied without
		// undo, as the user may choose then.
		fNA->SetNextWithoutUndo();
		ApplyAndWait();
	}
	EXPECT_TRUE(Exists("Band.mp3"));
	EXPECT_FALSE(Exists("original.mp3"));
	EXPECT_EQ(TextOf(item), "Band.mp3");
}

TEST(NAWorkNames, RefusesNamesThatAreNoLeafOfTheFolder)
{
	struct
	{
		const char* name;
		bool renameable;
	} cases[] = {
	    {"", false},  {".", false},  {"..", false},         {"AC/DC - Song.mp3", false},
	    {"/", false}, {"...", true}, {".hidden.mp3", true}, {" -  -  - .mp3", true},
	};
	for (const auto& test : cases)
		EXPECT_EQ(NAWork::IsRenameable(BString(test.name)), test.renameable) << test.name;
}
