// The program's own objects on the benchmarks' workloads: the application and its main
// window as main() makes them, with the display attached as main() attaches it (the main
// thread runs the display; a driver thread plays the user through the test input API),
// timed from the input until the display shows the result.
//
//   workloads [--headless] list FOLDER     B_REFS_RECEIVED with FOLDER to every entry listed,
//                                          selected and shown; prints every row's path
//   workloads list_stalls FOLDER           list, with the longest time anyone waited on the
//                                          window's lock while it ran
//   workloads arguments FOLDER             every file of FOLDER given as an argument of its own, as
//                                          main() hands them to the program, to every entry
//                                          listed, selected and shown; prints every row's path
//   workloads list_values FOLDER           the same, until every entry's values are read and
//                                          shown
//   workloads [--headless] editor FOLDER   The Editor: Artist, Album, Year, Genre, both ways
//   workloads [--headless] tags FOLDER     Tags & Attributes: all seven fields, tags to attributes
//   workloads [--headless] owneditor FOLDER  The Editor with "Also use ID3v2, Vorbis comment and
//                                          MP4 tags" on: the same four fields into "Tags" only
//   workloads [--headless] owntags FOLDER  Tags & Attributes with that option on: all seven
//                                          fields from the files' own tags to attributes
//   workloads [--headless] totag FOLDER    Name & Attributes: names to attributes by the pattern
//   workloads [--headless] fromtag FOLDER  Name & Attributes: attributes to names by the pattern
//   workloads [--headless] memory FOLDER   bytes per listed entry above the program with an
//                                          empty list, the value columns shown
//   workloads [--headless] memory_off FOLDER  the same with the value columns off
//   workloads [--headless] memory_values FOLDER  the same once every entry's values are held
//   workloads click FOLDER                 lists FOLDER, then clicks single rows: what the
//                                          display's sync of each click costs
//   workloads clear FOLDER                 lists FOLDER, then Clear List (its menu item) until
//                                          the display shows the empty list
//   workloads close FOLDER                 lists FOLDER, then closes the main window with its
//                                          entries, all selected
//   workloads startup                      process start to the first window shown
//   workloads [--headless] undo            "Undo Last Batch" from the Edit menu, until its alert;
//                                          prints "alert TEXT", or "nothing" when the item is
//                                          disabled
//   workloads [--headless] --undo PANEL FOLDER  a panel's workload above, then at once "Undo Last
//                                          Batch" in the same window until its work is done and
//                                          shown: also prints "undo_seconds S" and "alert TEXT"
//
// --headless leaves the display out (the model alone), for comparison. --announce prints
// "started" as soon as a batch or an undo is under way, for scripts/soak to kill it. Each
// prints lines of "key value" ("seconds S", "entries N", "row PATH", ...) and exits with 1
// when the work did not end as it should.
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Catalog.h>
#include <CheckBox.h>
#include <Directory.h>
#include <Display.h>
#include <Entry.h>
#include <LaunchMessages.h>
#include <ListView.h>
#include <Looper.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>
#include <Window.h>

#include "core/MessageCodes.h"
#include "panels/BatchJournal.h"
#include "panels/EditorView.h"
#include "settings/Preferences.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/Application.h"
#include "shell/EntryRefItem.h"

using BPrivate::UserWait;

namespace {

// The values floor_editor writes; kid3-cli is given the same.
const char kArtist[] = "Floor Artist";
const char kAlbum[] = "Floor Album";
const char kYear[] = "1999";
const char kGenre[] = "Rock";
const char kPattern[] = "/a - /n - /k - /t.mp3";
const char kUndoAlertName[] = "Undo Last Batch";
const bigtime_t kPollInterval = 200;
bool sAnnounce = false;
bool sUndoAfter = false;

// The soak kills the process from here on: the worker runs, or is about to.
void
announce_start()
{
	if (!sAnnounce)
		return;
	printf("started\n");
	fflush(stdout);
}

double
now()
{
	struct timespec time;
	clock_gettime(CLOCK_MONOTONIC, &time);
	return time.tv_sec + time.tv_nsec / 1e9;
}

int
fail(const char* what)
{
	fprintf(stderr, "workloads: %s\n", what);
	return 1;
}

// Waits until the display has shown every change of the window: no sync asked for and
// none under way.
void
wait_for_display(BWindow* window)
{
	if (!BPrivate::display_in_use())
		return;
	for (;;) {
		if (!window->Lock())
			return;
		bool pending = window->_SyncPending();
		BPrivate::display_sync_info info;
		BPrivate::get_display_sync_info(&info);
		window->Unlock();
		if (!pending && info.started == info.syncs)
			return;
		snooze(kPollInterval);
	}
}

// Waits until no thread of this name is left, then until the window has handled what the
// thread posted to it and the display has shown it.
void
wait_for_threads(const char* name, BWindow* window)
{
	while (find_thread(name) >= 0) {
		// Renames that change an extension are asked about first; the workloads mean them.
		thread_id question = find_thread(kRenameQuestionTitle);
		BAlert* alert =
		    question >= 0 ? dynamic_cast<BAlert*>(BLooper::LooperForThread(question)) : NULL;
		if (alert != NULL)
			BPrivate::user_dismiss_alert(alert, 0, BPrivate::UserWait::kNoWait);
		snooze(kPollInterval);
	}
	BPrivate::wait_until_idle(window);
	wait_for_display(window);
}

// The first control below root of class T with this label.
template <class T>
T*
find_control(BView* root, const char* label)
{
	for (int32 i = 0; i < root->CountChildren(); i++) {
		BView* child = root->ChildAt(i);
		T* control = dynamic_cast<T*>(child);
		if (control != NULL && control->Label() != NULL && strcmp(control->Label(), label) == 0)
			return control;
		if ((control = find_control<T>(child, label)) != NULL)
			return control;
	}
	return NULL;
}

template <class T>
T*
find_view(BView* root)
{
	for (int32 i = 0; i < root->CountChildren(); i++) {
		BView* child = root->ChildAt(i);
		T* view = dynamic_cast<T*>(child);
		if (view != NULL || (view = find_view<T>(child)) != NULL)
			return view;
	}
	return NULL;
}

class Session
{
public:
	Session();

	status_t InitCheck() const { return fWindow != NULL ? B_OK : B_ERROR; }

	// Posts B_REFS_RECEIVED with the folder to the main window and waits until the adding
	// thread has listed and selected everything; the number of entries, or -1.
	int32 List(const char* folder);
	// The same with each path given as main() hands its arguments to the application.
	int32 ListArguments(const std::vector<std::string>& paths);
	void ChoosePanel(const char* title);
	// Presses Apply and waits until MSG_WORK_FINISHED has been handled.
	status_t ApplyAndWait(const char* threadName);

	BView* Panel(const char* title);
	BWindow* Window() const { return fWindow; }
	AppView* MainView() const { return fAppView; }
	BListView* FileList() const;
	// Prints the path of every listed entry, in the list's order.
	void PrintRows();

private:
	int32 _AwaitListed();

	AppWindow* fWindow;
	AppView* fAppView;
};

Session::Session() : fWindow(NULL), fAppView(NULL)
{
	new Application();
	for (int32 i = 0; i < be_app->CountWindows() && fWindow == NULL; i++)
		fWindow = dynamic_cast<AppWindow*>(be_app->WindowAt(i));
	if (fWindow == NULL)
		return;
	fAppView = fWindow->MainView();
	BPrivate::wait_until_idle(fWindow);
}

int32
Session::List(const char* folder)
{
	entry_ref ref;
	if (get_ref_for_path(folder, &ref) != B_OK)
		return -1;
	BMessage refs(B_REFS_RECEIVED);
	refs.AddRef("refs", &ref);
	fWindow->PostMessage(&refs);
	return _AwaitListed();
}

int32
Session::ListArguments(const std::vector<std::string>& paths)
{
	std::vector<const char*> argv = {"quorvane"};
	for (const std::string& path : paths)
		argv.push_back(path.c_str());
	BPrivate::post_launch_messages(be_app, (int)argv.size(), argv.data());
	// The application hands the refs on to the window, which starts the adding thread.
	BPrivate::wait_until_idle(be_app);
	return _AwaitListed();
}

int32
Session::_AwaitListed()
{
	// Once the window has handled the message the adding thread exists.
	BPrivate::wait_until_idle(fWindow);
	wait_for_threads(kAddRefsThreadName, fWindow);

	BListView* list = FileList();
	if (list == NULL || !fWindow->Lock())
		return -1;
	int32 count = list->CountItems();
	int32 selected = 0;
	while (list->CurrentSelection(selected) >= 0)
		selected++;
	fWindow->Unlock();
	return selected == count ? count : -1;
}

BListView*
Session::FileList() const
{
	return dynamic_cast<BListView*>(fWindow->FindView("listView"));
}

void
Session::PrintRows()
{
	BListView* list = FileList();
	if (list == NULL || !fWindow->Lock())
		return;
	for (int32 i = 0; i < list->CountItems(); i++) {
		EntryRefItem* item = dynamic_cast<EntryRefItem*>(list->ItemAt(i));
		BPath path;
		if (item != NULL && path.SetTo(item->EntryRef()) == B_OK)
			printf("row %s\n", path.Path());
		else
			printf("row ?\n");
	}
	fWindow->Unlock();
}

void
Session::ChoosePanel(const char* title)
{
	BPrivate::user_choose(fWindow->KeyMenuBar()->FindItem(title));
}

BView*
Session::Panel(const char* title)
{
	return fWindow->FindView(title);
}

status_t
Session::ApplyAndWait(const char* threadName)
{
	BButton* apply = dynamic_cast<BButton*>(fWindow->FindView("applyButton"));
	if (apply == NULL || !apply->IsEnabled())
		return B_ERROR;
	// The click returns once the window has handled it, so the worker is running or done.
	BPrivate::user_click(apply);
	announce_start();
	wait_for_threads(threadName, fWindow);
	return fAppView->IsBusy() ? B_ERROR : B_OK;
}

// Whether the control's value is on, read under its window's lock as the display runs.
bool
is_on(BControl* control)
{
	if (!control->Window()->Lock())
		return false;
	bool on = control->Value() == B_CONTROL_ON;
	control->Window()->Unlock();
	return on;
}

// Sets a check box to on or off as a click would; an error when the box refused the click.
status_t
set_check_box(BCheckBox* checkBox, bool on)
{
	if (checkBox == NULL)
		return B_ERROR;
	if (is_on(checkBox) != on)
		BPrivate::user_click(checkBox);
	return is_on(checkBox) == on ? B_OK : B_ERROR;
}

// Types the text as a user would; an error when the field did not take it.
status_t
type_text(BTextControl* field, const char* text)
{
	if (field == NULL)
		return B_ERROR;
	BPrivate::user_type(field, text);
	if (!field->Window()->Lock())
		return B_ERROR;
	bool taken = strcmp(field->Text(), text) == 0;
	field->Window()->Unlock();
	return taken ? B_OK : B_ERROR;
}

// Until the Editor has shown the selection's values: before then its fields take no input
// and Apply only beeps.
void
wait_for_editor_values(BWindow* window, EditorView* editor)
{
	for (;;) {
		BPrivate::wait_until_idle(window);
		if (!window->Lock())
			return;
		bool reading = editor->IsReadingValues();
		window->Unlock();
		if (!reading)
			return;
		snooze(kPollInterval);
	}
}

// The Editor's field rows: each check box is followed by its text field. A chosen field is
// ticked and given its text whatever the form showed; the others are unticked.
status_t
set_editor_field(BView* panel, const char* label, const char* text)
{
	BCheckBox* checkBox = find_control<BCheckBox>(panel, label);
	if (set_check_box(checkBox, text != NULL) != B_OK)
		return B_ERROR;
	if (text == NULL)
		return B_OK;
	return type_text(dynamic_cast<BTextControl*>(checkBox->NextSibling()), text);
}

// Sets "Also use ID3v2, Vorbis comment and MP4 tags" and applies it, as the user does in
// the preferences window. Applying saves it, so every workload sets it the way it needs.
status_t
use_format_tags(bool on = true)
{
	if (prefs == NULL || !prefs->Lock())
		return B_ERROR;
	BCheckBox* checkBox = dynamic_cast<BCheckBox*>(prefs->FindView("prefFormatTagsCheckBox"));
	if (checkBox != NULL) {
		checkBox->SetValue(on ? B_CONTROL_ON : B_CONTROL_OFF);
		prefs->ApplyAction();
	}
	prefs->Unlock();
	return checkBox != NULL ? B_OK : B_ERROR;
}

status_t
set_up_editor(Session& session, bool tagsOnly = false)
{
	session.ChoosePanel("The Editor");
	EditorView* panel = dynamic_cast<EditorView*>(session.Panel("The Editor"));
	if (panel == NULL)
		return B_ERROR;
	// A change of mode reads the values again, so it comes before the fields are set.
	BRadioButton* store = find_control<BRadioButton>(panel, tagsOnly ? "Tags" : "Attributes");
	if (store == NULL)
		return B_ERROR;
	if (store->Value() != B_CONTROL_ON)
		BPrivate::user_click(store);
	wait_for_editor_values(session.Window(), panel);
	const char* const texts[][2] = {{"Artist", kArtist}, {"Album", kAlbum}, {"Title", NULL},
	                                {"Year", kYear},     {"Comment", NULL}, {"Track", NULL}};
	for (const auto& row : texts) {
		if (set_editor_field(panel, row[0], row[1]) != B_OK)
			return B_ERROR;
	}
	BMenuField* genres = find_view<BMenuField>(panel);
	BTextControl* genreText =
	    genres != NULL ? dynamic_cast<BTextControl*>(genres->NextSibling()) : NULL;
	if (set_check_box(find_control<BCheckBox>(panel, "Genre"), true) != B_OK ||
	    type_text(genreText, kGenre) != B_OK)
		return B_ERROR;
	return set_check_box(find_control<BCheckBox>(panel, tagsOnly ? "Also Apply To Attributes"
	                                                             : "Also Apply To Tags"),
	                     !tagsOnly);
}

status_t
set_up_tags(Session& session)
{
	session.ChoosePanel("Tags & Attributes");
	BView* panel = session.Panel("Tags & Attributes");
	BRadioButton* direction =
	    panel != NULL ? find_control<BRadioButton>(panel, "Tags -> Attributes") : NULL;
	if (direction == NULL)
		return B_ERROR;
	BPrivate::user_click(direction);
	const char* const fields[] = {"Artist", "Album", "Title", "Year", "Comment", "Track", "Genre"};
	for (const char* field : fields) {
		if (set_check_box(find_control<BCheckBox>(panel, field), true) != B_OK)
			return B_ERROR;
	}
	return B_OK;
}

status_t
set_up_names(Session& session, const char* direction)
{
	session.ChoosePanel("Name & Attributes");
	BView* panel = session.Panel("Name & Attributes");
	if (panel == NULL)
		return B_ERROR;
	BRadioButton* radio = find_control<BRadioButton>(panel, direction);
	BTextControl* pattern = find_control<BTextControl>(panel, "Pattern:");
	if (radio == NULL || pattern == NULL)
		return B_ERROR;
	BPrivate::user_click(radio);
	BPrivate::user_type(pattern, kPattern);
	return B_OK;
}

// Until every listed entry holds values as last read.
void
wait_for_values(Session& session)
{
	for (;;) {
		if (!session.Window()->Lock())
			return;
		BListView* list = session.FileList();
		int32 count = list->CountItems();
		int32 i = 0;
		while (i < count && static_cast<EntryRefItem*>(list->ItemAt(i))->Values().IsCurrent())
			i++;
		session.Window()->Unlock();
		if (i == count)
			break;
		snooze(kPollInterval);
	}
	BPrivate::wait_until_idle(session.Window());
	wait_for_display(session.Window());
}

// Takes the window's lock every millisecond while the work runs, as the window's own thread
// does for each input: the longest wait is the longest the window could not answer.
class StallProbe
{
public:
	StallProbe(BWindow* window) : fWindow(window), fQuitting(false), fLongest(0)
	{
		fThread = spawn_thread(_ThreadFunc, "stall probe", B_NORMAL_PRIORITY, this);
		if (fThread >= 0)
			resume_thread(fThread);
	}

	// The longest wait, in milliseconds.
	double Stop()
	{
		fQuitting = true;
		if (fThread >= 0)
			wait_for_thread(fThread, NULL);
		return fLongest * 1000;
	}

private:
	static int32 _ThreadFunc(void* data)
	{
		StallProbe* probe = static_cast<StallProbe*>(data);
		while (!probe->fQuitting) {
			double start = now();
			if (!probe->fWindow->Lock())
				break;
			probe->fWindow->Unlock();
			probe->fLongest = std::max(probe->fLongest.load(), now() - start);
			snooze(1000);
		}
		return 0;
	}

	BWindow* fWindow;
	thread_id fThread;
	std::atomic<bool> fQuitting;
	std::atomic<double> fLongest;
};

int
run_list(Session& session, const char* folder, bool values, bool stalls = false)
{
	StallProbe* probe = stalls ? new StallProbe(session.Window()) : NULL;
	double start = now();
	int32 count = session.List(folder);
	if (values && count >= 0)
		wait_for_values(session);
	double seconds = now() - start;
	if (probe != NULL)
		printf("longest_stall %.3f\n", probe->Stop());
	delete probe;
	if (count < 0)
		return fail("the list did not end with every entry selected");
	printf("seconds %.6f\nentries %d\n", seconds, (int)count);
	if (BPrivate::display_in_use()) {
		BPrivate::display_sync_info info;
		BPrivate::get_display_sync_info(&info);
		printf("syncs %lld\nlongest_locked %.3f\nlongest_sync %.3f\n", (long long)info.syncs,
		       info.longestLocked / 1000.0, info.longestTotal / 1000.0);
	}
	session.PrintRows();
	return 0;
}

int run_undo_after(Session& session);

// Every file of the folder on the command line: the paths are made before the clock starts,
// as the shell makes them.
int
run_arguments(Session& session, const char* folder)
{
	// The application hands the arguments on only while it runs.
	if (!BPrivate::display_in_use())
		return fail("arguments are given to the running application only");
	std::vector<std::string> paths;
	BDirectory directory(folder);
	BEntry entry;
	while (directory.GetNextEntry(&entry) == B_OK) {
		BPath path;
		if (entry.GetPath(&path) == B_OK)
			paths.push_back(path.Path());
	}
	std::sort(paths.begin(), paths.end());
	double start = now();
	int32 count = session.ListArguments(paths);
	double seconds = now() - start;
	if (count < 0)
		return fail("the list did not end with every entry selected");
	printf("seconds %.6f\nentries %d\n", seconds, (int)count);
	session.PrintRows();
	return 0;
}

int
run_panel(Session& session, const char* workload, const char* folder)
{
	if (session.List(folder) <= 0)
		return fail("nothing listed");

	status_t status = B_ERROR;
	const char* thread = "Names & Attributes";
	if (strcmp(workload, "editor") == 0) {
		status = use_format_tags(false);
		if (status == B_OK)
			status = set_up_editor(session);
		thread = "TheEditor";
	} else if (strcmp(workload, "owneditor") == 0) {
		status = use_format_tags();
		if (status == B_OK)
			status = set_up_editor(session, true);
		thread = "TheEditor";
	} else if (strcmp(workload, "tags") == 0 || strcmp(workload, "owntags") == 0) {
		status = use_format_tags(strcmp(workload, "owntags") == 0);
		if (status == B_OK)
			status = set_up_tags(session);
		thread = "Tags & Attributes";
	} else if (strcmp(workload, "totag") == 0) {
		status = set_up_names(session, "Name -> Attributes");
	} else {
		status = set_up_names(session, "Attributes -> Name");
	}
	if (status != B_OK)
		return fail("the panel's form is not as expected");

	double start = now();
	if (session.ApplyAndWait(thread) != B_OK)
		return fail("the batch did not finish");
	printf("seconds %.6f\n", now() - start);
	return sUndoAfter ? run_undo_after(session) : 0;
}

// What the process holds: anonymous resident memory and the heap in use.
void
measure_memory(double* resident, double* heap)
{
	*resident = 0;
	FILE* status = fopen("/proc/self/status", "r");
	char line[256];
	while (status != NULL && fgets(line, sizeof(line), status) != NULL) {
		long kilobytes;
		if (sscanf(line, "RssAnon: %ld kB", &kilobytes) == 1)
			*resident = kilobytes * 1024.0;
	}
	if (status != NULL)
		fclose(status);
	struct mallinfo2 info = mallinfo2();
	*heap = (double)(info.uordblks + info.hblkhd);
}

int
run_memory(Session& session, const char* folder, bool columns, bool values)
{
	if (session.Window()->Lock()) {
		session.MainView()->SetShowValues(columns);
		session.Window()->Unlock();
	}
	// The window's first paint (its backing store) is the program's, not the entries':
	// it is given time to happen before the memory is taken.
	wait_for_display(session.Window());
	snooze(300000);
	malloc_trim(0);
	double residentBefore, heapBefore;
	measure_memory(&residentBefore, &heapBefore);
	int32 count = session.List(folder);
	if (count <= 0)
		return fail("nothing listed");
	if (values)
		wait_for_values(session);
	// What the window's thread and the display gave back is not the entries' cost.
	malloc_trim(0);
	double residentAfter, heapAfter;
	measure_memory(&residentAfter, &heapAfter);
	printf("bytes %.1f\nheap %.1f\nentries %d\n", (residentAfter - residentBefore) / count,
	       (heapAfter - heapBefore) / count, (int)count);
	// The choice is kept with the settings: the next workload finds the columns shown.
	if (!columns && session.Window()->Lock()) {
		session.MainView()->SetShowValues(true);
		session.Window()->Unlock();
	}
	return 0;
}

double
median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values.empty() ? 0 : values[values.size() / 2];
}

// One row clicked at a time, as a user clicks through a long list; each click's own sync
// is read from the display.
int
run_click(Session& session, const char* folder)
{
	int32 count = session.List(folder);
	if (count <= 0 || !BPrivate::display_in_use())
		return fail("nothing listed, or no display");
	BListView* list = session.FileList();
	const int32 kClicks = 25;
	std::vector<double> locked, total;
	for (int32 i = 0; i < kClicks; i++) {
		int32 row = int32((int64(count) - 1) * i / (kClicks - 1));
		BPrivate::display_sync_info before;
		BPrivate::get_display_sync_info(&before);
		BPrivate::user_select_rows(list, {row}, false);
		wait_for_display(session.Window());
		BPrivate::display_sync_info after;
		BPrivate::get_display_sync_info(&after);
		if (after.syncs != before.syncs + 1)
			return fail("a click was not synced once");
		locked.push_back(after.lastLocked / 1000.0);
		total.push_back(after.lastTotal / 1000.0);
	}
	printf("locked %.3f\ntotal %.3f\nlongest %.3f\nentries %d\n", median(locked), median(total),
	       *std::max_element(total.begin(), total.end()), (int)count);
	return 0;
}

int
run_clear(Session& session, const char* folder)
{
	int32 count = session.List(folder);
	if (count <= 0)
		return fail("nothing listed");
	// From the menu, as its key asks first since a long list is emptied by mistake.
	if (!session.Window()->Lock())
		return fail("the window is gone");
	BMenuItem* item = session.Window()->KeyMenuBar()->FindItem("Clear List");
	session.Window()->Unlock();
	if (item == NULL)
		return fail("no Clear List item");
	double start = now();
	BPrivate::user_choose(item);
	wait_for_display(session.Window());
	double seconds = now() - start;
	BListView* list = session.FileList();
	if (!session.Window()->Lock())
		return fail("the window is gone");
	int32 left = list->CountItems();
	session.Window()->Unlock();
	if (left != 0)
		return fail("the list is not empty");
	printf("seconds %.6f\nentries %d\n", seconds, (int)count);
	return 0;
}

int
run_close(Session& session, const char* folder)
{
	int32 count = session.List(folder);
	if (count <= 0)
		return fail("nothing listed");
	BWindow* window = session.Window();
	double start = now();
	// Quit from another thread waits until the window and its entries are gone.
	if (!window->Lock())
		return fail("no window");
	window->Quit();
	printf("seconds %.6f\nentries %d\n", now() - start, (int)count);
	return 0;
}

// The child: the program's start as main() makes it, up to the window on the display.
int
run_startup_child()
{
	BPrivate::use_display();
	Session session;
	if (session.InitCheck() != B_OK)
		return fail("no main window");
	BPrivate::flush_display();
	if (session.Window()->IsHidden())
		return fail("the window is not shown");
	printf("%.6f\n", now());
	fflush(stdout);
	return 0;
}

int
run_startup(const char* self)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return fail("no pipe");
	double start = now();
	pid_t child = fork();
	if (child == 0) {
		dup2(pipeEnds[1], STDOUT_FILENO);
		close(pipeEnds[0]);
		execl("/proc/self/exe", self, "startup-child", (char*)NULL);
		_exit(127);
	}
	close(pipeEnds[1]);
	char line[64] = "";
	ssize_t length = read(pipeEnds[0], line, sizeof(line) - 1);
	int status = 0;
	waitpid(child, &status, 0);
	if (length <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return fail("the program did not show its window");
	line[length] = '\0';
	printf("seconds %.6f\n", atof(line) - start);
	return 0;
}

// The alert of this name, once its window runs.
BAlert*
find_alert(const char* name)
{
	thread_id thread = find_thread(name);
	return thread >= 0 ? dynamic_cast<BAlert*>(BLooper::LooperForThread(thread)) : NULL;
}

bool
undo_enabled(BWindow* window)
{
	if (!window->Lock())
		return false;
	BMenuItem* undo = window->KeyMenuBar()->FindItem(kUndoAlertName);
	bool enabled = undo != NULL && undo->IsEnabled();
	window->Unlock();
	return enabled;
}

// Undo Last Batch by its shortcut, as a user takes back a batch after a restart; it is done
// when its alert shows the counts.
int
run_undo(Session& session)
{
	BWindow* window = session.Window();
	if (!undo_enabled(window)) {
		printf("nothing\n");
		return 0;
	}
	BPrivate::user_shortcut(window, 'Z');
	announce_start();
	BAlert* alert = NULL;
	for (;;) {
		if ((alert = find_alert(kUndoAlertName)) != NULL)
			break;
		BPrivate::wait_until_idle(window);
		if (!window->Lock())
			return fail("the window is gone");
		bool busy = session.MainView()->IsBusy();
		window->Unlock();
		if (!busy && (alert = find_alert(kUndoAlertName)) == NULL)
			return fail("the undo ended without its alert");
		snooze(kPollInterval);
	}
	if (!alert->Lock())
		return fail("the alert is gone");
	std::string text = alert->TextView()->Text();
	alert->Unlock();
	std::replace(text.begin(), text.end(), '\n', ' ');
	printf("alert %s\n", text.c_str());
	return 0;
}

// The batch just applied taken back in the same window, timed as the batch is: from the
// command until its worker has ended and the window has shown what it restored.
int
run_undo_after(Session& session)
{
	BWindow* window = session.Window();
	if (!undo_enabled(window))
		return fail("the batch left nothing to undo");
	double start = now();
	BPrivate::user_shortcut(window, 'Z');
	wait_for_threads("UndoLastBatch", window);
	double seconds = now() - start;
	BAlert* alert = find_alert(kUndoAlertName);
	if (alert == NULL || !alert->Lock())
		return fail("the undo ended without its alert");
	std::string text = alert->TextView()->Text();
	alert->Unlock();
	std::replace(text.begin(), text.end(), '\n', ' ');
	printf("undo_seconds %.6f\nalert %s\n", seconds, text.c_str());
	return 0;
}

int
usage()
{
	fprintf(stderr,
	        "usage: workloads [--headless] "
	        "list|list_stalls|list_values|editor|owneditor|tags|owntags|totag|fromtag|memory|\n"
	        "       memory_off|memory_values FOLDER\n"
	        "       workloads click|clear|close|arguments FOLDER\n"
	        "       workloads [--headless] undo\n"
	        "       workloads startup\n"
	        "--announce (after --headless) prints \"started\" once the work is under "
	        "way\n"
	        "--undo (after those) undoes a panel's batch at once in the same window\n");
	return 2;
}

static const char* const kNoJournalVariable = "QUORVANE_BENCH_NO_JOURNAL";

int
run_workload(Session& session, const std::string& workload, const char* folder)
{
	if (workload == "undo")
		return run_undo(session);
	if (workload == "list")
		return run_list(session, folder, false);
	if (workload == "list_stalls")
		return run_list(session, folder, false, true);
	if (workload == "arguments")
		return run_arguments(session, folder);
	if (workload == "list_values")
		return run_list(session, folder, true);
	if (workload == "memory")
		return run_memory(session, folder, true, false);
	if (workload == "memory_off")
		return run_memory(session, folder, false, false);
	if (workload == "memory_values")
		return run_memory(session, folder, true, true);
	if (workload == "click")
		return run_click(session, folder);
	if (workload == "clear")
		return run_clear(session, folder);
	if (workload == "close")
		return run_close(session, folder);
	return run_panel(session, workload.c_str(), folder);
}

// The measurement is taken; the windows, threads and entries go with the process.
[[noreturn]] void
finish(int result)
{
	fflush(stdout);
	_exit(result);
}

int
run(int argc, char** argv)
{
	if (argc == 2 && strcmp(argv[1], "startup") == 0)
		return run_startup(argv[0]);
	if (argc == 2 && strcmp(argv[1], "startup-child") == 0)
		return run_startup_child();
	bool headless = argc > 1 && strcmp(argv[1], "--headless") == 0;
	if (headless) {
		argc--;
		argv++;
	}
	sAnnounce = argc > 1 && strcmp(argv[1], "--announce") == 0;
	if (sAnnounce) {
		argc--;
		argv++;
	}
	sUndoAfter = argc > 1 && strcmp(argv[1], "--undo") == 0;
	if (sUndoAfter) {
		argc--;
		argv++;
	}
	const char* const workloads[] = {"list",       "editor",        "owneditor",   "tags",
	                                 "owntags",    "totag",         "fromtag",     "memory",
	                                 "memory_off", "memory_values", "list_values", "click",
	                                 "clear",      "close",         "arguments",   "list_stalls"};
	bool undo = argc == 2 && strcmp(argv[1], "undo") == 0;
	if (!undo &&
	    (argc != 3 || std::find_if(std::begin(workloads), std::end(workloads), [&](const char* w) {
		                  return strcmp(w, argv[1]) == 0;
	                  }) == std::end(workloads)))
		return usage();
	std::string workload = argv[1];
	std::string folder = undo ? "" : argv[2];
	if (!headless)
		BPrivate::use_display();
	Session* session = new Session();
	if (session->InitCheck() != B_OK)
		return fail("no main window");
	if (headless)
		return run_workload(*session, workload, folder.c_str());
	// As main() runs it: the display on the main thread, the user on another.
	std::thread user(
	    [session, workload, folder] { finish(run_workload(*session, workload, folder.c_str())); });
	user.detach();
	be_app->Run();
	return fail("the application ended before the workload");
}

} // namespace

int
main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	// Only the benchmarks turn the batch journal off, to measure what it costs.
	if (getenv(kNoJournalVariable) != NULL)
		BatchJournal::SetEnabled(false);
	finish(run(argc, argv));
}
