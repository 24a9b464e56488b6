/*
 * Runs the application's message loop, passes launch messages to its hooks and keeps the list of
 * windows. Run() puts B_READY_TO_RUN at the head of the queue, then loops on the calling thread
 * or, with a display driver, on a second thread while the calling one drives the display. A quit
 * request asks the windows in turn; Quit() ends the loop, which stops the driver and lets Run()
 * return. The window list has its own lock, apart from the application's.
 */
#include <Application.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <Debug.h>
#include <Message.h>
#include <Window.h>

#include "DisplayDriver.h"
#include "GuiContext.h"
#include "LaunchServer.h"
#include "LooperRegistry.h"

BApplication* be_app = nullptr;

namespace BPrivate {

struct WindowList
{
	std::mutex lock;
	std::vector<BLooper*> windows;
};

} // namespace BPrivate

BApplication::BApplication(const char* signature)
    : BLooper("application"), fSignature(strdup(signature != nullptr ? signature : "")),
      fWindows(new BPrivate::WindowList)
{
	be_app = this;
	BPrivate::start_gui_context();
}

BApplication::~BApplication()
{
	if (be_app == this)
		be_app = nullptr;
	delete fWindows;
	free(fSignature);
}

int32
BApplication::_LoopThread(void* data)
{
	BApplication* application = static_cast<BApplication*>(data);
	application->_RunLoopOnCallingThread();
	BPrivate::DisplayDriver* driver = BPrivate::display_driver();
	// The main thread sits in the driver's Run(); stopping it lets _RunLoop() go on to join this
	// thread.
	if (driver != nullptr)
		driver->Stop();
	return B_OK;
}

thread_id
BApplication::Run()
{
	std::shared_ptr<BPrivate::LooperPort> port = BPrivate::port_for_looper(this);
	{
		// ReadyToRun comes before every message already queued.
		std::lock_guard<std::mutex> guard(port->queueLock);
		port->queue.push_front({new BMessage(B_READY_TO_RUN), BPrivate::kLooperItselfToken});
		port->posted++;
	}
	// Later launches of this program hand their documents to this loop while it runs.
	BPrivate::serve_launches(this, fSignature);
	thread_id thread = _RunLoop();
	// Joins the server's thread before main may delete the application it posts to.
	BPrivate::stop_serving_launches();
	return thread;
}

thread_id
BApplication::_RunLoop()
{
	BPrivate::DisplayDriver* driver = BPrivate::display_driver();
	if (driver == nullptr) {
		_RunLoopOnCallingThread();
		return Thread();
	}
	thread_id thread = spawn_thread(_LoopThread, "application", B_NORMAL_PRIORITY, this);
	if (thread < 0)
		return thread;
	resume_thread(thread);
	driver->Run();
	wait_for_thread(thread, nullptr);
	return thread;
}

void
BApplication::Quit()
{
	// The application object outlives its loop: main deletes it after Run returns.
	std::shared_ptr<BPrivate::LooperPort> port = BPrivate::port_for_looper(this);
	{
		std::lock_guard<std::mutex> guard(port->queueLock);
		port->quitting = true;
	}
	port->queueChanged.notify_all();
}

bool
BApplication::QuitRequested()
{
	// A window's thread may be waiting for the application's lock while it holds its own:
	// asking it with this lock held would wait for ever. The lock is given up meanwhile.
	int32 locks = IsLocked() ? CountLocks() : 0;
	// Nested locks count: held twice, it is released twice here and taken twice below, whatever
	// the windows answered, so that the caller's own unlocking still matches.
	for (int32 i = 0; i < locks; i++)
		Unlock();
	bool agreed = _QuitWindows();
	for (int32 i = 0; i < locks; i++)
		Lock();
	return agreed;
}

bool
BApplication::_QuitWindows()
{
	// A copy is walked because a window that quits leaves the list, which needs the same lock. If
	// the second of three windows refuses, the first has already quit and the third is not asked.
	std::vector<BLooper*> windows;
	{
		std::lock_guard<std::mutex> guard(fWindows->lock);
		windows = fWindows->windows;
	}
	for (BLooper* window : windows) {
		// A window that went away meanwhile fails to lock and needs no asking.
		if (BPrivate::lock_looper(window, B_INFINITE_TIMEOUT) != B_OK)
			continue;
		if (!window->QuitRequested()) {
			window->Unlock();
			_debugPrintf("BApplication::QuitRequested(refused by %s)\n",
			             window->Name() != nullptr ? window->Name() : "a window");
			return false;
		}
		// No Unlock() follows: Quit() is called with the window locked and ends the window
		// together with its lock.
		window->Quit();
	}
	return true;
}

void
BApplication::ReadyToRun()
{
}

void
BApplication::ArgvReceived(int32 argc, char** argv)
{
}

void
BApplication::RefsReceived(BMessage* message)
{
}

void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_READY_TO_RUN:
			ReadyToRun();
			break;
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_ARGV_RECEIVED: {
			std::vector<char*> argv;
			const char* argument;
			// The count comes from the strings found: two arguments and the closing null make
			// three entries, so argc is 2. The pointers belong to the message, so a hook must copy
			// what it keeps.
			for (int32 i = 0; message->FindString("argv", i, &argument) == B_OK; i++)
				argv.push_back(const_cast<char*>(argument));
			argv.push_back(nullptr);
			ArgvReceived((int32)argv.size() - 1, argv.data());
			break;
		}
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}

const char*
BApplication::Signature() const
{
	return fSignature;
}

int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> guard(fWindows->lock);
	return (int32)fWindows->windows.size();
}

BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> guard(fWindows->lock);
	if (index < 0 || (size_t)index >= fWindows->windows.size())
		return nullptr;
	// Null also for a registered looper that is not a BWindow. The lock covers the look-up alone,
	// so the window may go away once this returns.
	return dynamic_cast<BWindow*>(fWindows->windows[index]);
}

void
BApplication::SetDesktopEntry(const char* name)
{
	BPrivate::DisplayDriver* driver = BPrivate::display_driver();
	if (driver != nullptr)
		driver->SetDesktopEntry(name);
}

status_t
BApplication::AddWindowIcon(const void* png, size_t length)
{
	BPrivate::DisplayDriver* driver = BPrivate::display_driver();
	if (driver == nullptr)
		return B_NO_INIT;
	return driver->AddWindowIcon(png, length);
}

void
BApplication::_AddWindow(BLooper* window)
{
	std::lock_guard<std::mutex> guard(fWindows->lock);
	// A window registered twice is listed once, so it is counted once and asked to quit once.
	if (std::find(fWindows->windows.begin(), fWindows->windows.end(), window) ==
	    fWindows->windows.end())
		fWindows->windows.push_back(window);
}

void
BApplication::_RemoveWindow(BLooper* window)
{
	std::lock_guard<std::mutex> guard(fWindows->lock);
	auto& windows = fWindows->windows;
	windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}
