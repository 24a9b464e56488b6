#ifndef SHELL_TEST_H
#define SHELL_TEST_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <Entry.h>

#include "common/TempDir.h"

class AppView;
class AppWindow;
class BControl;
class BListView;
class BView;
class BWindow;

// Small real files of the kinds a music folder holds.
std::string make_mp3(const std::string& path);
std::string make_ogg(const std::string& path);
std::string make_file(const std::string& path, const std::string& contents);
std::string make_folder(const std::string& path);
entry_ref ref_for(const std::string& path);

// Waits until the adding thread has waited for a lock for a while, as it does for the file
// type database's lock while a test holds it; false when it does not in time.
bool wait_until_adding_thread_is_held();

// The first control in the tree under root whose label begins with label.
BControl* find_control(BView* root, const char* label);

// The main window as the program builds it, shown, with the preferences and the Ogg Vorbis
// type in place, and a fresh folder for files.
class ShellTest : public ::testing::Test
{
protected:
	virtual void SetUp() override;
	virtual void TearDown() override;
	// Opens the main window as a start does, from the window settings in place.
	void OpenWindow();

	// Drops files on the list, as from a file manager, and waits until they are listed.
	void Drop(const std::vector<std::string>& paths);
	// Hands the window a B_REFS_RECEIVED, as a launch does, and waits likewise.
	void Receive(const std::vector<std::string>& paths);
	// Waits until every adding thread has ended and the window has handled what followed.
	void WaitForAdding();
	// Waits until the running batch has ended and the window has seen its end.
	void WaitForBatch();
	void Settle();
	// The window whose thread has the name (a window's thread is named after its title),
	// once it shows up; null when none does in time.
	BWindow* WaitForWindow(const char* name);

	// The list's texts, in list order, and which rows are selected.
	std::vector<std::string> Listed();
	// What one column of the list shows (a field of EntryListView), in list order.
	std::vector<std::string> Field(int32 field);
	// Waits, bounded at ten seconds, until condition holds; false when it does not.
	bool WaitUntil(const std::function<bool()>& condition);
	// Ticks "Also use ID3v2, Vorbis comment and MP4 tags" and applies it, as the user does.
	void UseFormatTags();
	std::vector<int32> Selected();
	std::string CountText();
	void SelectRows(std::initializer_list<int32> rows);

	// The panels' control whose label begins with label.
	BControl* Control(const char* label);
	// Clicks a check box when it is not already as wanted.
	void SetTicked(const char* label, bool ticked);

	std::string Path(const char* name) const { return std::string(fDir.Path()) + "/" + name; }

	TempDir fDir;
	AppWindow* fWindow = nullptr;
	AppView* fAppView = nullptr;
	BListView* fList = nullptr;
};

#endif // SHELL_TEST_H
