// BApplication::Run drives the display on the main thread; without a display server the
// program says so in one line and ends with status 1.

#include "DisplayTesting.h"

#include <stdlib.h>

#include <QPushButton>
#include <QTimer>

#include <Application.h>
#include <Button.h>

namespace {

// Sends a button click through the application's message loop and checks that the loop then ends.
// The click is queued as a zero-length Qt timer before Run is entered, so it fires from inside the
// loop; the button's message goes to the application, which notes it and posts itself a quit
// request. The second test needs a process of its own, because failing to open the display ends
// the program.
class QuitOnClick : public BApplication
{
public:
	QuitOnClick() : BApplication("application/x-vnd.quorvane-display-test") {}

	virtual void MessageReceived(BMessage* message) override
	{
		if (message->what == 'okay') {
			clicked = true;
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		BApplication::MessageReceived(message);
	}

	bool clicked = false;
};

class Run : public DisplayTest
{
};

TEST_F(Run, AWindowShownBeforeRunAppearsAndAClickEndsTheRun)
{
	QuitOnClick* app = new QuitOnClick;
	TestWindow* window = new TestWindow;
	BButton* button = new BButton(BRect(10, 10, 89, 34), "quit", "Quit", new BMessage('okay'));
	window->AddChild(button);
	button->SetTarget(app);
	window->Show();

	bool appeared = false;
	// Run blocks this thread, so the check and the click are queued first. The captured locals
	// outlive the call, as Run returns before they go out of scope.
	QTimer::singleShot(0, [&] {
		BPrivate::flush_display();
		BPrivate::QtWindow* qtWindow = QtWindowOf(window);
		appeared = qtWindow != nullptr && qtWindow->isVisible();
		QPushButton* widget = WidgetOf<QPushButton>(button);
		if (widget != nullptr)
			widget->click();
	});
	app->Run();
	EXPECT_TRUE(appeared);
	EXPECT_TRUE(app->clicked);
	EXPECT_EQ(app->CountWindows(), 0);
	delete app;
}

TEST(NoDisplay, SaysSoInOneLineAndEndsWithStatusOne)
{
	// This style starts the test program afresh for the child, so it does not inherit a
	// half-copied threaded process from fork.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    setenv("QT_QPA_PLATFORM", "xcb", 1);
		    unsetenv("DISPLAY");
		    unsetenv("WAYLAND_DISPLAY");
		    BPrivate::use_display();
		    BApplication application("application/x-vnd.test-no-display");
	    },
	    ::testing::ExitedWithCode(1),
	    "^quorvane: cannot open the display \\(is DISPLAY or WAYLAND_DISPLAY set\\?\\)\n$");
}

} // namespace
