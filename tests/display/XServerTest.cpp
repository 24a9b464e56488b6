// The smoke test on a real X server: xvfb-run starts one, this program runs again under
// it, shows a real window with a button and clicks it through Qt's own input events.

#include "DisplayTesting.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QListView>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <Button.h>
#include <ListItem.h>
#include <ListView.h>
#include <ScrollView.h>

#include "common/XvfbRun.h"

namespace {

// Runs the display against a real X server by starting this program a second time. The outer test
// launches it under xvfb-run with this filter, gathers its output and checks the exit status and
// the summary. In that inner run on_x_server is true, so the two smoke tests do their work instead
// of skipping: one clicks a button through the native window, the other mixes selections made by
// the program with key presses and checks that both sides agree on the current row.
const char* const kOnXServer = "XServerSmoke.*";

bool
on_x_server()
{
	const char* platform = getenv("QT_QPA_PLATFORM");
	return platform != NULL && strcmp(platform, "xcb") == 0 && getenv("DISPLAY") != NULL;
}

TEST(XServer, RunsTheSmokeTestUnderXvfb)
{
	if (on_x_server())
		GTEST_SKIP() << "already on the X server";
	if (access("/usr/bin/xvfb-run", X_OK) != 0)
		GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
	std::string self = this_test_program();
	ASSERT_FALSE(self.empty());
	// The platform is set by env inside the xvfb-run command, so it applies to the inner program
	// alone. Error output is joined in so that a failure can be shown in full.
	std::string command = xvfb_run("-screen 0 1024x768x24") + "env QT_QPA_PLATFORM=xcb '" + self +
	                      "' --gtest_filter=" + kOnXServer + " 2>&1";
	FILE* output = popen(command.c_str(), "r");
	ASSERT_NE(output, nullptr);
	std::string text;
	char buffer[512];
	while (fgets(buffer, sizeof(buffer), output) != NULL)
		text += buffer;
	// pclose returns a wait status, not an exit code, so it has to be taken apart with the macros
	// below; a run ended by a signal also counts as a failure.
	int status = pclose(output);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
	EXPECT_NE(text.find("[  PASSED  ]"), std::string::npos) << text;
	EXPECT_EQ(text.find("FAILED"), std::string::npos) << text;
}

class XServerSmoke : public DisplayTest
{
};

TEST_F(XServerSmoke, ShowsAndClicksARealWindow)
{
	if (!on_x_server())
		GTEST_SKIP() << "runs under xvfb-run, started by XServer.RunsTheSmokeTestUnderXvfb";
	ASSERT_EQ(QGuiApplication::platformName(), QString("xcb"));

	TestWindow* window = new TestWindow(BRect(100, 100, 339, 219));
	BButton* button = new BButton(BRect(20, 20, 139, 49), "apply", "Apply", new BMessage('appl'));
	window->AddChild(button);
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	ASSERT_NE(qtWindow, nullptr);
	ASSERT_TRUE(WaitUntilExposed(qtWindow));
	QPixmap shot = qtWindow->screen()->grabWindow(qtWindow->winId());
	// The frame's edges are inclusive: 100 to 339 is 240 pixels and 100 to 219 is 120.
	EXPECT_EQ(shot.size(), QSize(240, 120));

	// Through the window, as the X server's events arrive: Qt finds the button under the
	// point.
	QPushButton* widget = WidgetOf<QPushButton>(button);
	ASSERT_NE(widget, nullptr);
	// The centre of the button is given in its own coordinates and must be turned into the
	// window's, because the events go to the window.
	QPointF where = widget->mapTo(qtWindow, QPointF(widget->width() / 2.0, widget->height() / 2.0));
	QPointF global = qtWindow->mapToGlobal(where);
	QMouseEvent press(QEvent::MouseButtonPress, where, global, Qt::LeftButton, Qt::LeftButton,
	                  Qt::NoModifier);
	QApplication::sendEvent(qtWindow->windowHandle(), &press);
	// The last button argument is the set still held after the event: the left one during the
	// press, none after the release.
	QMouseEvent release(QEvent::MouseButtonRelease, where, global, Qt::LeftButton, Qt::NoButton,
	                    Qt::NoModifier);
	QApplication::sendEvent(qtWindow->windowHandle(), &release);
	Settle(window);
	// Comparing the whole list also catches a click that is reported twice.
	EXPECT_EQ(window->recorder.Whats(), std::vector<uint32>{'appl'});
	Close(window);
}

TEST_F(XServerSmoke, TheKeyboardAndTheScrollingFollowTheProgramsSelection)
{
	if (!on_x_server())
		GTEST_SKIP() << "runs under xvfb-run, started by XServer.RunsTheSmokeTestUnderXvfb";
	TestWindow* window = new TestWindow(BRect(100, 100, 399, 399));
	BListView* list =
	    new BListView(BRect(0, 0, 280, 280), "list", B_MULTIPLE_SELECTION_LIST, B_FOLLOW_ALL);
	// The rows outlive the window, as a list's rows must.
	std::vector<std::unique_ptr<BStringItem>> rows;
	// Far more rows than the view can show, so the jumps between the ends and the middle below
	// really need scrolling.
	for (int i = 0; i < 5000; i++) {
		// The list is given a plain pointer, and these objects keep their addresses when the
		// vector grows, since only the owning pointers move.
		rows.push_back(std::make_unique<BStringItem>(("Song " + std::to_string(i)).c_str()));
		list->AddItem(rows.back().get());
	}
	window->AddChild(new BScrollView("scrollView", list, B_FOLLOW_ALL, 0, false, true));
	ASSERT_NE(ShowWindow(window), nullptr);
	QListView* widget = WidgetOf<QListView>(list);
	ASSERT_NE(widget, nullptr);

	// What the program's First, Last and Next do: select one row and scroll it into view.
	auto choose = [&](int32 row) {
		window->Lock();
		list->Select(row);
		list->ScrollToSelection();
		window->Unlock();
		Settle(window);
	};
	// The events go straight to the list widget, so the result does not depend on which widget has
	// the keyboard focus.
	auto press = [&](int key) {
		QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
		QApplication::sendEvent(widget, &down);
		QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
		QApplication::sendEvent(widget, &up);
		Settle(window);
	};
	// Gives -1 unless exactly one row is selected, so a key that extends the selection instead of
	// moving it fails the comparison too.
	auto selected = [&]() {
		window->Lock();
		int32 row = list->CountSelected() == 1 ? list->CurrentSelection(0) : -1;
		window->Unlock();
		return row;
	};
	// visualRect is in viewport coordinates, and contains asks for the whole row, so a row cut off
	// at an edge is not in view.
	auto inView = [&](int32 row) {
		QRect shown = widget->visualRect(widget->model()->index(row, 0));
		return widget->viewport()->rect().contains(shown);
	};

	// The user goes to row 3 by the keyboard, then the program to the first row.
	choose(2);
	press(Qt::Key_Down);
	EXPECT_EQ(selected(), 3);
	// Qt moves from its own current row, so that row must follow the program's choice. Had it
	// stayed at 3, the next Down would give 4 instead of 1.
	choose(0);
	press(Qt::Key_Down);
	EXPECT_EQ(selected(), 1);

	choose(4999);
	EXPECT_TRUE(inView(4999));
	// Starting from the last row, Up must land on the neighbour without the view jumping back to
	// where the user was before.
	press(Qt::Key_Up);
	EXPECT_EQ(selected(), 4998);
	EXPECT_TRUE(inView(4998));

	choose(2500);
	EXPECT_TRUE(inView(2500));
	press(Qt::Key_Down);
	EXPECT_EQ(selected(), 2501);
	EXPECT_TRUE(inView(2501));
	Close(window);
}

} // namespace
