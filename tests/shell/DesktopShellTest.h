#ifndef DESKTOP_SHELL_TEST_H
#define DESKTOP_SHELL_TEST_H

#include "ShellTest.h"

#include <functional>
#include <string>

class QWidget;

// Whether the test program runs on a real X server, as Desktop.* starts it again.
bool on_desktop();
// The test program's own file, to run it again.
std::string this_program();

// The main window shown on a real X server beside a window manager, driven by real key
// presses and clicks; skipped unless the program runs there.
class DesktopShellTest : public ShellTest
{
protected:
	static void SetUpTestSuite();
	virtual void SetUp() override;

	// Until the window manager gives the main window the focus.
	void WaitForFocus();

	QWidget* Widget(BView* view);
	// Runs the display until the condition holds, at most 10 seconds.
	bool PumpUntil(const std::function<bool()>& condition);
	// Keys as xdotool names them ("ctrl+z"), pressed on the X server's keyboard.
	void Press(const std::string& keys);
	void Type(const std::string& text);
	// A click in the middle of the view's widget, as the mouse gives it.
	void Click(BView* view);
};

#endif // DESKTOP_SHELL_TEST_H
