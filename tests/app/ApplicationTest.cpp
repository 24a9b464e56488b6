#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <vector>

#include <Application.h>
#include <Entry.h>
#include <Message.h>

#include "DisplayDriver.h"

namespace BPrivate {

// Forwards to be_app, so an application has to exist before a window is built and for as long as
// one is being destroyed.
struct ApplicationTester
{
	static void AddWindow(BLooper* window) { be_app->_AddWindow(window); }
	static void RemoveWindow(BLooper* window) { be_app->_RemoveWindow(window); }
};

} // namespace BPrivate

namespace {

// Stands in for a window: registers with the application and agrees to quit when told.
class TestWindow : public BLooper
{
public:
	TestWindow(const char* name, bool agree, std::atomic<int>* destroyed)
	    : BLooper(name), fAgree(agree), fDestroyed(destroyed)
	{
		// Registering here rather than in Run() makes a window count as soon as it is built, which
		// is why the quit test sees two windows with only one running.
		BPrivate::ApplicationTester::AddWindow(this);
	}
	~TestWindow() override
	{
		BPrivate::ApplicationTester::RemoveWindow(this);
		(*fDestroyed)++;
	}
	bool QuitRequested() override
	{
		fAsked = true;
		return fAgree;
	}

	// Atomic because the helper thread changes the answer while the application may be asking for
	// it.
	std::atomic<bool> fAgree;
	std::atomic<bool> fAsked{false};

private:
	// Belongs to the test, which reads it after the window has been deleted.
	std::atomic<int>* fDestroyed;
};

class TestApplication : public BApplication
{
public:
	TestApplication() : BApplication("application/x-vnd.test") {}

	void ReadyToRun() override { fEvents.push_back(B_READY_TO_RUN); }
	void RefsReceived(BMessage* message) override
	{
		// The event is recorded only if a ref can be read back, so its presence in fEvents also
		// shows that the ref survived posting.
		entry_ref ref;
		if (message->FindRef("refs", &ref) == B_OK)
			fEvents.push_back(B_REFS_RECEIVED);
	}
	void ArgvReceived(int32 argc, char** argv) override
	{
		fArgc = argc;
		// Needs argc to be at least 1.
		fLastArgument = argv[argc - 1];
		fEvents.push_back(B_ARGV_RECEIVED);
	}
	void MessageReceived(BMessage* message) override { fEvents.push_back(message->what); }

	std::vector<uint32> fEvents;
	int32 fArgc = 0;
	std::string fLastArgument;
};

} // namespace

// B_READY_TO_RUN is expected first although nobody posts it, then the two launch messages in
// posting order. The quit request ends the loop and leaves no entry in fEvents.
TEST(Application, RunsWithoutDisplayAndDispatchesLaunchMessages)
{
	TestApplication* app = new TestApplication;
	EXPECT_EQ(be_app, app);
	entry_ref ref(1, 2, "song.mp3");
	BMessage refs(B_REFS_RECEIVED);
	refs.AddRef("refs", &ref);
	app->PostMessage(&refs);
	BMessage argv(B_ARGV_RECEIVED);
	argv.AddInt32("argc", 2);
	argv.AddString("argv", "quorvane");
	argv.AddString("argv", "--flag");
	app->PostMessage(&argv);
	app->PostMessage(B_QUIT_REQUESTED);
	app->Run();

	std::vector<uint32> expected = {B_READY_TO_RUN, B_REFS_RECEIVED, B_ARGV_RECEIVED};
	EXPECT_EQ(app->fEvents, expected);
	EXPECT_EQ(app->fArgc, 2);
	EXPECT_EQ(app->fLastArgument, "--flag");
	// Once the loop has ended the application refuses its lock, though the object itself lives
	// until the delete below.
	EXPECT_FALSE(app->Lock());
	delete app;
	EXPECT_EQ(be_app, nullptr);
}

TEST(Application, QuitsOnlyWhenEveryWindowAgrees)
{
	std::atomic<int> destroyed{0};
	TestApplication* app = new TestApplication;
	TestWindow* main = new TestWindow("main", true, &destroyed);
	TestWindow* hidden = new TestWindow("preferences", false, &destroyed);
	main->Run();
	// The hidden window never runs; it is asked all the same.
	EXPECT_EQ(app->CountWindows(), 2);

	app->PostMessage(B_QUIT_REQUESTED);
	// Once the hidden window has refused, it changes its mind and the user asks again.
	auto agree = [](void* data) -> int32 {
		auto* window = static_cast<TestWindow*>(data);
		while (!window->fAsked)
			snooze(1000);
		// Consent has to be in place before the second request is posted, or that request could be
		// refused like the first and Run() would not return.
		window->fAgree = true;
		be_app->PostMessage('agre');
		be_app->PostMessage(B_QUIT_REQUESTED);
		return 0;
	};
	thread_id helper = spawn_thread(agree, "Agree", B_NORMAL_PRIORITY, hidden);
	resume_thread(helper);
	app->Run();
	// The helper posts through be_app, so it must have finished before the application is deleted.
	wait_for_thread(helper, NULL);

	EXPECT_EQ(destroyed.load(), 2);
	EXPECT_EQ(app->CountWindows(), 0);
	// The first request was refused, so the loop went on to the next message.
	ASSERT_FALSE(app->fEvents.empty());
	EXPECT_EQ(app->fEvents.back(), (uint32)'agre');
	delete app;
}

namespace {

// A display that only runs until it is stopped, recording the threads involved.
class FakeDisplay : public BPrivate::DisplayDriver
{
public:
	void Run() override
	{
		fRunThread = find_thread(NULL);
		while (!fStopped)
			snooze(1000);
	}
	void Stop() override { fStopped = true; }

	// Atomic because Run() keeps its own thread busy polling, so Stop() has to come from another
	// one.
	std::atomic<bool> fStopped{false};
	thread_id fRunThread = -1;
};

} // namespace

// With a driver set, the calling thread goes to the driver's Run() and the message loop gets a
// thread of its own, whose id Run() returns. Quitting the loop also stops the display, otherwise
// this test would hang.
TEST(Application, WithADisplayTheLoopRunsOnItsOwnThread)
{
	FakeDisplay display;
	BPrivate::set_display_driver(&display);
	TestApplication* app = new TestApplication;
	app->PostMessage(B_QUIT_REQUESTED);
	thread_id loop = app->Run();
	// The driver is a local object, so the global pointer to it is cleared before it goes out of
	// scope.
	BPrivate::set_display_driver(NULL);

	EXPECT_TRUE(display.fStopped.load());
	EXPECT_EQ(display.fRunThread, find_thread(NULL));
	EXPECT_NE(loop, find_thread(NULL));
	EXPECT_EQ(app->fEvents.front(), (uint32)B_READY_TO_RUN);
	delete app;
}

namespace {

class AskingApplication : public TestApplication
{
public:
	bool QuitRequested() override
	{
		fAsking = true;
		return TestApplication::QuitRequested();
	}

	std::atomic<bool> fAsking{false};
};

// Its thread, in the middle of a message and so holding its own lock, waits for the
// application's lock just as the application starts asking the windows.
class AppLockingWindow : public TestWindow
{
public:
	AppLockingWindow(AskingApplication* app, std::atomic<int>* destroyed,
	                 std::atomic<bool>* gotAppLock)
	    : TestWindow("locking", true, destroyed), fApp(app), fGotAppLock(gotAppLock)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'prob') {
			TestWindow::MessageReceived(message);
			return;
		}
		fEntered = true;
		while (!fApp->fAsking)
			snooze(1000);
		if (be_app->Lock()) {
			*fGotAppLock = true;
			be_app->Unlock();
		}
	}

	std::atomic<bool> fEntered{false};

private:
	AskingApplication* fApp;
	std::atomic<bool>* fGotAppLock;
};

} // namespace

TEST(Application, AWindowWaitingForTheApplicationsLockDoesNotHoldUpQuitting)
{
	std::atomic<int> destroyed{0};
	std::atomic<bool> gotAppLock{false};
	AskingApplication* app = new AskingApplication;
	AppLockingWindow* window = new AppLockingWindow(app, &destroyed, &gotAppLock);
	window->Run();
	window->PostMessage('prob');
	while (!window->fEntered)
		snooze(1000);

	// A deadlock never returns: the probe ends the process instead of hanging the run.
	static std::atomic<bool> sDone{false};
	thread_id watchdog = spawn_thread(
	    [](void*) -> int32 {
		    for (int i = 0; i < 3000 && !sDone; i++)
			    snooze(10000);
		    if (!sDone) {
			    fprintf(stderr, "the application and a window wait for each other\n");
			    abort();
		    }
		    return 0;
	    },
	    "Watchdog", B_NORMAL_PRIORITY, NULL);
	resume_thread(watchdog);

	app->PostMessage(B_QUIT_REQUESTED);
	app->Run();
	sDone = true;
	wait_for_thread(watchdog, NULL);

	// The window got the lock, finished its message, and then agreed to quit.
	EXPECT_TRUE(gotAppLock.load());
	EXPECT_EQ(destroyed.load(), 1);
	delete app;
}
