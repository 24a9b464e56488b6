// On Wayland a client learns its windows' sizes but never their places: a weston of its own
// (headless) runs this program again, and a window resized there keeps the place its model
// had.

#include "DisplayTesting.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <OS.h>

#include "common/RunCommand.h"
#include "common/TempDir.h"

namespace {

// Plays two parts, chosen by the environment. In an ordinary run the first test forks weston,
// waits for its socket and runs this program again with this filter; it then judges that inner run
// by its exit status and output. In the inner run on_wayland is true, so the frame test resizes a
// real window and reads the model's frame back. Started any other way, the frame test skips.
const char* const kOnWeston = "WaylandFrame.*";
const char* const kSocket = "quorvane-test";

bool
on_wayland()
{
	const char* platform = getenv("QT_QPA_PLATFORM");
	return platform != NULL && strcmp(platform, "wayland") == 0 &&
	       getenv("WAYLAND_DISPLAY") != NULL;
}

TEST(Wayland, RunsTheFrameTestsUnderWeston)
{
	if (on_wayland())
		GTEST_SKIP() << "already on weston";
	if (access("/usr/bin/weston", X_OK) != 0)
		GTEST_SKIP() << "weston is not installed (package weston)";
	TempDir runtime;
	std::string socket = std::string(runtime.Path()) + "/" + kSocket;
	pid_t weston = fork();
	ASSERT_GE(weston, 0);
	if (weston == 0) {
		// A Wayland socket name is looked up inside this directory, so weston and the inner run
		// must be given the same one.
		setenv("XDG_RUNTIME_DIR", runtime.Path(), 1);
		execl("/usr/bin/weston", "weston", "--backend=headless-backend.so", "--idle-time=0",
		      (std::string("--socket=") + kSocket).c_str(), "--log=/dev/null", (char*)NULL);
		// Reached only if execl fails. _exit ends the forked copy without running the exit
		// handlers it shares with the test program.
		_exit(127);
	}
	struct stat st;
	// Waits up to 1000 times 10 ms, about 10 seconds, for the socket to appear, since clients
	// cannot connect before then.
	for (int attempt = 0; attempt < 1000 && stat(socket.c_str(), &st) != 0; attempt++)
		snooze(10000);
	ASSERT_EQ(stat(socket.c_str(), &st), 0) << "weston made no socket";

	std::string self = this_test_program();
	ASSERT_FALSE(self.empty());
	int status;
	std::string text = run_command(
	    std::string("env XDG_RUNTIME_DIR='") + runtime.Path() + "' WAYLAND_DISPLAY=" + kSocket +
	        " QT_QPA_PLATFORM=wayland '" + self + "' --gtest_filter='" + kOnWeston + "' 2>&1",
	    &status);
	kill(weston, SIGTERM);
	waitpid(weston, NULL, 0);
	EXPECT_EQ(status, 0) << text;
	// A run whose test was skipped also ends with status 0, so the summary must count one test as
	// passed.
	EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

class WaylandFrame : public DisplayTest
{
};

TEST_F(WaylandFrame, AResizeKeepsThePlaceAndTakesTheSize)
{
	if (!on_wayland())
		GTEST_SKIP() << "runs under weston, started by Wayland.RunsTheFrameTestsUnderWeston";
	ASSERT_TRUE(QGuiApplication::platformName().startsWith("wayland"));

	TestWindow* window = new TestWindow(BRect(120, 80, 359, 199));
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	ASSERT_NE(qtWindow, nullptr);
	ASSERT_TRUE(WaitUntilExposed(qtWindow));

	qtWindow->resize(300, 200);
	BRect frame;
	QElapsedTimer timer;
	timer.start();
	// The new size arrives through Qt events and then has to reach the model, so each round serves
	// both. It stops at a width of 299, which is 300 pixels, or after 10 seconds.
	do {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
		Settle(window);
		ASSERT_TRUE(window->Lock());
		frame = window->Frame();
		window->Unlock();
	} while (frame.Width() != 299 && timer.elapsed() < 10000);
	// Left and top stay as created; the far edges follow from the size: 120 + 300 - 1 = 419 and 80
	// + 200 - 1 = 279.
	EXPECT_EQ(frame, BRect(120, 80, 419, 279));
	Close(window);
}

} // namespace
