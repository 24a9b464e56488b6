#include "shell/Application.h"

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include "filetypes/OggMimetype.h"
#include "panels/BatchWork.h"
#include "panels/UndoWork.h"
#include "settings/Preferences.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"

const char* const kAppSignature = "application/x-vnd.dunmarrowsoftware.quorvane";
// Stopped adding threads end within microseconds; one held longer is in a system call
// that may never return.
static const bigtime_t kAddingEndLimit = 3000000;
// The removal of copies a killed batch left, at the start.
static thread_id sCleaner = -1;

Application::Application() : BApplication(kAppSignature), fMainWindow(NULL)
{
	CreateOggMimetype();
	sCleaner = UndoWork::StartRemovingLeftOvers();
	Preferences::CreatePrefs();
	fMainWindow = AppWindow::CreateWindow();
	fMainWindowMessenger = BMessenger(fMainWindow);
	fMainWindow->Show();
}

Application::~Application()
{
}

void
Application::ArgvReceived(int32 argc, char** argv)
{
}

void
Application::RefsReceived(BMessage* message)
{
	// The window may be gone already at shutdown; the send then fails harmlessly.
	fMainWindowMessenger.SendMessage(message);
}

bool
Application::WaitForRunningWork()
{
	BatchWork::WaitForEnd();
	if (sCleaner >= 0)
		wait_for_thread(sCleaner, NULL);
	sCleaner = -1;
	return AppView::WaitForAddingThreads(kAddingEndLimit);
}

void
process_refs(entry_ref directory, BMessage* message, void* reserved)
{
	Preferences::CreatePrefs();
	AppWindow* window = AppWindow::CreateWindow();
	BMessenger messenger(window);
	window->Show();
	thread_id thread = window->Thread();
	if (message != NULL)
		messenger.SendMessage(message);
	wait_for_thread(thread, NULL);
	// An adding thread held past the limit is left to end at its next platform call: the
	// process is the host's, and the add-on is not unloaded while the host runs.
	Application::WaitForRunningWork();
}
