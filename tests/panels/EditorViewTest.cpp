// The Editor's form and its worker, on real files.
#include "PanelTest.h"

#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include <Box.h>
#include <CheckBox.h>
#include <File.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <MimeType.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>

#include "common/ExternalReaders.h"
#include "common/FreshSettings.h"
#include "core/AudioAttributes.h"
#include "core/GenreList.h"
#include "core/ID3Tags.h"
#include "core/AudioFields.h"
#include "panels/EditorView.h"

using namespace BPrivate;

namespace {

// The form's widgets, found by their place in the view tree (they have no names).
struct EditorForm
{
	// The pointers lead into the panel's view tree and the form owns none of them, so they hold
	// only as long as the panel does. Reading a widget through them needs the window's lock.
	BRadioButton* attributes;
	BRadioButton* tags;
	BCheckBox* secondStore;
	BCheckBox* fields[AudioFields::kCount];
	// Genre is the last field and has no entry here: its value is shown by genreField and
	// genreText together.
	BTextControl* texts[AudioFields::kGenre];
	BMenuField* genreField;
	BTextControl* genreText;

	// Call it with the window locked. Child 0 of the panel is the mode box, then each field has a
	// check box at 1 + 2 * field and its input at 2 + 2 * field. A cast to the wrong class gives
	// NULL, so a change in the order of the children shows here first.
	explicit EditorForm(BView* panel)
	{
		BView* modeBox = panel->ChildAt(0);
		attributes = dynamic_cast<BRadioButton*>(modeBox->ChildAt(0));
		tags = dynamic_cast<BRadioButton*>(modeBox->ChildAt(1));
		secondStore = dynamic_cast<BCheckBox*>(modeBox->ChildAt(2));
		for (int32 field = 0; field < AudioFields::kCount; field++)
			fields[field] = dynamic_cast<BCheckBox*>(panel->ChildAt(1 + 2 * field));
		for (int32 field = 0; field < AudioFields::kGenre; field++)
			texts[field] = dynamic_cast<BTextControl*>(panel->ChildAt(2 + 2 * field));
		// The genre box stands where a text field would: 2 * kCount equals 2 + 2 * kGenre, which
		// is child 14 for seven fields.
		BView* genreBox = panel->ChildAt(2 * AudioFields::kCount);
		genreField = dynamic_cast<BMenuField*>(genreBox->ChildAt(0));
		genreText = dynamic_cast<BTextControl*>(genreBox->ChildAt(1));
	}

	// The caller holds the lock. "(none)" stands for a menu without a mark, so that the result can
	// go straight into a string comparison.
	const char* Marked() const
	{
		BMenuItem* item = genreField->Menu()->FindMarked();
		return item != NULL ? item->Label() : "(none)";
	}
};

// Gives every test one Editor panel and the form over it. A test selects files, drives the widgets
// as a user would, applies, and then reads the files with outside tools. The lock is held just to
// read widgets or call the view, and let go before each click, typing or wait.
class EditorTest : public PanelTest
{
protected:
	virtual void SetUp() override
	{
		PanelTest::SetUp();
		fEditor = AddPanel<EditorView>();
		Lock();
		// The form looks its widgets up once, so the panel has to exist by now.
		fForm = new EditorForm(fEditor);
		Unlock();
	}

	virtual void TearDown() override
	{
		delete fForm;
		PanelTest::TearDown();
	}

	// An MP3 file with attributes of every field, as another program wrote them.
	EntryRefItem* AddTaggedFile(const char* name, const char* artist)
	{
		// The fixture keeps the item in fItems; callers borrow the pointer.
		EntryRefItem* item = AddFile(name);
		AddTaggedFileAttributes(PathOf(item), artist);
		return item;
	}

	// Year and track are stored as 32-bit integers, the other five as strings. Tests that compare
	// the form with these values expect the track 3 as "03".
	void AddTaggedFileAttributes(const std::string& path, const char* artist)
	{
		write_string_attribute(path, "Audio:Artist", artist);
		write_string_attribute(path, "Audio:Album", "Record");
		write_string_attribute(path, "Audio:Title", "Song");
		write_int32_attribute(path, "Audio:Year", 1999);
		write_string_attribute(path, "Audio:Comment", "Nice");
		write_int32_attribute(path, "Audio:Track", 3);
		write_string_attribute(path, "Audio:Genre", "Rock");
	}

	// Writes artist alone into "Tags" of the items, as the user does.
	void ApplyArtistToTags(const std::vector<EntryRefItem*>& items, const char* artist)
	{
		// Reset puts the form back into attributes mode, so the click on "Tags" below is a real
		// switch even when an earlier step left that mode on.
		Select(items);
		Lock();
		fEditor->Reset();
		Unlock();
		WaitForValues();
		user_click(fForm->tags);
		WaitForValues();
		// The fields are chosen after the wait, because loading a mode's values puts the default
		// ticks back and would undo an earlier choice.
		ChooseOnly({AudioFields::kArtist});
		user_type(fForm->texts[AudioFields::kArtist], artist);
		ApplyAndWait();
	}

	// Leaves only these fields chosen.
	void ChooseOnly(std::initializer_list<int32> chosen)
	{
		// A click toggles, so a box is clicked only when its state differs from the one wanted.
		// With one file selected all seven start ticked, and choosing the artist alone makes six
		// clicks. An empty list unticks everything.
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			bool wanted = std::find(chosen.begin(), chosen.end(), field) != chosen.end();
			Lock();
			bool on = fForm->fields[field]->Value() == B_CONTROL_ON;
			Unlock();
			if (on != wanted)
				user_click(fForm->fields[field]);
		}
	}

	EditorView* fEditor;
	EditorForm* fForm;
};

// Gives -1 when the file cannot be read, which equals no real size, so a missing file fails the
// comparison. A link is followed to its target.
off_t
file_size(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace

TEST_F(EditorTest, EmptySelectionClearsAndDisablesTheForm)
{
	// Nothing has been selected since SetUp, so this is the state of a fresh panel. The attributes
	// button is on although it is disabled.
	Lock();
	EXPECT_TRUE(fForm->attributes->Value() == B_CONTROL_ON);
	EXPECT_FALSE(fForm->attributes->IsEnabled());
	EXPECT_FALSE(fForm->tags->IsEnabled());
	EXPECT_FALSE(fForm->secondStore->IsEnabled());
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		EXPECT_EQ(fForm->fields[field]->Value(), B_CONTROL_OFF) << field;
		EXPECT_FALSE(fForm->fields[field]->IsEnabled()) << field;
	}
	for (int32 field = 0; field < AudioFields::kGenre; field++) {
		EXPECT_STREQ(fForm->texts[field]->Text(), "") << field;
		EXPECT_FALSE(fForm->texts[field]->IsEnabled()) << field;
	}
	EXPECT_FALSE(fForm->genreField->IsEnabled());
	EXPECT_FALSE(fForm->genreText->IsEnabled());
	// No entry has been loaded, so no genre is marked yet.
	EXPECT_STREQ(fForm->Marked(), "(none)");
	Unlock();
}

// Several entries: a value they share shows with its default tick; one that differs shows
// why it is empty and starts unticked, so that Apply leaves each file's own.
TEST_F(EditorTest, ChosenFieldsAndValuesFollowTheSelection)
{
	EntryRefItem* first = AddTaggedFile("a.mp3", "Band");
	AddTaggedFile("b.mp3", "Other Band");

	struct
	{
		// How many entries to select, then what the form must show for them: the tick of each
		// field in field order, the artist's text and the artist's placeholder.
		int32 count;
		bool chosen[AudioFields::kCount];
		const char* artist;
		const char* placeholder;
	} cases[] = {
	    {1, {true, true, true, true, true, true, true}, "Band", ""},
	    {2, {false, true, false, true, true, false, true}, "", "(differs in 2 files)"},
	};
	// Indexed by field. The artist comes from the row instead, as it is the one value in which the
	// two files differ. With two entries title and track are shown as shared values yet start
	// unticked, which is their default for several files.
	const char* shown[AudioFields::kGenre] = {"Band", "Record", "Song", "1999", "Nice", "03"};

	for (const auto& test : cases) {
		std::vector<EntryRefItem*> items = {first, fItems[1].get()};
		// Cuts the pair down to the row's count: 1 keeps "a.mp3" alone, 2 keeps both.
		items.resize(test.count);
		Select(items);

		Lock();
		EXPECT_TRUE(fForm->attributes->IsEnabled());
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			EXPECT_EQ(fForm->fields[field]->Value() == B_CONTROL_ON, test.chosen[field])
			    << test.count << " entries, field " << field;
		}
		for (int32 field = 0; field < AudioFields::kGenre; field++) {
			const char* expected = field == AudioFields::kArtist ? test.artist : shown[field];
			EXPECT_STREQ(fForm->texts[field]->Text(), expected) << field;
			// A text can be edited exactly when its field is ticked, so one expected array serves
			// both checks.
			EXPECT_EQ(fForm->texts[field]->IsEnabled(), test.chosen[field]) << field;
		}
		EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Placeholder(), test.placeholder);
		EXPECT_STREQ(fForm->texts[AudioFields::kAlbum]->Placeholder(), "");
		// "Rock" has an item in the menu, so the item is marked and the text beside it stays
		// empty.
		EXPECT_STREQ(fForm->Marked(), "Rock");
		EXPECT_STREQ(fForm->genreText->Text(), "");
		Unlock();
	}
}

// A long selection is read a part at a time: what the last part holds still counts.
TEST_F(EditorTest, ASelectionOfManyPartsIsJudgedWhole)
{
	// Only the last file, "1099.mp3", has another artist. A form that judged the first part alone
	// would show "Band", and one that counted by parts would not reach 1100 in the placeholder.
	const int32 kFiles = 1100;
	char name[32];
	for (int32 i = 0; i < kFiles; i++) {
		snprintf(name, sizeof(name), "%04d.mp3", int(i));
		AddTaggedFile(name, i == kFiles - 1 ? "Other Band" : "Band");
	}
	SelectAll();
	Lock();
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Text(), "");
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Placeholder(), "(differs in 1100 files)");
	// The album is the same in all the files, so it must survive the joining of the parts.
	EXPECT_STREQ(fForm->texts[AudioFields::kAlbum]->Text(), "Record");
	Unlock();
}

TEST_F(EditorTest, UncheckingAFieldDisablesItsText)
{
	// A single entry starts with every field ticked, so the first click on a box unticks it.
	Select({AddTaggedFile("a.mp3", "Band")});

	user_click(fForm->fields[AudioFields::kArtist]);
	user_click(fForm->fields[AudioFields::kGenre]);
	Lock();
	EXPECT_FALSE(fForm->texts[AudioFields::kArtist]->IsEnabled());
	EXPECT_TRUE(fForm->texts[AudioFields::kAlbum]->IsEnabled());
	// One check box governs both genre widgets, so they go off and on together.
	EXPECT_FALSE(fForm->genreField->IsEnabled());
	EXPECT_FALSE(fForm->genreText->IsEnabled());
	Unlock();

	user_click(fForm->fields[AudioFields::kGenre]);
	Lock();
	EXPECT_TRUE(fForm->genreField->IsEnabled());
	EXPECT_TRUE(fForm->genreText->IsEnabled());
	Unlock();
}

TEST_F(EditorTest, GenreMenuHoldsEveryGenreSortedWithSeparatorsBetweenInitials)
{
	std::vector<std::string> expected;
	for (int number = 0; number < GenreList::NumGenres(); number++)
		expected.push_back(GenreList::Genre(number));
	// Sorts by byte value, which is the order the menu has to follow.
	std::sort(expected.begin(), expected.end());

	Lock();
	BMenu* menu = fForm->genreField->Menu();
	std::vector<std::string> names;
	// No separator stands before the first group, so the walk starts inside "A" and the first name
	// must begin with it.
	char initial = 'A';
	for (int32 index = 0; index < menu->CountItems(); index++) {
		BMenuItem* item = menu->ItemAt(index);
		if (dynamic_cast<BSeparatorItem*>(item) != NULL) {
			// A separator stands right before the first name of a new initial.
			BMenuItem* next = menu->ItemAt(index + 1);
			// A separator at the end of the menu has no name after it, and ItemAt gives NULL
			// there.
			ASSERT_NE(next, nullptr);
			EXPECT_NE(next->Label()[0], initial) << next->Label();
			// Moving on to the new initial here makes both mistakes show: a separator inside a
			// group fails the check above, and a new initial without a separator fails the check
			// below.
			initial = next->Label()[0];
			continue;
		}
		EXPECT_EQ(item->Label()[0], initial) << item->Label();
		names.push_back(item->Label());
	}
	Unlock();

	EXPECT_EQ(names, expected);
	// The expected names come from GenreList itself, so one literal name ties the result to
	// something outside it.
	EXPECT_EQ(names.front(), "Acid");
}

TEST_F(EditorTest, GenreTextWinsOverTheMarkedItem)
{
	// Each row: the stored genre, what the user does, what is written.
	struct
	{
		// NULL means that the file has no genre attribute. In choose and type below, NULL means
		// that the user leaves the menu or the text alone. "Chiptune" has no item of its own, so
		// it appears as text with "Other" marked; with the text empty, the marked item is what
		// gets written.
		const char* stored;
		const char* shownText;
		const char* marked;
		const char* choose;
		const char* type;
		const char* written;
	} cases[] = {
	    {"Chiptune", "Chiptune", "Other", NULL, NULL, "Chiptune"},
	    {NULL, "", "Other", NULL, NULL, "Other"},
	    {"Chiptune", "Chiptune", "Other", "Jazz", NULL, "Jazz"},
	    {"Jazz", "", "Jazz", NULL, "Chiptune", "Chiptune"},
	};

	// Gives each row a file of its own, so that nothing written for one row is read by the next.
	int index = 0;
	for (const auto& test : cases) {
		std::string name = "genre " + std::to_string(index++) + ".mp3";
		EntryRefItem* item = AddFile(name.c_str());
		if (test.stored != NULL)
			write_string_attribute(PathOf(item), "Audio:Genre", test.stored);
		Select({item});
		Lock();
		EXPECT_STREQ(fForm->genreText->Text(), test.shownText) << name;
		EXPECT_STREQ(fForm->Marked(), test.marked) << name;
		Unlock();

		ChooseOnly({AudioFields::kGenre});
		if (test.choose != NULL) {
			user_choose(fForm->genreField->Menu()->FindItem(test.choose));
			// Choosing an item has to empty the text. In the third row "Chiptune" would otherwise
			// still stand there and win over "Jazz".
			Lock();
			EXPECT_STREQ(fForm->genreText->Text(), "") << name;
			Unlock();
		}
		if (test.type != NULL)
			user_type(fForm->genreText, test.type);

		ApplyAndWait();
		EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Genre"), test.written) << name;
		// The artist was unticked, so Apply must not create its attribute, not even an empty one.
		EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Artist"), "(none)") << name;
	}
}

TEST_F(EditorTest, ModeAndSecondStoreChooseWhereValuesGo)
{
	struct
	{
		// The two inputs and what must follow from them: attributes are written unless "Tags" is
		// chosen without the second store, and the tag is written when either "Tags" or the second
		// store is on.
		bool tagsMode;
		bool secondStore;
		bool attributesWritten;
		bool tagWritten;
	} cases[] = {
	    {false, false, true, false},
	    {true, false, false, true},
	    {false, true, true, true},
	    {true, true, true, true},
	};

	int index = 0;
	for (const auto& test : cases) {
		std::string suffix = std::to_string(index++);
		EntryRefItem* mp3 = AddFile(("song " + suffix + ".mp3").c_str());
		EntryRefItem* wave = AddFile(("sound " + suffix + ".wav").c_str());
		Select({mp3, wave});
		Lock();
		// Each row clicks its way from the same start, attributes mode with the second store off,
		// whatever the row before it left behind.
		fEditor->Reset();
		Unlock();
		WaitForValues();

		// The mode goes first, because switching it unticks the second store.
		if (test.tagsMode)
			user_click(fForm->tags);
		WaitForValues();
		if (test.secondStore)
			user_click(fForm->secondStore);
		ChooseOnly({AudioFields::kArtist, AudioFields::kTrack});
		user_type(fForm->texts[AudioFields::kArtist], "Typed Band");
		user_type(fForm->texts[AudioFields::kTrack], "7");
		ApplyAndWait();

		std::string mp3Path = PathOf(mp3);
		std::string wavePath = PathOf(wave);
		const char* attribute = test.attributesWritten ? "Typed Band" : "(none)";
		EXPECT_EQ(getfattr_text(mp3Path, "Audio:Artist"), attribute) << suffix;
		EXPECT_EQ(getfattr_text(wavePath, "Audio:Artist"), attribute) << suffix;
		EXPECT_EQ(getfattr_text(mp3Path, "Audio:Track"), test.attributesWritten ? "7" : "(none)");
		EXPECT_EQ(getfattr_text(mp3Path, "Audio:Album"), "(none)") << suffix;

		// Only the MP3 file ever gets a tag; the other file keeps its bytes.
		std::map<std::string, std::string> tags = mutagen_tags(mp3Path);
		if (test.tagWritten) {
			// AddFile makes a file of 1000 bytes here, and an ID3v1 tag is 128 bytes appended at
			// the end, which gives 1128.
			EXPECT_EQ(file_size(mp3Path), 1000 + 128) << suffix;
			EXPECT_EQ(tags["artist"], "Typed Band") << suffix;
			EXPECT_EQ(tags["track"], "7") << suffix;
			EXPECT_EQ(tags.count("album"), 0u) << suffix;
			// The tag is read by the application's own reader too, so that it and mutagen must
			// agree.
			ID3Tags store(mp3Path.c_str());
			EXPECT_STREQ(store.Artist(), "Typed Band");
		} else {
			EXPECT_EQ(file_size(mp3Path), 1000) << suffix;
			EXPECT_EQ(tags["error"], "no tag") << suffix;
		}
		EXPECT_EQ(file_size(wavePath), 1000) << suffix;
	}
}

// The files' folder moves between listing and Apply: every file is still written, where it
// now is, as a ref names its folder by node.
TEST_F(EditorTest, FilesOfAFolderMovedAfterListingAreAllWritten)
{
	ASSERT_EQ(mkdir(fDir.File("Album").c_str(), 0755), 0);
	std::vector<EntryRefItem*> items;
	for (int i = 0; i < 20; i++)
		items.push_back(AddFile(("Album/" + std::to_string(i) + ".mp3").c_str()));
	// Listing and loading are finished before the folder is renamed, so Apply is the step that has
	// to cope with the move.
	Select(items);
	Lock();
	fEditor->Reset();
	Unlock();
	WaitForValues();
	ASSERT_EQ(rename(fDir.File("Album").c_str(), fDir.File("Moved").c_str()), 0);

	ChooseOnly({AudioFields::kArtist});
	user_type(fForm->texts[AudioFields::kArtist], "Moved Band");
	ApplyAndWait();

	for (int i = 0; i < 20; i++) {
		// The old path no longer exists, so the attributes are looked for under the new one.
		std::string path = fDir.File(("Moved/" + std::to_string(i) + ".mp3").c_str());
		EXPECT_EQ(getfattr_text(path, "Audio:Artist"), "Moved Band") << path;
	}
}

// The file a batch reads to plan its change is opened again for the change: an entry that
// is a link is read, but nothing is written through it, while the file beside it is.
TEST_F(EditorTest, NothingIsWrittenThroughAnEntryThatIsALink)
{
	EntryRefItem* target = AddFile("target.mp3");
	EntryRefItem* link = AddFile("link.mp3");
	EntryRefItem* plain = AddFile("plain.mp3");
	// The item was listed as a plain file; putting a link under the same name afterwards leaves
	// the item naming an entry that leads to target.mp3. The target itself is not selected, so a
	// change to it could only come through the link.
	ASSERT_EQ(unlink(fDir.File("link.mp3").c_str()), 0);
	ASSERT_EQ(symlink(fDir.File("target.mp3").c_str(), fDir.File("link.mp3").c_str()), 0);
	ApplyArtistToTags({link, plain}, "Linked Band");

	EXPECT_EQ(file_size(PathOf(target)), 1000) << "no tag appended through the link";
	// The plain file grows by its tag, which proves that the batch ran and did not stop at the
	// link.
	EXPECT_EQ(file_size(PathOf(plain)), 1000 + 128);
	EXPECT_EQ(mutagen_tags(PathOf(plain))["artist"], "Linked Band");
}

// A file that freedesktop tools typed "audio/mpeg" is an MP3 like any other: it gets its tag.
TEST_F(EditorTest, FileTypedByItsDesktopNameGetsItsTag)
{
	// The name has no extension, so the type can only come from the attribute set below.
	EntryRefItem* item = AddFile("desktop typed");
	const char kDesktopType[] = "audio/mpeg";
	ASSERT_EQ(
	    setxattr(PathOf(item).c_str(), "user.mime_type", kDesktopType, sizeof(kDesktopType) - 1, 0),
	    0);
	ApplyArtistToTags({item}, "Desktop Band");

	EXPECT_EQ(file_size(PathOf(item)), 1000 + 128);
	EXPECT_EQ(mutagen_tags(PathOf(item))["artist"], "Desktop Band");
}

TEST_F(EditorTest, SwitchingModeReloadsFromTheOtherStore)
{
	// The tag and the attributes hold different values, so each text shows which store it came
	// from. The last two arguments are the track, 5, and the genre number, 8, which the form must
	// show as "Jazz".
	EntryRefItem* item = AddFile("a.mp3", std::string(1000, 'x') +
	                                          id3v1_tag("Tag Song", "Tag Band", "", "", "", 5, 8));
	write_string_attribute(PathOf(item), "Audio:Artist", "Attribute Band");
	write_string_attribute(PathOf(item), "Audio:Genre", "Chiptune");
	EntryRefItem* wave = AddFile("b.wav");
	write_string_attribute(PathOf(wave), "Audio:Artist", "Attribute Band");
	write_string_attribute(PathOf(wave), "Audio:Genre", "Chiptune");
	Select({item, wave});

	Lock();
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Text(), "Attribute Band");
	EXPECT_STREQ(fForm->genreText->Text(), "Chiptune");
	EXPECT_STREQ(fForm->secondStore->Label(), "Also Apply To Tags");
	Unlock();
	// These two clicks leave something for the mode switch to undo: the second store goes on, and
	// so does the title, which starts unticked for two entries.
	user_click(fForm->secondStore);
	user_click(fForm->fields[AudioFields::kTitle]);

	user_click(fForm->tags);
	WaitForValues();
	Lock();
	// Both files are still selected, but only the MP3 has a tag, so its values are shown as if it
	// were alone.
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Text(), "Tag Band");
	EXPECT_STREQ(fForm->texts[AudioFields::kTitle]->Text(), "Tag Song");
	EXPECT_STREQ(fForm->texts[AudioFields::kTrack]->Text(), "05");
	EXPECT_STREQ(fForm->Marked(), "Jazz");
	EXPECT_STREQ(fForm->genreText->Text(), "");
	// The second store is the one the mode does not name, so the label changes with the mode.
	EXPECT_STREQ(fForm->secondStore->Label(), "Also Apply To Attributes");
	EXPECT_EQ(fForm->secondStore->Value(), B_CONTROL_OFF);
	// The defaults for two entries are back.
	EXPECT_EQ(fForm->fields[AudioFields::kTitle]->Value(), B_CONTROL_OFF);
	Unlock();

	// A file that has no tag counts for nothing in "Tags" mode, wherever it stands.
	Select({wave, item});
	Lock();
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Text(), "Tag Band");
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Placeholder(), "");
	Unlock();

	Select({item, wave});
	Lock();
	fEditor->Reset();
	Unlock();
	WaitForValues();
	Lock();
	EXPECT_EQ(fForm->attributes->Value(), B_CONTROL_ON);
	EXPECT_EQ(fForm->tags->Value(), B_CONTROL_OFF);
	EXPECT_STREQ(fForm->texts[AudioFields::kArtist]->Text(), "Attribute Band");
	EXPECT_STREQ(fForm->secondStore->Label(), "Also Apply To Tags");
	EXPECT_EQ(fForm->secondStore->Value(), B_CONTROL_OFF);
	Unlock();
}

TEST_F(EditorTest, TextLongerThan255BytesIsCut)
{
	// 300 bytes are typed and the first 255 must arrive. The result is read twice, with an outside
	// tool and with AudioAttributes.
	EntryRefItem* item = AddFile("a.mp3");
	Select({item});
	ChooseOnly({AudioFields::kComment});
	user_type(fForm->texts[AudioFields::kComment], std::string(300, 'c').c_str());
	ApplyAndWait();

	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Comment"), std::string(255, 'c'));
	BFile file(item->EntryRef(), B_READ_ONLY);
	AudioAttributes attributes(&file);
	EXPECT_EQ(std::string(attributes.Comment()), std::string(255, 'c'));
}

TEST_F(EditorTest, LongTextIsCutAfterItsLastWholeCharacter)
{
	EntryRefItem* item = AddFile("a.mp3");
	Select({item});
	ChooseOnly({AudioFields::kTitle});
	// Each character takes two bytes, so the text has 300. A cut at 255 would split the 128th
	// character; the 127 whole ones before it make the 254 bytes expected below.
	std::string text;
	for (int i = 0; i < 150; i++)
		text += "\xC3\xA9";
	user_type(fForm->texts[AudioFields::kTitle], text.c_str());
	ApplyAndWait();

	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Title"), text.substr(0, 254));
}

TEST_F(EditorTest, TextFieldsHaveRoomForTheirText)
{
	Lock();
	std::vector<BTextControl*> controls(fForm->texts, fForm->texts + AudioFields::kGenre);
	controls.push_back(fForm->genreText);
	for (BTextControl* control : controls) {
		// The inner text view's frame is in the control's own coordinates, so it is compared with
		// the control's bounds and not with its frame.
		BRect entry = control->TextView()->Frame();
		EXPECT_GT(entry.Height(), 8) << control->Frame().top;
		EXPECT_LE(entry.bottom, control->Bounds().bottom);
	}
	Unlock();
}

// With format tags, "Tags" shows the files' own tags, a genre outside the table as
// text, and Apply writes each file's own tag format.
TEST_F(EditorTest, WithFormatTagsTagsMeansEachFilesOwnTags)
{
	// Set before the files are selected, so that the loading already follows it.
	SetFormatTags(true);
	EntryRefItem* flac = AddFile("a.flac", encoded_audio(EncodedFormat::kFlac));
	EntryRefItem* ogg = AddFile("b.ogg", encoded_audio(EncodedFormat::kOgg));
	EntryRefItem* mp3 = AddFile("c.mp3", encoded_audio(EncodedFormat::kMp3));
	for (EntryRefItem* item : {flac, ogg, mp3}) {
		// The form must reduce two of these: the track "3/12" to "03" and the date "1999-06-12" to
		// its year.
		mutagen_write_format_tags(PathOf(item), {{"artist", "Sigur Rós"},
		                                         {"genre", "Post-Rock"},
		                                         {"track", "3/12"},
		                                         {"date", "1999-06-12"}});
	}
	Select({flac, ogg, mp3});
	user_click(fForm->tags);
	WaitForValues();

	Lock();
	EXPECT_STREQ("Sigur Rós", fForm->texts[AudioFields::kArtist]->Text());
	EXPECT_STREQ("1999", fForm->texts[AudioFields::kYear]->Text());
	EXPECT_STREQ("03", fForm->texts[AudioFields::kTrack]->Text());
	EXPECT_STREQ("Other", fForm->Marked());
	EXPECT_STREQ("Post-Rock", fForm->genreText->Text());
	Unlock();

	// The genre is chosen but not retyped, so "Post-Rock" has to go from the tag through the form
	// and back unchanged.
	ChooseOnly({AudioFields::kAlbum, AudioFields::kGenre});
	user_type(fForm->texts[AudioFields::kAlbum], "Ágætis byrjun");
	ApplyAndWait();

	for (EntryRefItem* item : {flac, ogg, mp3}) {
		SCOPED_TRACE(PathOf(item));
		FormatTagValues read = mutagen_format_tags(PathOf(item));
		EXPECT_EQ("Ágætis byrjun", read["album"]);
		EXPECT_EQ("Post-Rock", read["genre"]);
		EXPECT_EQ(0u, read.count("error"));
		// The second store is off, so writing the tags must leave the attributes alone.
		EXPECT_EQ("(none)", getfattr_text(PathOf(item), "Audio:Album"));
	}
	EXPECT_EQ("Sigur Rós", mutagen_format_tags(PathOf(flac))["artist"]);
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kFlac, PathOf(flac)));
	EXPECT_TRUE(stream_is_sound(EncodedFormat::kOgg, PathOf(ogg)));
	// The MP3 gets an ID3v1 tag beside its own format's. The album takes 15 bytes in UTF-8, which
	// fits that tag's 30 byte field.
	ID3Tags id3v1(PathOf(mp3).c_str());
	EXPECT_STREQ("Ágætis byrjun", id3v1.Album());
}

// Each field chosen alone, into both stores: only that field changes, in either store.
TEST_F(EditorTest, EveryUnchosenFieldIsLeftAlone)
{
	// For every field the stored attribute, the stored tag and the typed text all differ, so a
	// value that lands in the wrong store or is copied across shows up.
	const char* const attributeValues[] = {"Band", "Record", "Song", "1999", "Nice", "3", "Rock"};
	const char* const tagValues[] = {"Tag Band",    "Tag Record", "Tag Song", "2001",
	                                 "Tag Comment", "5",          "Jazz"};
	const char* const typed[] = {"New Band",    "New Record", "New Song", "2024",
	                             "New Comment", "9",          "Blues"};

	// With the year chosen, for example, both stores must read "2024", while the artist stays
	// "Band" in the attributes and "Tag Band" in the tag.
	for (int32 chosen = 0; chosen < AudioFields::kCount; chosen++) {
		SCOPED_TRACE(kMutagenKeys[chosen]);
		std::string name = "song " + std::to_string(chosen) + ".mp3";
		EntryRefItem* item =
		    AddFile(name.c_str(), mpeg_audio(1000) + id3v1_tag("Tag Song", "Tag Band", "Tag Record",
		                                                       "2001", "Tag Comment", 5, 8));
		std::string path = PathOf(item);
		AddTaggedFileAttributes(path, "Band");
		Select({item});
		Lock();
		fEditor->Reset();
		Unlock();
		WaitForValues();
		// Reset has left attributes mode on, so ticking the second store sends the values to both.
		user_click(fForm->secondStore);
		ChooseOnly({chosen});
		if (chosen == AudioFields::kGenre)
			user_type(fForm->genreText, typed[chosen]);
		else
			user_type(fForm->texts[chosen], typed[chosen]);
		ApplyAndWait();

		std::map<std::string, std::string> tags = mutagen_tags(path);
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			bool changed = field == chosen;
			EXPECT_EQ(getfattr_text(path, kAttributeNames[field]),
			          changed ? typed[field] : attributeValues[field])
			    << kMutagenKeys[field];
			EXPECT_EQ(tags[kMutagenKeys[field]], changed ? typed[field] : tagValues[field])
			    << kMutagenKeys[field];
		}
	}
}

// Nothing chosen: nothing is written, but making the attribute store declares the seven
// attributes with the file's type.
TEST_F(EditorTest, WithNoFieldChosenTheSevenAttributesAreStillDeclared)
{
	EntryRefItem* item = AddFile("plain.mp3");
	Select({item});
	Lock();
	fEditor->Reset();
	Unlock();
	WaitForValues();
	ChooseOnly({});
	// A database with no attribute information yet, from here on.
	FreshSettings settings;
	ApplyAndWait();

	BMessage info;
	ASSERT_EQ(BMimeType("audio/x-mpeg").GetAttrInfo(&info), B_OK);
	for (int32 i = 0; i < 7; i++) {
		const char* name = nullptr;
		// The names are repeated entries of one message field, so the index checks their order as
		// well as their presence.
		ASSERT_EQ(info.FindString("attr:name", i, &name), B_OK) << i;
		EXPECT_STREQ(name, kAttributeNames[i]);
		EXPECT_EQ(getfattr_text(PathOf(item), kAttributeNames[i]), "(none)") << kAttributeNames[i];
	}
}
