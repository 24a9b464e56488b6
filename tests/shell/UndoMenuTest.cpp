// Undo Last Batch and Preview Renames from the main window's Edit menu, on real files.
#include "ShellTest.h"

#include <Alert.h>
#include <ListItem.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <RadioButton.h>
#include <StatusBar.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>

#include <filesystem>
#include <fstream>

#include <Button.h>
#include <Path.h>

#include "common/ExternalReaders.h"
#include "core/MessageCodes.h"
#include "panels/JournalFolder.h"
#include "shell/AppWindow.h"

using namespace BPrivate;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Twenty seconds in microseconds, for the polling loops written out in this file.
static const bigtime_t kWaitLimit = 20000000;

class UndoMenuTest : public ShellTest
{
protected:
	bool UndoEnabled()
	{
		// What the last action set off must be handled first, or the menu could be read in its
		// earlier state.
		Settle();
		fWindow->Lock();
		BMenuItem* edit = fWindow->KeyMenuBar()->FindItem("Edit");
		BMenuItem* undo = edit->Submenu()->FindItem("Undo Last Batch");
		bool enabled = undo != nullptr && undo->IsEnabled();
		fWindow->Unlock();
		return enabled;
	}

	// The text of the alert that comes up, which then ends by the button given (-1: it
	// quits).
	std::string AlertText(const char* name = "Undo Last Batch", int32 button = -1)
	{
		BAlert* alert = dynamic_cast<BAlert*>(WaitForWindow(name));
		// A text no alert would show, so a comparison with the expected words fails readably
		// instead of the test crashing on a null alert.
		if (alert == nullptr || !alert->Lock())
			return "(no alert)";
		// The alert wraps its lines where it likes: every run of white space is one blank.
		std::string text;
		// "One\n  Two" becomes "One Two": the line break adds a blank, and the blanks after it are
		// skipped because the text already ends in one. White space at the very start is dropped.
		for (const char* c = alert->TextView()->Text(); *c != '\0'; c++) {
			bool space = *c == ' ' || *c == '\n';
			if (!space || (!text.empty() && text.back() != ' '))
				text += space ? ' ' : *c;
		}
		// Quit needs the lock and ends the window along with it, so this path returns without
		// Unlock.
		if (button < 0) {
			alert->Quit();
			return text;
		}
		// Enter presses the default button; that must be the one that changes nothing.
		if (alert->DefaultButton() != alert->ButtonAt(1))
			text += " (Cancel is not the default)";
		// The alert needs its lock back to handle the button press. A misplaced default button is
		// reported through the text returned, so it shows up where a test compares the whole text.
		alert->Unlock();
		EXPECT_EQ(user_dismiss_alert(alert, button), B_OK);
		return text;
	}

	// A file given an artist and a title (NULL: none).
	std::string WithValues(const std::string& path, const char* artist, const char* title)
	{
		// An empty title and a NULL one differ: "" is written as an attribute, while NULL leaves
		// the file without one.
		write_string_attribute(path, "Audio:Artist", artist);
		if (title != nullptr)
			write_string_attribute(path, "Audio:Title", title);
		return path;
	}

	std::string StatusText()
	{
		fWindow->Lock();
		std::string text = dynamic_cast<BStatusBar*>(fWindow->FindView("statusBar"))->Label();
		fWindow->Unlock();
		return text;
	}

	void SetUpRenaming(const char* pattern)
	{
		ASSERT_EQ(user_shortcut(fWindow, '3'), B_OK);
		fWindow->Lock();
		BView* panels = fWindow->FindView("pickListView");
		BControl* direction = find_control(panels, "Attributes -> Name");
		BTextControl* field = dynamic_cast<BTextControl*>(find_control(panels, "Pattern"));
		fWindow->Unlock();
		// The checks wait until after Unlock, since a failing ASSERT leaves the helper at once. It
		// leaves only the helper, not the test that called it.
		ASSERT_NE(direction, nullptr);
		ASSERT_NE(field, nullptr);
		ASSERT_EQ(user_click(direction), B_OK);
		ASSERT_EQ(user_type(field, pattern), B_OK);
	}
};

TEST_F(UndoMenuTest, CtrlZTakesBackARenamingBatchAndTheListFollows)
{
	EXPECT_FALSE(UndoEnabled());
	std::string first = WithValues(make_mp3(Path("first.mp3")), "Band", "One");
	std::string second = WithValues(make_mp3(Path("second.mp3")), "Band", "Two");
	Drop({first, second});
	// In the pattern /a stands for the artist and /t for the title, so Band and One give "Band -
	// One.mp3".
	SetUpRenaming("/a - /t.mp3");

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	WaitForBatch();
	ASSERT_EQ(Listed(), (Strings{"Band - One.mp3", "Band - Two.mp3"}));
	EXPECT_TRUE(UndoEnabled());

	ASSERT_EQ(user_shortcut(fWindow, 'Z'), B_OK);
	// Undoing runs as a batch too, and its report comes up in an alert that AlertText reads and
	// closes.
	WaitForBatch();
	EXPECT_EQ(
	    AlertText(),
	    "The last batch is undone. 2 files restored, 0 left alone (changed since), 0 missing.");
	EXPECT_EQ(Listed(), (Strings{"first.mp3", "second.mp3"}));
	// Reading through the old path shows two things at once: the file is back under its first
	// name, and its title came with it.
	EXPECT_EQ(getfattr_text(first, "Audio:Title"), "One");
	EXPECT_FALSE(UndoEnabled());

	// Nothing left to undo: the shortcut starts nothing.
	ASSERT_EQ(user_shortcut(fWindow, 'Z'), B_OK);
	WaitForBatch();
	EXPECT_EQ(Listed(), (Strings{"first.mp3", "second.mp3"}));
}

// An Ogg file would take ".mp3", and a name would keep the separator of an empty title:
// Apply asks once, and Cancel (the default) renames nothing.
TEST_F(UndoMenuTest, ApplyAsksOnceBeforeRenamesThatSurprise)
{
	// Each file is one case. plain.mp3 has both values and becomes "Band - Song.mp3" without
	// surprise. song.ogg has no title and would take another extension, so it counts in both
	// numbers of the question. tune.mp3 has an empty title and counts only in the second, which
	// gives 1 and 2.
	Drop({WithValues(make_mp3(Path("plain.mp3")), "Band", "Song"),
	      WithValues(make_ogg(Path("song.ogg")), "Band", nullptr),
	      WithValues(make_mp3(Path("tune.mp3")), "Group", "")});
	SetUpRenaming("/a - /t.mp3");

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	// The question is answered before WaitForBatch, because the renaming goes on only after the
	// answer. Button 1 is Cancel.
	EXPECT_EQ(AlertText(kRenameQuestionTitle, 1),
	          "1 file would change its extension. 2 new names would be built from empty "
	          "values. Preview Renames shows which. Rename the files anyway?");
	WaitForBatch();
	EXPECT_EQ(Listed(), (Strings{"plain.mp3", "song.ogg", "tune.mp3"}));
	EXPECT_EQ(StatusText(), "Cancelled: no file changed");
	// Nothing was journalled either.
	EXPECT_FALSE(UndoEnabled());

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	EXPECT_NE(AlertText(kRenameQuestionTitle, 0), "(no alert)");
	WaitForBatch();
	// The rows are in the order of the new names, so song.ogg, now "Band - .mp3", comes before
	// plain.mp3, now "Band - Song.mp3": a full stop sorts before a letter.
	EXPECT_EQ(Listed(), (Strings{"Band - .mp3", "Band - Song.mp3", "Group - .mp3"}));
	// A negative result means no thread has the question's name, so no second question followed
	// the first.
	EXPECT_LT(find_thread(kRenameQuestionTitle), 0);
}

TEST_F(UndoMenuTest, PreviewRenamesListsTheSelectionsNewNames)
{
	std::string first = make_mp3(Path("first.mp3"));
	std::string second = make_mp3(Path("second.mp3"));
	write_string_attribute(first, "Audio:Artist", "Band");
	write_string_attribute(first, "Audio:Title", "One");
	Drop({first, second});
	SetUpRenaming("/a - /t.mp3");

	fWindow->Lock();
	BMenuItem* edit = fWindow->KeyMenuBar()->FindItem("Edit");
	BMenuItem* preview = edit->Submenu()->FindItem("Preview Renames");
	fWindow->Unlock();
	ASSERT_NE(preview, nullptr);
	ASSERT_EQ(user_choose(preview), B_OK);

	BWindow* window = WaitForWindow("Preview Renames");
	ASSERT_NE(window, nullptr);
	Strings lines;
	bigtime_t end = system_time() + kWaitLimit;
	// The window can show up before its rows do, so the list is read again until both are there.
	// Clearing the lines each time keeps a partial reading from being counted twice.
	while (lines.size() < 2 && system_time() < end) {
		snooze(5000);
		ASSERT_TRUE(window->Lock());
		BListView* list = dynamic_cast<BListView*>(window->FindView("previewList"));
		lines.clear();
		for (int32 i = 0; list != nullptr && i < list->CountItems(); i++)
			lines.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
		window->Unlock();
	}
	// second.mp3 has neither artist nor title and so keeps its name. One value is enough for a new
	// name, as with the file that has only an artist in the test above.
	EXPECT_EQ(lines,
	          (Strings{"first.mp3  ->  Band - One.mp3",
	                   "second.mp3  keeps its name: it has no value for any of the pattern's "
	                   "tokens"}));
	// Only a preview: no file was renamed.
	EXPECT_EQ(Listed(), (Strings{"first.mp3", "second.mp3"}));
	// TearDown closes only the main window and the preferences, so the test closes the preview
	// itself.
	if (window->Lock())
		window->Quit();
}

// The preview follows the list: a new selection, and what a batch did to the files; Escape
// closes it.
TEST_F(UndoMenuTest, PreviewRenamesFollowsTheListAndEscapeClosesIt)
{
	std::string first = make_mp3(Path("first.mp3"));
	std::string second = make_mp3(Path("second.mp3"));
	write_string_attribute(first, "Audio:Title", "One");
	write_string_attribute(second, "Audio:Title", "Two");
	Drop({first, second});
	SetUpRenaming("/t.mp3");
	fWindow->Lock();
	// FindItem also searches submenus, so the item is found from the menu bar without going
	// through Edit.
	BMenuItem* preview = fWindow->KeyMenuBar()->FindItem("Preview Renames");
	fWindow->Unlock();
	ASSERT_EQ(user_choose(preview), B_OK);
	BWindow* window = WaitForWindow("Preview Renames");
	ASSERT_NE(window, nullptr);
	// Polls until the preview shows exactly the wanted lines, because it is updated some time
	// after the change that caused it. The lines are kept outside the loop so that a timeout can
	// report what was seen last.
	auto shows = [&](const Strings& wanted) {
		Strings lines;
		for (bigtime_t end = system_time() + kWaitLimit; system_time() < end; snooze(5000)) {
			if (!window->Lock())
				return false;
			BListView* list = dynamic_cast<BListView*>(window->FindView("previewList"));
			lines.clear();
			for (int32 i = 0; i < list->CountItems(); i++)
				lines.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
			window->Unlock();
			if (lines == wanted)
				return true;
		}
		ADD_FAILURE() << "the preview shows " << testing::PrintToString(lines);
		return false;
	};
	EXPECT_TRUE(shows({"first.mp3  ->  One.mp3", "second.mp3  ->  Two.mp3"}));

	// Row 1 is second.mp3, so the line for first.mp3 must go.
	SelectRows({1});
	EXPECT_TRUE(shows({"second.mp3  ->  Two.mp3"}));

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	WaitForBatch();
	// After the batch the file is already called what its title and the pattern give, so nothing
	// is left to rename.
	EXPECT_TRUE(shows({"Two.mp3  keeps its name: has this name already"}));

	// Once Escape has closed the window its pointer can no longer be used, so the window is asked
	// for by its token instead.
	int32 token = window->Token();
	ASSERT_EQ(user_key(window, B_ESCAPE), B_OK);
	BLooper* gone = nullptr;
	bigtime_t end = system_time() + kWaitLimit;
	while (lock_looper_by_token(token, &gone) && system_time() < end) {
		// Each successful lock must be given back, or the window could not go on to close.
		gone->Unlock();
		snooze(5000);
	}
	EXPECT_FALSE(lock_looper_by_token(token, &gone)) << "Escape left the preview open";
}

// Without a journal a batch could not be taken back: it changes nothing unless the user
// chooses so, which is never the default.
TEST_F(UndoMenuTest, ABatchWhoseJournalCannotBeBegunAsksBeforeChangingAFile)
{
	BPath journals;
	ASSERT_EQ(JournalFolder::GetFolder(&journals), B_OK);
	// A plain file where the folder belongs makes every attempt to create a journal inside it
	// fail. The parent folder is made first because the file could not be written without it.
	fs::remove_all(journals.Path());
	fs::create_directories(fs::path(journals.Path()).parent_path());
	std::ofstream(journals.Path()) << "a file in the folder's place";
	std::string song = make_mp3(Path("song.mp3"));
	write_string_attribute(song, "Audio:Artist", "Band");
	Drop({song});
	SetUpRenaming("/a.mp3");

	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	WaitForBatch();
	BAlert* alert = dynamic_cast<BAlert*>(WaitForWindow("Apply"));
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	// Copied, because the text is examined after the alert is unlocked.
	std::string text = alert->TextView()->Text();
	BButton* without = alert->ButtonAt(0);
	EXPECT_STREQ(without->Label(), "Apply Without Undo");
	EXPECT_STREQ(alert->DefaultButton()->Label(), "Cancel");
	alert->Unlock();
	EXPECT_NE(text.find("No file was changed"), std::string::npos) << text;
	EXPECT_NE(text.find(journals.Path()), std::string::npos) << text;
	EXPECT_EQ(Listed(), (Strings{"song.mp3"}));
	EXPECT_TRUE(fs::exists(song));

	// This answer starts the renaming that the failed journal had held back, so there is a second
	// batch to wait for.
	ASSERT_EQ(user_click(without), B_OK);
	WaitForBatch();
	EXPECT_EQ(Listed(), (Strings{"Band.mp3"}));
	EXPECT_FALSE(UndoEnabled());
	// Clears the place again, so that a later batch can have its journal folder there.
	fs::remove(journals.Path());
}
