// The program's own objects on the benchmarks' workloads, headless: the application and its
// main window as main() makes them, driven through the test input API as a user would
// drive them, timed from the input to the end of the work.
//
//   workloads list FOLDER      B_REFS_RECEIVED with FOLDER to every entry listed and selected
//   workloads editor FOLDER    The Editor: Artist, Album, Year, Genre to attributes and tags
//   workloads tags FOLDER      Tags & Attributes: all seven fields, tags to attributes
//   workloads totag FOLDER     Name & Attributes: names to attributes by the pattern
//   workloads fromtag FOLDER   Name & Attributes: attributes to names by the pattern
//   workloads memory FOLDER    bytes per listed entry above the program with an empty list
//   workloads clear FOLDER     Clear List (its shortcut) on FOLDER's entries, all selected
//   workloads close FOLDER     the main window closed with FOLDER's entries, all selected
//   workloads startup          process start to the first window shown (offscreen display)
//
// Each prints one line, "seconds S" or "bytes B", with a second "entries N" line for the
// listings, and exits with 1 when the work did not end as it should.
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <Display.h>
#include <Entry.h>
#include <ListView.h>
#include <Looper.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <UserInput.h>
#include <Window.h>

#include "core/MessageCodes.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/Application.h"

using BPrivate::UserWait;

namespace {

// The values floor_editor writes; kid3-cli is given the same.
const char kArtist[] = "Floor Artist";
const char kAlbum[] = "Floor Album";
const char kYear[] = "1999";
const char kGenre[] = "Rock";
const char kPattern[] = "/a - /n - /k - /t.mp3";
const bigtime_t kPollInterval = 200;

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

// Waits until no thread of this name is left, then until the window has handled what the
// thread posted to it.
void
wait_for_threads(const char* name, BWindow* window)
{
	while (find_thread(name) >= 0)
		snooze(kPollInterval);
	BPrivate::wait_until_idle(window);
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
	void ChoosePanel(const char* title);
	// Presses Apply and waits until MSG_WORK_FINISHED has been handled.
	status_t ApplyAndWait(const char* threadName);

	BView* Panel(const char* title);
	BWindow* Window() const { return fWindow; }

private:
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
	// Once the window has handled the message the adding thread exists.
	BPrivate::wait_until_idle(fWindow);
	wait_for_threads(kAddRefsThreadName, fWindow);

	BListView* list = dynamic_cast<BListView*>(fWindow->FindView("listView"));
	if (list == NULL || !fWindow->Lock())
		return -1;
	int32 count = list->CountItems();
	int32 selected = 0;
	while (list->CurrentSelection(selected) >= 0)
		selected++;
	fWindow->Unlock();
	return selected == count ? count : -1;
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
	wait_for_threads(threadName, fWindow);
	return fAppView->IsBusy() ? B_ERROR : B_OK;
}

// Sets a check box to on or off as a click would.
void
set_check_box(BCheckBox* checkBox, bool on)
{
	if (checkBox != NULL && (checkBox->Value() == B_CONTROL_ON) != on)
		BPrivate::user_click(checkBox);
}

// The Editor's field rows: each check box is followed by its text field.
status_t
set_editor_field(BView* panel, const char* label, const char* text)
{
	BCheckBox* checkBox = find_control<BCheckBox>(panel, label);
	if (checkBox == NULL)
		return B_ERROR;
	set_check_box(checkBox, text != NULL);
	BTextControl* field = dynamic_cast<BTextControl*>(checkBox->NextSibling());
	if (text != NULL && field != NULL)
		BPrivate::user_type(field, text);
	return B_OK;
}

status_t
set_up_editor(Session& session)
{
	session.ChoosePanel("The Editor");
	BView* panel = session.Panel("The Editor");
	if (panel == NULL)
		return B_ERROR;
	const char* const texts[][2] = {{"Artist", kArtist}, {"Album", kAlbum}, {"Title", NULL},
	                                {"Year", kYear},     {"Comment", NULL}, {"Track", NULL}};
	for (const auto& row : texts) {
		if (set_editor_field(panel, row[0], row[1]) != B_OK)
			return B_ERROR;
	}
	set_check_box(find_control<BCheckBox>(panel, "Genre"), true);
	BMenuField* genres = find_view<BMenuField>(panel);
	BTextControl* genreText =
	    genres != NULL ? dynamic_cast<BTextControl*>(genres->NextSibling()) : NULL;
	if (genreText == NULL)
		return B_ERROR;
	BPrivate::user_type(genreText, kGenre);
	BRadioButton* attributes = find_control<BRadioButton>(panel, "Attributes");
	if (attributes == NULL)
		return B_ERROR;
	if (attributes->Value() != B_CONTROL_ON)
		BPrivate::user_click(attributes);
	set_check_box(find_control<BCheckBox>(panel, "Also Apply To Tags"), true);
	return B_OK;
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
	for (const char* field : fields)
		set_check_box(find_control<BCheckBox>(panel, field), true);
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

int
run_list(const char* folder)
{
	Session session;
	if (session.InitCheck() != B_OK)
		return fail("no main window");
	double start = now();
	int32 count = session.List(folder);
	double seconds = now() - start;
	if (count < 0)
		return fail("the list did not end with every entry selected");
	printf("seconds %.6f\nentries %d\n", seconds, (int)count);
	return 0;
}

int
run_panel(const char* workload, const char* folder)
{
	Session session;
	if (session.InitCheck() != B_OK)
		return fail("no main window");
	if (session.List(folder) <= 0)
		return fail("nothing listed");

	status_t status = B_ERROR;
	const char* thread = "Names & Attributes";
	if (strcmp(workload, "editor") == 0) {
		status = set_up_editor(session);
		thread = "TheEditor";
	} else if (strcmp(workload, "tags") == 0) {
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
	return 0;
}

// Empties the list of everything in the folder, by Clear List or by closing the window.
int
run_emptying(const char* workload, const char* folder)
{
	Session session;
	if (session.InitCheck() != B_OK)
		return fail("no main window");
	int32 count = session.List(folder);
	if (count <= 0)
		return fail("nothing listed");

	BWindow* window = session.Window();
	double start = now();
	if (strcmp(workload, "clear") == 0) {
		BPrivate::user_shortcut(window, 'K');
		BPrivate::wait_until_idle(window);
		BListView* list = dynamic_cast<BListView*>(window->FindView("listView"));
		if (list == NULL || !window->Lock())
			return fail("no list");
		bool empty = list->IsEmpty();
		window->Unlock();
		if (!empty)
			return fail("the list was not emptied");
	} else {
		// Quit from another thread waits until the window and its entries are gone.
		if (!window->Lock())
			return fail("no window");
		window->Quit();
	}
	printf("seconds %.6f\nentries %d\n", now() - start, (int)count);
	return 0;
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
run_memory(const char* folder)
{
	Session session;
	if (session.InitCheck() != B_OK)
		return fail("no main window");
	double residentBefore, heapBefore;
	measure_memory(&residentBefore, &heapBefore);
	int32 count = session.List(folder);
	if (count <= 0)
		return fail("nothing listed");
	double residentAfter, heapAfter;
	measure_memory(&residentAfter, &heapAfter);
	printf("bytes %.1f\nheap %.1f\nentries %d\n", (residentAfter - residentBefore) / count,
	       (heapAfter - heapBefore) / count, (int)count);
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

int
usage()
{
	fprintf(stderr, "usage: workloads list|editor|tags|totag|fromtag|memory|clear|close FOLDER\n"
	                "       workloads startup\n");
	return 2;
}

int
run(int argc, char** argv)
{
	if (argc == 2 && strcmp(argv[1], "startup") == 0)
		return run_startup(argv[0]);
	if (argc == 2 && strcmp(argv[1], "startup-child") == 0)
		return run_startup_child();
	if (argc != 3)
		return usage();
	std::string workload = argv[1];
	if (workload == "list")
		return run_list(argv[2]);
	if (workload == "memory")
		return run_memory(argv[2]);
	if (workload == "clear" || workload == "close")
		return run_emptying(argv[1], argv[2]);
	if (workload == "editor" || workload == "tags" || workload == "totag" || workload == "fromtag")
		return run_panel(argv[1], argv[2]);
	return usage();
}

} // namespace

int
main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	int result = run(argc, argv);
	// The measurement is taken; the windows, threads and entries go with the process.
	fflush(stdout);
	_exit(result);
}
