/*
 * Drives the preferences window through simulated user actions and compares three copies of its
 * values: the object's getters, the widgets and the stored file. A test may plant a file first,
 * then builds the window with CreatePrefs, which reads the file and sets the global prefs that the
 * helpers work on. Apply takes the widgets' values into the object and the file, while cancelling
 * puts the widgets back and writes nothing. Ending the window writes what the widgets hold, so the
 * file has to be checked before Quit to see what Apply or Cancel did alone.
 */
#include <gtest/gtest.h>

#include <math.h>

#include <Button.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextControl.h>
#include <UserInput.h>
#include <View.h>

#include "SettingsTestSupport.h"
#include "core/MessageCodes.h"
#include "settings/Preferences.h"

using BPrivate::user_choose;
using BPrivate::user_click;
using BPrivate::user_type;

namespace {

// Expected wherever the file gives no usable pattern, and again after a cancel on a first run.
const char* kDefaultPattern = "/a - /n - /k - /t.mp3";

// The window is reached through the global prefs, so a test must end one window before it creates
// the next, and TearDown ends the last one.
class PreferencesTest : public ::testing::Test
{
protected:
	// An earlier run that broke off may have left a file, which CreatePrefs would read in place of
	// the defaults.
	virtual void SetUp() override { std::filesystem::remove_all(company_folder()); }

	virtual void TearDown() override
	{
		// Ending the window writes the file, so it has to come before the folder is removed; the
		// other way round a new folder would be left behind.
		Quit();
		std::filesystem::remove_all(company_folder());
	}

	// Ends the run of the preferences window, as the end of the program does.
	void Quit()
	{
		// BWindow::Quit needs the lock and deletes the window, so no Unlock follows. The null
		// check lets TearDown call this again after a test has already ended its window.
		if (prefs != NULL && prefs->Lock())
			prefs->Quit();
		// The global must be cleared when the window goes, or later code would use a deleted
		// window.
		EXPECT_EQ(nullptr, prefs);
	}

	BMenu* Menu() const
	{
		// The cast is unchecked: the name must be that of the menu field in the window's layout.
		return static_cast<BMenuField*>(prefs->FindView("prefFunctionMenuField"))->Menu();
	}

	BTextControl* Pattern() const
	{
		return static_cast<BTextControl*>(prefs->FindView("prefNAPatternTextControl"));
	}

	BButton* Button(const char* name) const { return static_cast<BButton*>(prefs->FindView(name)); }

	// Gives -1 when no item is marked, which matches no index a test expects.
	int32 MarkedIndex() const
	{
		BMenuItem* marked = Menu()->FindMarked();
		return marked != NULL ? Menu()->IndexOf(marked) : -1;
	}

	// What the object and its widgets hold, read under the window's lock.
	void ExpectState(int32 function, const char* pattern, int32 marked, const char* text)
	{
		// A failed ASSERT leaves only this helper; the calling test goes on.
		ASSERT_TRUE(prefs->Lock());
		// The object's function and the marked index are separate arguments because they can
		// differ: a choice not yet applied gives 0 and 1, a stored 7 gives 7 and 0.
		EXPECT_EQ(function, prefs->GetPrefFunction());
		EXPECT_STREQ(pattern, prefs->GetPrefNAPattern());
		EXPECT_EQ(marked, MarkedIndex());
		EXPECT_STREQ(text, Pattern()->Text());
		prefs->Unlock();
	}

	void ExpectFile(int32 function, const char* pattern)
	{
		BMessage stored;
		ASSERT_TRUE(read_message(settings_path("preferences"), &stored));
		// The fallbacks -1 and NULL differ from the defaults, so a field missing from the file
		// fails here and is not taken for a stored 0.
		EXPECT_EQ(function, stored.GetInt32("prefFunction", -1));
		EXPECT_STREQ(pattern, stored.GetString("prefNAPattern", NULL));
	}

	// Call it before CreatePrefs, since the file is read when the window is built.
	void WriteFile(const BMessage& message)
	{
		write_bytes(settings_path("preferences"), flattened(message));
	}
};

} // namespace

TEST_F(PreferencesTest, FirstRunGivesTheDefaultsAndWritesOnlyAtApply)
{
	Preferences::CreatePrefs();
	ASSERT_NE(nullptr, prefs);
	ExpectState(0, kDefaultPattern, 0, kDefaultPattern);
	EXPECT_TRUE(prefs->IsHidden());
	// A valid thread id shows that the window's message loop already runs while the window is
	// still hidden.
	EXPECT_GE(prefs->Thread(), 0);
	EXPECT_FALSE(std::filesystem::exists(company_folder()));

	prefs->Show();
	ASSERT_EQ(B_OK, user_click(Button("applyButton")));
	EXPECT_TRUE(prefs->IsHidden());
	ExpectFile(0, kDefaultPattern);
	// Comparing the whole folder also shows that the save left no other file beside this one.
	EXPECT_EQ(std::vector<std::string>{"preferences"}, folder_names(settings_folder()));
}

TEST_F(PreferencesTest, WindowIsLaidOutAsAModalDialog)
{
	Preferences::CreatePrefs();
	ASSERT_TRUE(prefs->Lock());
	EXPECT_STREQ("The Quorvane Preferences", prefs->Title());
	EXPECT_EQ(B_MODAL_WINDOW, prefs->Type());
	EXPECT_EQ((uint32)B_ASYNCHRONOUS_CONTROLS, prefs->Flags());
	// The frame is 375 wide and 150 high; the positions below are measured against that size.
	EXPECT_EQ(BRect(100, 100, 475, 250), prefs->Frame());

	BView* background = prefs->FindView("view");
	ASSERT_NE(nullptr, background);
	EXPECT_EQ(prefs->Bounds(), background->Frame());
	EXPECT_EQ((uint32)B_FOLLOW_ALL_SIDES, background->ResizingMode());
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), background->ViewColor());

	BMenuField* field = static_cast<BMenuField*>(prefs->FindView("prefFunctionMenuField"));
	BTextControl* pattern = Pattern();
	EXPECT_STREQ("Default Function", field->Label());
	EXPECT_STREQ("Default Name & Attributes Pattern", pattern->Label());
	EXPECT_EQ(BPoint(10, 10), field->Frame().LeftTop());
	EXPECT_EQ(BPoint(10, 40), pattern->Frame().LeftTop());
	EXPECT_EQ(365, field->Frame().right);
	// 365 is the width of 375 less a margin of 10, the same as on the left.
	EXPECT_EQ(365, pattern->Frame().right);
	// Both dividers follow the longer of the two labels plus a gap of 5, so that the menu and the
	// text line up.
	float divider = pattern->StringWidth("Default Name & Attributes Pattern") + 5;
	// The platform keeps dividers on whole pixels.
	EXPECT_NEAR(divider, field->Divider(), 0.5);
	EXPECT_NEAR(divider, pattern->Divider(), 0.5);
	ASSERT_EQ(3, Menu()->CountItems());
	EXPECT_STREQ("The Editor", Menu()->ItemAt(0)->Label());
	EXPECT_STREQ("Tags & Attributes", Menu()->ItemAt(1)->Label());
	EXPECT_STREQ("Name & Attributes", Menu()->ItemAt(2)->Label());
	// The items carry no message: a choice only moves the mark, and the object takes it over
	// later, at Apply.
	EXPECT_EQ(nullptr, Menu()->ItemAt(0)->Message());
	EXPECT_STREQ("The Editor", field->MenuItem()->Label());

	BButton* apply = Button("applyButton");
	BButton* cancel = Button("cancelButton");
	// Both buttons are 75 by 30. Apply ends at 365 and 140, which is 10 inside the 375 by 150
	// window, and Cancel ends at 280, 10 to the left of Apply.
	EXPECT_EQ(BRect(290, 110, 365, 140), apply->Frame());
	EXPECT_EQ(BRect(205, 110, 280, 140), cancel->Frame());
	EXPECT_STREQ("Apply", apply->Label());
	EXPECT_STREQ("Cancel", cancel->Label());
	EXPECT_EQ((uint32)MSG_APPLY, apply->Command());
	EXPECT_EQ((uint32)MSG_CANCEL, cancel->Command());
	EXPECT_EQ(apply, prefs->DefaultButton());
	prefs->Unlock();
}

TEST_F(PreferencesTest, ApplyStoresTheChoiceAndTheNextStartReadsIt)
{
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, user_choose(Menu(), 2));
	ASSERT_EQ(B_OK, user_type(Pattern(), "/k. /t.mp3"));
	ASSERT_EQ(B_OK, BPrivate::user_move_window(prefs, BPoint(200, 150)));
	ASSERT_EQ(B_OK, user_click(Button("applyButton")));
	ExpectState(2, "/k. /t.mp3", 2, "/k. /t.mp3");
	ExpectFile(2, "/k. /t.mp3");

	// Ending the window and building it again acts as a restart: the values in memory are gone, so
	// what is seen next came from the file.
	Quit();
	Preferences::CreatePrefs();
	ExpectState(2, "/k. /t.mp3", 2, "/k. /t.mp3");
	ASSERT_TRUE(prefs->Lock());
	EXPECT_EQ(BPoint(200, 150), prefs->Frame().LeftTop());
	// Title and type are checked again because this window was built from stored data and not from
	// the defaults.
	EXPECT_STREQ("The Quorvane Preferences", prefs->Title());
	EXPECT_EQ(B_MODAL_WINDOW, prefs->Type());
	prefs->Unlock();
}

TEST_F(PreferencesTest, AnEmptyPatternIsKept)
{
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, user_type(Pattern(), ""));
	ASSERT_EQ(B_OK, user_click(Button("applyButton")));
	ExpectState(0, "", 0, "");
	ExpectFile(0, "");
}

TEST_F(PreferencesTest, CancelRestoresTheWidgetsAndTheEndWritesThem)
{
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, user_choose(Menu(), 1));
	ASSERT_EQ(B_OK, user_type(Pattern(), "/t.mp3"));
	ASSERT_EQ(B_OK, user_click(Button("cancelButton")));

	EXPECT_TRUE(prefs->IsHidden());
	ExpectState(0, kDefaultPattern, 0, kDefaultPattern);
	// The file must be looked for before Quit, which writes one in any case.
	EXPECT_FALSE(std::filesystem::exists(settings_path("preferences")));
	Quit();
	// The end writes the restored widgets, so the cancelled choice 1 and "/t.mp3" do not reach the
	// file.
	ExpectFile(0, kDefaultPattern);
}

TEST_F(PreferencesTest, EscapeCancelsAsTheCancelButtonDoes)
{
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, user_choose(Menu(), 2));
	ASSERT_EQ(B_OK, user_type(Pattern(), "/t.mp3"));
	// The key goes to the window and not to a button, so this covers a path of its own to the same
	// result.
	ASSERT_EQ(B_OK, BPrivate::user_key(prefs, B_ESCAPE));

	EXPECT_TRUE(prefs->IsHidden());
	ExpectState(0, kDefaultPattern, 0, kDefaultPattern);
	EXPECT_FALSE(std::filesystem::exists(settings_path("preferences")));
}

// The views are laid out for one size; a file gives only the place.
TEST_F(PreferencesTest, TheWindowKeepsTheSizeItIsLaidOutFor)
{
	BMessage stored;
	// The stored frame is 900 by 900. Only its corner (40, 30) is used, and adding 375 and 150
	// gives the expected right of 415 and bottom of 180.
	stored.AddRect("_frame", BRect(40, 30, 940, 930));
	WriteFile(stored);
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, BPrivate::user_resize_window(prefs, 1, 1));
	ASSERT_TRUE(prefs->Lock());
	EXPECT_EQ(BRect(40, 30, 415, 180), prefs->Frame());
	float minWidth, maxWidth, minHeight, maxHeight;
	prefs->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	// Equal lower and upper limits are what hold the size against the resize to 1 by 1 above.
	EXPECT_EQ(minWidth, maxWidth);
	EXPECT_EQ(minHeight, maxHeight);
	// The buttons are where the layout puts them, inside the window.
	EXPECT_TRUE(prefs->Bounds().Contains(Button("applyButton")->Frame()));
	prefs->Unlock();
}

// On a desktop the dialog has a close box: it cancels, and the window stays for the run.
TEST_F(PreferencesTest, CloseBoxCancelsAndKeepsTheWindow)
{
	Preferences::CreatePrefs();
	// Kept to show afterwards that the same window is still there, not a new one under the same
	// global.
	Preferences* window = prefs;
	prefs->Show();
	ASSERT_EQ(B_OK, user_choose(Menu(), 1));
	ASSERT_EQ(B_OK, user_type(Pattern(), "/t.mp3"));
	ASSERT_EQ(B_OK, BPrivate::user_close(prefs));

	ASSERT_EQ(window, prefs);
	EXPECT_TRUE(prefs->IsHidden());
	ExpectState(0, kDefaultPattern, 0, kDefaultPattern);
	EXPECT_FALSE(std::filesystem::exists(settings_path("preferences")));

	// The program's end asks from its own thread, and the window agrees to go.
	ASSERT_TRUE(prefs->Lock());
	EXPECT_TRUE(prefs->QuitRequested());
	prefs->Unlock();
}

TEST_F(PreferencesTest, TheEndWritesWhatAShownWindowHolds)
{
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, user_choose(Menu(), 1));
	ASSERT_EQ(B_OK, user_type(Pattern(), "/a/t.mp3"));
	// Before Apply the object still has the old values while the widgets show the new ones; the
	// file written at the end must follow the widgets.
	ExpectState(0, kDefaultPattern, 1, "/a/t.mp3");

	Quit();
	ExpectFile(1, "/a/t.mp3");
}

namespace {

// One unusable or partial file and what must come of it. The expected values hold both for the
// window built from the file and for the file it writes at its end.
struct BadFileCase
{
	const char* what;
	std::vector<char> bytes;
	int32 function;
	const char* pattern;
};

// A negative function or a NULL pattern leaves that field out of the message, so a negative number
// cannot be stored through this helper.
std::vector<char>
Flattened(int32 function, const char* pattern)
{
	BMessage message;
	if (function >= 0)
		message.AddInt32("prefFunction", function);
	if (pattern != NULL)
		message.AddString("prefNAPattern", pattern);
	return flattened(message);
}

// Cuts a valid message in half. It held 2 and "/t.mp3", yet the defaults are expected, so nothing
// may be taken from a message that is cut short.
std::vector<char>
Truncated()
{
	std::vector<char> bytes = Flattened(2, "/t.mp3");
	bytes.resize(bytes.size() / 2);
	return bytes;
}

std::vector<char>
Random()
{
	std::vector<char> bytes(300);
	// The fixed seed gives the same 300 bytes on each run, so a failure can be repeated.
	unsigned int seed = 12345;
	for (char& byte : bytes) {
		// The arithmetic is unsigned, so it wraps on overflow in a defined way.
		seed = seed * 1103515245 + 12345;
		byte = char(seed >> 16);
	}
	return bytes;
}

// Each field has the type of the other one. The text "2" must not be read as the number 2, so
// function 0 is expected.
std::vector<char>
WrongTypes()
{
	BMessage message;
	message.AddString("prefFunction", "2");
	message.AddInt32("prefNAPattern", 5);
	return flattened(message);
}

// The window's own archive keeps its frame under the platform's "_frame".
std::vector<char>
WithFrame(BRect frame)
{
	BMessage message;
	message.AddRect("_frame", frame);
	message.AddInt32("prefFunction", 2);
	return flattened(message);
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadFileCase.
// Failures then show the case's name and not its bytes.
void
PrintTo(const BadFileCase& c, std::ostream* stream)
{
	*stream << c.what;
}

// WithParamInterface adds the parameter without a second Test base, which keeps the fixture's
// SetUp, TearDown and helpers usable.
class PreferencesBadFile : public PreferencesTest, public ::testing::WithParamInterface<BadFileCase>
{
};

} // namespace

TEST_P(PreferencesBadFile, FallsBackToTheDefaultsForWhatItCannotUse)
{
	const BadFileCase& c = GetParam();
	write_bytes(settings_path("preferences"), c.bytes);
	Preferences::CreatePrefs();
	ASSERT_NE(nullptr, prefs) << c.what;
	// The function also serves as the expected marked index, which works because the cases expect
	// only 0, 1 or 2.
	ExpectState(c.function, c.pattern, c.function, c.pattern);
	ASSERT_TRUE(prefs->Lock());
	EXPECT_EQ(BRect(100, 100, 475, 250), prefs->Frame()) << c.what;
	EXPECT_EQ(B_MODAL_WINDOW, prefs->Type()) << c.what;
	prefs->Unlock();

	Quit();
	// Ending the window replaces the unusable file with a complete one.
	ExpectFile(c.function, c.pattern);
}

// The first five cases give nothing usable, so both values are defaults. In the rest each part
// falls back by itself: a missing pattern keeps function 1, and a bad frame keeps function 2 but
// puts the window at its default place.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesBadFile,
    ::testing::Values(BadFileCase{"empty", {}, 0, kDefaultPattern},
                      BadFileCase{"truncated", Truncated(), 0, kDefaultPattern},
                      BadFileCase{"random", Random(), 0, kDefaultPattern},
                      BadFileCase{"fields of the wrong type", WrongTypes(), 0, kDefaultPattern},
                      BadFileCase{"no fields", Flattened(-1, NULL), 0, kDefaultPattern},
                      BadFileCase{"no pattern", Flattened(1, NULL), 1, kDefaultPattern},
                      BadFileCase{"no function", Flattened(-1, "/t.mp3"), 0, "/t.mp3"},
                      BadFileCase{"an inverted frame", WithFrame(BRect(400, 400, 100, 100)), 2,
                                  kDefaultPattern},
                      BadFileCase{"a frame that is no number", WithFrame(BRect(NAN, 100, 475, 250)),
                                  2, kDefaultPattern}));

TEST_F(PreferencesTest, FunctionOutsideTheMenuMarksTheEditorAndSavesZero)
{
	// The menu's indexes run from 0 to 2, so 3 is the first one past the end and -1 lies below the
	// start.
	for (int32 stored : {3, 7, -1}) {
		BMessage message;
		message.AddInt32("prefFunction", stored);
		message.AddString("prefNAPattern", "/t.mp3");
		WriteFile(message);

		Preferences::CreatePrefs();
		// The getter still gives the stored number while the first item is marked. The end saves
		// the mark, so a stored 7 becomes 0 in the file.
		ExpectState(stored, "/t.mp3", 0, "/t.mp3");
		Quit();
		ExpectFile(0, "/t.mp3");
	}
}

TEST_F(PreferencesTest, FolderThatCannotBeCreatedKeepsTheValuesForTheRun)
{
	// A plain file at the folder's path makes creating the folder fail.
	write_bytes(company_folder(), {'k', 'e', 'e', 'p'});
	Preferences::CreatePrefs();
	prefs->Show();
	ASSERT_EQ(B_OK, user_choose(Menu(), 2));
	ASSERT_EQ(B_OK, user_click(Button("applyButton")));

	// The failed save does not undo Apply: the object and the widgets keep the new function.
	ExpectState(2, kDefaultPattern, 2, kDefaultPattern);
	Quit();
	EXPECT_EQ((std::vector<char>{'k', 'e', 'e', 'p'}), read_bytes(company_folder()));
}

TEST_F(PreferencesTest, EachConstructorSetsTheGlobal)
{
	Preferences::CreatePrefs();
	Preferences* first = prefs;
	ASSERT_NE(nullptr, first);
	Quit();

	BMessage archive;
	archive.AddInt32("prefFunction", 1);
	// The archive has neither a frame nor a pattern, so the constructor has to fill in both.
	// TearDown ends this window through the global, so it is not deleted here.
	Preferences* rebuilt = new Preferences(&archive);
	EXPECT_EQ(rebuilt, prefs);
	ExpectState(1, kDefaultPattern, 1, kDefaultPattern);
}

TEST_F(PreferencesTest, ArchiveAddsBothFieldsToTheWindowsOwn)
{
	Preferences::CreatePrefs();
	ASSERT_TRUE(prefs->Lock());
	BMessage archive;
	// False asks for a shallow archive, without the child views.
	EXPECT_EQ(B_OK, prefs->Archive(&archive, false));
	prefs->Unlock();

	EXPECT_EQ(0, archive.GetInt32("prefFunction", -1));
	EXPECT_STREQ(kDefaultPattern, archive.GetString("prefNAPattern", NULL));
	// Building a plain BWindow from the archive proves that the platform's own fields are in it
	// beside the two added ones.
	BWindow* window = new BWindow(&archive);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(BRect(100, 100, 475, 250), window->Frame());
	EXPECT_EQ(0, window->CountChildren());
	window->Quit();
}

// The format tags option: a check box under the pattern, off when the file lacks its key,
// stored under its own key at Apply and read back at the next start.
TEST_F(PreferencesTest, FormatTagsOptionIsOffWhenAbsentAndKeptUnderItsOwnKey)
{
	BMessage old;
	old.AddInt32("prefFunction", 1);
	WriteFile(old);
	Preferences::CreatePrefs();
	ASSERT_TRUE(prefs->Lock());
	// The dynamic cast gives null both for a missing view and for one that is no check box, so one
	// assertion covers both.
	BCheckBox* checkBox = dynamic_cast<BCheckBox*>(prefs->FindView("prefFormatTagsCheckBox"));
	ASSERT_NE(nullptr, checkBox);
	EXPECT_STREQ("Also use ID3v2, Vorbis comment and MP4 tags", checkBox->Label());
	EXPECT_EQ(BPoint(10, 70), checkBox->Frame().LeftTop());
	EXPECT_EQ(B_CONTROL_OFF, checkBox->Value());
	EXPECT_FALSE(prefs->GetPrefFormatTags());
	prefs->Unlock();

	prefs->Show();
	ASSERT_EQ(B_OK, user_click(checkBox));
	ASSERT_EQ(B_OK, user_click(Button("applyButton")));
	BMessage stored;
	// Read before Quit, so the key can only have been written by Apply.
	ASSERT_TRUE(read_message(settings_path("preferences"), &stored));
	EXPECT_TRUE(stored.GetBool("prefFormatTags", false));
	EXPECT_EQ(1, stored.GetInt32("prefFunction", -1));
	Quit();

	Preferences::CreatePrefs();
	ASSERT_TRUE(prefs->Lock());
	EXPECT_TRUE(prefs->GetPrefFormatTags());
	// The first check box was deleted with its window, so the pointer must be fetched again.
	checkBox = dynamic_cast<BCheckBox*>(prefs->FindView("prefFormatTagsCheckBox"));
	ASSERT_NE(nullptr, checkBox);
	EXPECT_EQ(B_CONTROL_ON, checkBox->Value());
	prefs->Unlock();
}
