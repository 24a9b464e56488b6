// Edit > Preview Changes on two albums tagged by other programs, on a real X server beside a
// window manager (Desktop.* starts it there): what each panel's preview lists is what its
// Apply then does, and an Apply without typing changes no file.
#include "DesktopShellTest.h"

#include <string.h>

#include <fstream>
#include <map>

#include <Control.h>
#include <ListItem.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>
#include <Window.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/FileState.h"
#include "core/MessageCodes.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"

using namespace BPrivate;

namespace {

typedef std::vector<std::string> Strings;

const bigtime_t kWaitLimit = 20000000;

class PreviewChangesOnDesktop : public DesktopShellTest
{
protected:
	// Two albums of two songs each, encoded by lame and tagged by mutagen (ID3v2 and ID3v1,
	// genre 121) and setfattr, their tags and attributes agreeing; all selected by Ctrl+A.
	void MakeAlbums()
	{
		std::string folder = make_folder(Path("Music"));
		struct
		{
			const char* name;
			const char* artist;
			const char* album;
			const char* title;
			int32 year;
		} songs[] = {
		    {"1 First.mp3", "Band", "Record", "First", 1997},
		    {"2 Second.mp3", "Band", "Record", "Second", 1997},
		    {"3 Third.mp3", "Other Band", "Later Record", "Third", 1998},
		    {"4 Fourth.mp3", "Other Band", "Later Record", "Fourth", 1998},
		};
		int32 track = 1;
		for (const auto& song : songs) {
			std::string path =
			    make_file(folder + "/" + song.name, encoded_audio(EncodedFormat::kMp3));
			mutagen_write_format_tags(path, {{"artist", song.artist},
			                                 {"album", song.album},
			                                 {"title", song.title},
			                                 {"date", std::to_string(song.year)},
			                                 {"track", std::to_string(track)},
			                                 {"genre", "Punk Rock"},
			                                 {"id3v1", "yes"}});
			ASSERT_TRUE(setfattr_string(path, "Audio:Artist", song.artist));
			ASSERT_TRUE(setfattr_string(path, "Audio:Album", song.album));
			ASSERT_TRUE(setfattr_string(path, "Audio:Title", song.title));
			ASSERT_TRUE(setfattr_string(path, "Audio:Genre", "Other"));
			write_int32_attribute(path, "Audio:Year", song.year);
			write_int32_attribute(path, "Audio:Track", track++);
			fPaths.push_back(path);
		}
		ASSERT_EQ((uint8)read_file(fPaths[0]).back(), 121);
		Drop({folder});
		Click(fList);
		Press("ctrl+a");
		ASSERT_TRUE(PumpUntil([&] { return Selected().size() == 4u; })) << Selected().size();
	}

	std::map<std::string, FileState> States()
	{
		std::map<std::string, FileState> states;
		for (const std::string& path : fPaths) {
			wait_past_change_time(path);
			states[path] = file_state(path);
		}
		return states;
	}

	// Chooses Edit > Preview Changes and reads what its window lists, then closes it by
	// Escape.
	Strings Preview()
	{
		fWindow->Lock();
		BMenuItem* item = fWindow->KeyMenuBar()->FindItem("Preview Changes");
		fWindow->Unlock();
		EXPECT_NE(item, nullptr);
		if (item == nullptr || user_choose(item) != B_OK)
			return Strings();
		BWindow* window = WaitForWindow("Preview Changes");
		EXPECT_NE(window, nullptr);
		if (window == nullptr)
			return Strings();
		Strings lines;
		for (bigtime_t end = system_time() + kWaitLimit; lines.empty() && system_time() < end;
		     snooze(5000)) {
			if (!window->Lock())
				break;
			BListView* list = dynamic_cast<BListView*>(window->FindView("previewList"));
			for (int32 i = 0; list != nullptr && i < list->CountItems(); i++)
				lines.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
			window->Unlock();
		}
		thread_id thread = window->Thread();
		EXPECT_EQ(user_key(window, B_ESCAPE, 0, UserWait::kNoWait), B_OK);
		status_t result;
		wait_for_thread(thread, &result);
		return lines;
	}

	// Ctrl+M on the keyboard, as the user applies.
	void Apply()
	{
		Press("ctrl+m");
		WaitForBatch();
	}

	void ShowPanel(int32 index)
	{
		fWindow->Lock();
		fAppView->SelectView(index);
		fWindow->Unlock();
		Settle();
	}

	Strings fPaths;
};

} // namespace

TEST_F(PreviewChangesOnDesktop, TheEditorChangesNothingUntypedAndOnlyTheFieldTyped)
{
	MakeAlbums();
	ShowPanel(0);
	std::map<std::string, FileState> before = States();

	// Artist, Album and Year differ and start unticked; Comment and Genre are shared.
	Strings lines = Preview();
	ASSERT_EQ(lines.size(), 4u);
	for (const std::string& line : lines)
		EXPECT_NE(line.find("  left alone: it holds these values already"), std::string::npos)
		    << line;
	Apply();
	EXPECT_TRUE(States() == before);
	EXPECT_EQ((uint8)read_file(fPaths[0]).back(), 121);

	fWindow->Lock();
	BView* editor = fWindow->FindView(kEditorTitle);
	BTextControl* album = dynamic_cast<BTextControl*>(editor->ChildAt(4));
	EXPECT_STREQ(album->Placeholder(), "(differs in 4 files)");
	fWindow->Unlock();
	Click(Control("Album"));
	Click(album->TextView());
	Type("Joined");
	ASSERT_TRUE(PumpUntil([&] {
		fWindow->Lock();
		bool typed = strcmp(album->Text(), "Joined") == 0;
		fWindow->Unlock();
		return typed;
	}));
	fWindow->Lock();
	EXPECT_EQ(Control("Album")->Value(), B_CONTROL_ON);
	fWindow->Unlock();
	EXPECT_EQ(Preview(), (Strings{"1 First.mp3  Album (attributes): Record -> Joined",
	                              "2 Second.mp3  Album (attributes): Record -> Joined",
	                              "3 Third.mp3  Album (attributes): Later Record -> Joined",
	                              "4 Fourth.mp3  Album (attributes): Later Record -> Joined"}));
	Apply();
	for (const std::string& path : fPaths) {
		SCOPED_TRACE(path);
		FileState now = file_state(path);
		EXPECT_EQ(getfattr_text(path, "Audio:Album"), "Joined");
		EXPECT_EQ(now.bytes, before[path].bytes);
		now.attributes.erase("user.haiku.Audio:Album");
		before[path].attributes.erase("user.haiku.Audio:Album");
		EXPECT_EQ(now.attributes, before[path].attributes);
	}
}

// The other two panels: after Apply, the preview finds nothing left to do, and a file the
// preview left alone was not touched.
TEST_F(PreviewChangesOnDesktop, EachPanelDoesWhatItsPreviewSaid)
{
	MakeAlbums();
	// One file's tag lost its album; Name -> Attributes takes the titles from the names.
	std::string path = fPaths[1];
	std::string bytes = read_file(path);
	std::ofstream(path, std::ios::binary)
	    << bytes.substr(0, bytes.size() - 128) +
	           id3v1_tag("Second", "Band", "", "1997", "", 2, 121);
	Settle();
	struct
	{
		int32 panel;
		const char* pattern;
		Strings expected;
	} cases[] = {
	    {1, NULL, {"2 Second.mp3  Album (tags): (empty) -> Record"}},
	    {2, "/k /t.mp3", {}},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.panel);
		ShowPanel(test.panel);
		if (test.pattern != NULL) {
			ASSERT_EQ(user_click(Control("Name -> Attributes")), B_OK);
			fWindow->Lock();
			BTextControl* pattern = dynamic_cast<BTextControl*>(Control("Pattern:"));
			fWindow->Unlock();
			ASSERT_EQ(user_type(pattern, test.pattern), B_OK);
		}
		std::map<std::string, FileState> before = States();
		Strings lines = Preview();
		Strings changes;
		for (size_t i = 0; i < lines.size(); i++) {
			if (lines[i].find("left alone") == std::string::npos)
				changes.push_back(lines[i]);
			else
				EXPECT_TRUE(file_state(fPaths[i]) == before[fPaths[i]]) << lines[i];
		}
		if (test.panel == 1) {
			EXPECT_EQ(changes, test.expected);
		}
		Apply();
		for (const std::string& line : Preview())
			EXPECT_NE(line.find("left alone"), std::string::npos) << line;
	}
	EXPECT_EQ(mutagen_tags(path)["album"], "Record");
	EXPECT_EQ(getfattr_text(fPaths[0], "Audio:Title"), "First");
}
