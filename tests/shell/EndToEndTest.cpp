// The whole program in one window: files dropped, edited through the menu's shortcut,
// renamed, with outside programs judging the files.
#include "ShellTest.h"

#include <string.h>
#include <unistd.h>

#include <CheckBox.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <UserInput.h>

#include "common/ExternalReaders.h"
#include "core/MessageCodes.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"

using namespace BPrivate;
using Strings = std::vector<std::string>;

using EndToEndTest = ShellTest;

TEST_F(EndToEndTest, TheEditorFromTheMenuShortcutWritesTagsAndAttributes)
{
	std::string music = make_folder(Path("Music"));
	std::string first = make_mp3(music + "/First.mp3");
	std::string second = make_mp3(music + "/Second.mp3");
	std::string ogg = make_ogg(music + "/Third.ogg");
	make_file(music + "/readme.txt", "not music\n");
	Drop({music});
	// The folder is expanded into its music files in name order; readme.txt is left out.
	ASSERT_EQ(Listed(), (Strings{"First.mp3", "Second.mp3", "Third.ogg"}));

	// The store first: choosing it loads the first file's values into the form.
	ASSERT_EQ(user_click(Control("Attributes")), B_OK);
	ASSERT_EQ(user_click(Control("Also Apply To Tags")), B_OK);
	// Only the artist is written.
	for (const char* field : {"Artist", "Album", "Title", "Year", "Comment", "Track", "Genre"})
		SetTicked(field, strcmp(field, "Artist") == 0);
	BCheckBox* artist = dynamic_cast<BCheckBox*>(Control("Artist"));
	ASSERT_NE(artist, nullptr);
	fWindow->Lock();
	// The text field is reached as the check box's next sibling, so this depends on the order in
	// which the form adds its children.
	BTextControl* artistText = dynamic_cast<BTextControl*>(artist->NextSibling());
	fWindow->Unlock();
	ASSERT_NE(artistText, nullptr);
	ASSERT_EQ(user_type(artistText, "The Band"), B_OK);

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	// The files are read only after the batch has ended; before that they may be half written.
	WaitForBatch();

	for (const std::string& path : {first, second}) {
		EXPECT_EQ(mutagen_tags(path)["artist"], "The Band") << path;
		EXPECT_EQ(getfattr_text(path, "Audio:Artist"), "The Band") << path;
		// Album was unticked, so the batch must not have made an attribute for it.
		EXPECT_EQ(getfattr_text(path, "Audio:Album"), "(none)") << path;
	}
	// An Ogg file has no ID3v1 tag; its attribute is written all the same.
	EXPECT_EQ(getfattr_text(ogg, "Audio:Artist"), "The Band");
	EXPECT_EQ(CountText(), "3 / 3 selected");
}

TEST_F(EndToEndTest, NameAndAttributesRenamesAndTheListFollowsInOrder)
{
	// File names and artists sort in opposite orders: alpha.mp3 belongs to Zebras and zulu.mp3 to
	// Aardvarks. The rename therefore has to reverse the rows, and a list that kept its old order
	// would fail below.
	std::string zulu = make_mp3(Path("zulu.mp3"));
	std::string alpha = make_mp3(Path("alpha.mp3"));
	write_string_attribute(zulu, "Audio:Artist", "Aardvarks");
	write_string_attribute(zulu, "Audio:Title", "Last");
	write_string_attribute(alpha, "Audio:Artist", "Zebras");
	write_string_attribute(alpha, "Audio:Title", "First");
	Drop({zulu, alpha});
	ASSERT_EQ(Listed(), (Strings{"alpha.mp3", "zulu.mp3"}));

	ASSERT_EQ(user_shortcut(fWindow, '3'), B_OK);
	ASSERT_EQ(user_click(Control("Attributes -> Name")), B_OK);
	BTextControl* pattern = dynamic_cast<BTextControl*>(Control("Pattern"));
	ASSERT_NE(pattern, nullptr);
	// Here /a gives the artist and /t the title, so zulu.mp3 with Aardvarks and Last becomes
	// "Aardvarks - Last.mp3".
	ASSERT_EQ(user_type(pattern, "/a - /t.mp3"), B_OK);

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	WaitForBatch();

	EXPECT_EQ(Listed(), (Strings{"Aardvarks - Last.mp3", "Zebras - First.mp3"}));
	EXPECT_EQ(getfattr_text(Path("Zebras - First.mp3"), "Audio:Title"), "First");
	// The old name is gone, so the file was moved and not copied.
	EXPECT_EQ(access(alpha.c_str(), F_OK), -1);

	// The renamed entries are the listed ones: dropping them again adds nothing.
	Drop({Path("Zebras - First.mp3")});
	EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(EndToEndTest, AnApplyAndAResetQueuedBehindClearListTouchNoClearedFile)
{
	std::string first = make_mp3(Path("first.mp3"));
	std::string second = make_mp3(Path("second.mp3"));
	Drop({first, second});
	ASSERT_EQ(user_click(Control("Attributes")), B_OK);
	for (const char* field : {"Artist", "Album", "Title", "Year", "Comment", "Track", "Genre"})
		SetTicked(field, strcmp(field, "Artist") == 0);
	fWindow->Lock();
	BTextControl* artistText = dynamic_cast<BTextControl*>(Control("Artist")->NextSibling());
	fWindow->Unlock();
	ASSERT_NE(artistText, nullptr);
	ASSERT_EQ(user_type(artistText, "Cleared"), B_OK);

	// The Editor's store: the first control of that label, as The Editor is the first panel.
	BRadioButton* tags = dynamic_cast<BRadioButton*>(Control("Tags"));
	ASSERT_NE(tags, nullptr);

	// Queued together, as quick keystrokes are: the entries go before the Apply is read,
	// and before a change of The Editor's store loads the form from the first entry.
	ASSERT_TRUE(fWindow->Lock());
	fWindow->PostMessage(MSG_CLEAR_LIST);
	fWindow->PostMessage(MSG_APPLY);
	fWindow->PostMessage(MSG_RESET, fAppView);
	ASSERT_EQ(user_click(tags, BPrivate::UserWait::kNoWait), B_OK);
	fWindow->Unlock();
	WaitForBatch();

	EXPECT_TRUE(Listed().empty());
	EXPECT_EQ(CountText(), "0 / 0 selected");
	for (const std::string& path : {first, second})
		EXPECT_EQ(getfattr_text(path, "Audio:Artist"), "(none)") << path;
}
