#include "shell/Application.h"

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include "filetypes/OggMimetype.h"
#include "panels/BatchWork.h"
#include "settings/Preferences.h"
#include "shell/AppWindow.h"

const char* const kAppSignature = "application/x-vnd.dunmarrowsoftware.quorvane";

Application::Application() : BApplication(kAppSignature), fMainWindow(NULL)
{
	CreateOggMimetype();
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

void
Application::WaitForRunningBatch()
{
	BatchWork::WaitForEnd();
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
	Application::WaitForRunningBatch();
}
