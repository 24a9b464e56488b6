/*
 * Drives the shell's window through a real X server: xdotool, a separate program, sends the keys
 * and clicks, so their effect arrives later as display events. PumpUntil therefore carries the
 * waiting: it alternates the window's own message handling with Qt's events until a condition
 * holds. Focus is awaited before a test begins and after a click, because typed keys go to
 * whatever has it.
 */
#include "DesktopShellTest.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <ListView.h>
#include <View.h>

#include "common/RunCommand.h"
#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"

bool
on_desktop()
{
	const char* platform = getenv("QT_QPA_PLATFORM");
	return platform != NULL && strcmp(platform, "xcb") == 0 && getenv("DISPLAY") != NULL;
}

std::string
this_program()
{
	char self[4096];
	// readlink adds no terminator, so the length it returns bounds the string; a failure gives an
	// empty one.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	return length > 0 ? std::string(self, length) : std::string();
}

void
DesktopShellTest::SetUpTestSuite()
{
	BPrivate::use_display();
}

void
DesktopShellTest::SetUp()
{
	if (!on_desktop())
		GTEST_SKIP() << "runs under xvfb-run, started by Desktop.*";
	ShellTest::SetUp();
	WaitForFocus();
}

void
DesktopShellTest::WaitForFocus()
{
	ASSERT_TRUE(PumpUntil([&] {
		QWidget* widget = Widget(fList);
		return widget != nullptr && widget->window()->isActiveWindow();
	})) << "the window manager gave the window no focus";
}

QWidget*
DesktopShellTest::Widget(BView* view)
{
	return BPrivate::QtDisplay::Default()->WidgetForView(view);
}

bool
DesktopShellTest::PumpUntil(const std::function<bool()>& condition)
{
	QElapsedTimer timer;
	timer.start();
	// The condition is first checked after one full round, so even one that is always true, as in
	// Press, lets pending events through.
	while (timer.elapsed() < 10000) {
		Settle();
		BPrivate::flush_display();
		QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
		if (condition())
			return true;
	}
	return false;
}

void
DesktopShellTest::Press(const std::string& keys)
{
	int status;
	std::string output = run_command("xdotool key --delay 20 " + keys + " 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	// The keys are in once the window has handled what followed them.
	Settle();
	PumpUntil([] { return true; });
}

void
DesktopShellTest::Type(const std::string& text)
{
	int status;
	// Quoted to stay one argument, while Press leaves its keys unquoted so that "ctrl+a BackSpace"
	// becomes two.
	std::string output =
	    run_command("xdotool type --delay 20 " + shell_quoted(text) + " 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
}

void
DesktopShellTest::Click(BView* view)
{
	QWidget* widget = Widget(view);
	ASSERT_NE(widget, nullptr);
	QPoint where = widget->mapToGlobal(widget->rect().center());
	int status;
	run_command("xdotool mousemove " + std::to_string(where.x()) + " " + std::to_string(where.y()) +
	                " click 1",
	            &status);
	ASSERT_EQ(status, 0);
	// A list with value columns takes the focus in its table, inside the view's widget.
	ASSERT_TRUE(PumpUntil([&] {
		QWidget* focus = QApplication::focusWidget();
		return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
	}));
}
