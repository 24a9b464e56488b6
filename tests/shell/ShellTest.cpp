/*
 * Makes small audio files and drives the program's main window from the test's own thread. A drop,
 * a posted message or a selection is followed by a wait, because the window handles it on a thread
 * of its own. Settle is the basic wait, and WaitForAdding and WaitForBatch build on it to see out
 * longer work. The window's views are looked up and read under its lock, which is let go before a
 * wait or a click.
 */
#include "ShellTest.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <fstream>

#include <CheckBox.h>
#include <ColumnListView.h>
#include <Control.h>
#include <ListItem.h>
#include <ListView.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <StringView.h>
#include <UserInput.h>
#include <Window.h>

#include "core/MessageCodes.h"
#include "filetypes/OggMimetype.h"
#include "panels/EditorView.h"
#include "settings/Preferences.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"

using namespace BPrivate;

// In microseconds, so twenty seconds. Each waiting loop starts the limit afresh, so a helper made
// of several waits can take longer.
static const bigtime_t kWaitLimit = 20000000;

std::string
make_file(const std::string& path, const std::string& contents)
{
	FILE* file = fopen(path.c_str(), "wb");
	EXPECT_NE(file, nullptr) << path;
	if (file != nullptr) {
		fwrite(contents.data(), 1, contents.size(), file);
		fclose(file);
	}
	return path;
}

std::string
make_mp3(const std::string& path)
{
	// A few MPEG-1 Layer III frame headers, 128 kbit/s at 44.1 kHz, with empty frames.
	std::string frame(417, '\0');
	// The frame length follows from the header: 144 * 128000 / 44100 is 417.9, cut to 417 because
	// the padding bit in the third byte is clear. Each next header must start exactly there.
	frame[0] = '\xff';
	frame[1] = '\xfb';
	frame[2] = '\x90';
	frame[3] = '\x64';
	std::string contents;
	for (int i = 0; i < 8; i++)
		contents += frame;
	return make_file(path, contents);
}

std::string
make_ogg(const std::string& path)
{
	// The lengths are given because the zero bytes would end a C string early. 6 + 20 bytes and
	// the segment count make the 27-byte page header; 0x1e then gives the one segment's length, 30
	// bytes, which starts with the Vorbis identification packet's type and name.
	std::string page("OggS\0\x02", 6);
	page += std::string(20, '\0');
	page += std::string("\x01\x1e\x01vorbis", 9);
	page += std::string(64, '\0');
	return make_file(path, page);
}

std::string
make_folder(const std::string& path)
{
	EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
	return path;
}

// Whether the adding thread sits in a futex wait, as one that waits for a lock does.
static bool
adding_thread_waits()
{
	DIR* tasks = opendir("/proc/self/task");
	bool waits = false;
	while (struct dirent* task = readdir(tasks)) {
		std::string folder = std::string("/proc/self/task/") + task->d_name;
		std::ifstream comm(folder + "/comm");
		std::string name;
		std::getline(comm, name);
		// The kernel keeps at most 15 characters of a thread's name, so a longer name would never
		// match here.
		if (name != kAddRefsThreadName)
			continue;
		std::ifstream syscall(folder + "/syscall");
		long number = -1;
		syscall >> number;
		// For a thread that is running, the file holds a word instead of a number; the extraction
		// then fails and the comparison is false.
		waits = number == SYS_futex;
	}
	closedir(tasks);
	return waits;
}

bool
wait_until_adding_thread_is_held()
{
	bigtime_t end = system_time() + kWaitLimit;
	int waiting = 0;
	while (waiting < 20 && system_time() < end) {
		// One look that finds the thread not waiting starts the count again. Twenty in a row, 5 ms
		// apart, make about a tenth of a second, so a lock that is only briefly contended does not
		// count.
		waiting = adding_thread_waits() ? waiting + 1 : 0;
		snooze(5000);
	}
	return waiting >= 20;
}

entry_ref
ref_for(const std::string& path)
{
	entry_ref ref;
	EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
	return ref;
}

BControl*
find_control(BView* root, const char* label)
{
	// Depth first: a child is tried before its own children, and its whole subtree before the next
	// sibling. The caller holds the window's lock while the tree is walked.
	for (int32 i = 0; i < root->CountChildren(); i++) {
		BView* child = root->ChildAt(i);
		BControl* control = dynamic_cast<BControl*>(child);
		if (control != nullptr && control->Label() != nullptr &&
		    strncmp(control->Label(), label, strlen(label)) == 0)
			return control;
		if (BControl* found = find_control(child, label))
			return found;
	}
	return nullptr;
}

BControl*
ShellTest::Control(const char* label)
{
	// A control The Editor holds off while it reads values takes no click.
	Settle();
	fWindow->Lock();
	BControl* control = find_control(fWindow->FindView("pickListView"), label);
	fWindow->Unlock();
	EXPECT_NE(control, nullptr) << label;
	return control;
}

void
ShellTest::SetTicked(const char* label, bool ticked)
{
	BControl* checkBox = Control(label);
	if (checkBox == nullptr)
		return;
	fWindow->Lock();
	bool change = (checkBox->Value() == B_CONTROL_ON) != ticked;
	fWindow->Unlock();
	// The click comes after Unlock, since the window can handle no input while this thread holds
	// its lock.
	if (change) {
		ASSERT_EQ(user_click(checkBox), B_OK);
	}
}

void
ShellTest::SetUp()
{
	CreateOggMimetype();
	Preferences::CreatePrefs();
	OpenWindow();
}

void
ShellTest::OpenWindow()
{
	fWindow = AppWindow::CreateWindow();
	// From here on the window runs on its own thread, so the lookups below need its lock.
	fWindow->Show();
	fWindow->Lock();
	fAppView = fWindow->MainView();
	fList = dynamic_cast<BListView*>(fWindow->FindView("listView"));
	fWindow->Unlock();
	// A fatal failure during SetUp makes googletest skip the test body, so no test runs with a
	// null list.
	ASSERT_NE(fList, nullptr);
}

void
ShellTest::TearDown()
{
	if (fWindow == nullptr)
		return;
	WaitForAdding();
	WaitForBatch();
	// Quit is called with the lock held and destroys the window, so no Unlock follows.
	if (fWindow->Lock())
		fWindow->Quit();
	if (prefs != nullptr && prefs->Lock())
		prefs->Quit();
}

static BMessage
refs_message(uint32 what, const std::vector<std::string>& paths)
{
	BMessage message(what);
	for (const std::string& path : paths) {
		entry_ref ref = ref_for(path);
		message.AddRef("refs", &ref);
	}
	return message;
}

void
ShellTest::Drop(const std::vector<std::string>& paths)
{
	std::vector<entry_ref> refs;
	for (const std::string& path : paths)
		refs.push_back(ref_for(path));
	ASSERT_EQ(user_drop_refs(fList, BPoint(5, 5), refs.data(), (int32)refs.size()), B_OK);
	WaitForAdding();
}

void
ShellTest::Receive(const std::vector<std::string>& paths)
{
	BMessage message = refs_message(B_REFS_RECEIVED, paths);
	ASSERT_EQ(fWindow->PostMessage(&message), B_OK);
	WaitForAdding();
}

void
ShellTest::Settle()
{
	// Handling one message can post another, so a single idle moment is not taken as the end.
	for (int round = 0; round < 3; round++)
		wait_until_idle(fWindow, kWaitLimit);
	// The Editor reads the selection's values on a thread of its own.
	bigtime_t end = system_time() + kWaitLimit;
	// The lock is let go between looks, so that the window can take in what the reading thread
	// delivers. When another panel is shown there is no Editor to find and the loop ends at once.
	// Running out of time records no failure here.
	while (system_time() < end && fWindow->Lock()) {
		EditorView* editor = dynamic_cast<EditorView*>(fWindow->FindView(kEditorTitle));
		bool reading = editor != NULL && editor->IsReadingValues();
		fWindow->Unlock();
		if (!reading)
			return;
		snooze(1000);
		wait_until_idle(fWindow, kWaitLimit);
	}
}

void
ShellTest::WaitForAdding()
{
	// The window must handle the drop before the thread is looked for; otherwise the loop could
	// find none simply because it has not started yet.
	Settle();
	bigtime_t end = system_time() + kWaitLimit;
	while (find_thread(kAddRefsThreadName) >= 0 && system_time() < end)
		snooze(2000);
	EXPECT_LT(find_thread(kAddRefsThreadName), 0) << "an adding thread is still running";
	Settle();
}

BWindow*
ShellTest::WaitForWindow(const char* name)
{
	bigtime_t end = system_time() + kWaitLimit;
	while (system_time() < end) {
		thread_id thread = find_thread(name);
		BWindow* window =
		    thread >= 0 ? dynamic_cast<BWindow*>(BLooper::LooperForThread(thread)) : nullptr;
		if (window != nullptr)
			return window;
		snooze(5000);
	}
	return nullptr;
}

void
ShellTest::WaitForBatch()
{
	bigtime_t end = system_time() + kWaitLimit;
	while (system_time() < end) {
		Settle();
		if (!fWindow->Lock())
			return;
		bool busy = fAppView->IsBusy();
		fWindow->Unlock();
		if (!busy)
			return;
		snooze(2000);
	}
	ADD_FAILURE() << "the batch did not end";
}

std::vector<std::string>
ShellTest::Listed()
{
	std::vector<std::string> texts;
	fWindow->Lock();
	for (int32 i = 0; i < fList->CountItems(); i++)
		texts.push_back(static_cast<BStringItem*>(fList->ItemAt(i))->Text());
	fWindow->Unlock();
	return texts;
}

std::vector<std::string>
ShellTest::Field(int32 field)
{
	std::vector<std::string> texts;
	fWindow->Lock();
	BColumnListView* columns = dynamic_cast<BColumnListView*>(fList);
	for (int32 i = 0; columns != nullptr && i < fList->CountItems(); i++) {
		BString text;
		columns->GetFieldText(fList->ItemAt(i), field, &text);
		texts.push_back(text.String());
	}
	fWindow->Unlock();
	return texts;
}

bool
ShellTest::WaitUntil(const std::function<bool()>& condition)
{
	bigtime_t deadline = system_time() + 10000000;
	// The condition is called without the window's lock, so it may take the lock itself.
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		Settle();
		snooze(2000);
	}
	Settle();
	return true;
}

void
ShellTest::UseFormatTags()
{
	ASSERT_TRUE(prefs != NULL && prefs->Lock());
	BCheckBox* box = dynamic_cast<BCheckBox*>(prefs->FindView("prefFormatTagsCheckBox"));
	if (box != NULL) {
		box->SetValue(B_CONTROL_ON);
		prefs->ApplyAction();
	}
	prefs->Unlock();
	// Checked only after Unlock, because a failing ASSERT returns at once and would leave the
	// preferences locked.
	ASSERT_NE(box, nullptr);
}

std::vector<int32>
ShellTest::Selected()
{
	std::vector<int32> rows;
	fWindow->Lock();
	for (int32 i = 0; fList->CurrentSelection(i) >= 0; i++)
		rows.push_back(fList->CurrentSelection(i));
	fWindow->Unlock();
	return rows;
}

std::string
ShellTest::CountText()
{
	fWindow->Lock();
	BStringView* text = dynamic_cast<BStringView*>(fWindow->FindView("selectedStringView"));
	std::string result = text != nullptr ? text->Text() : "(none)";
	fWindow->Unlock();
	return result;
}

void
ShellTest::SelectRows(std::initializer_list<int32> rows)
{
	ASSERT_EQ(user_select_rows(fList, rows, false), B_OK);
	Settle();
}
