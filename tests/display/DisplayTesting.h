#ifndef DISPLAY_TESTING_H
#define DISPLAY_TESTING_H

// What the display tests share: a window that records what reaches it, a view that
// records drops, and a fixture that has the display in use (offscreen) and waits for it.

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <ListItem.h>
#include <ListView.h>
#include <Looper.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "common/Recording.h"
#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtWindow.h"

class TestWindow : public BWindow
{
public:
	TestWindow(BRect frame = BRect(100, 100, 399, 299), window_type type = B_TITLED_WINDOW)
	    : BWindow(frame, "Display test", type, 0)
	{
	}

	virtual void MessageReceived(BMessage* message) override { recorder.Add(message); }

	virtual bool QuitRequested() override
	{
		quitRequests++;
		return allowQuit;
	}

	Recorder recorder;
	bool allowQuit = true;
	int quitRequests = 0;
};

// A plain view that takes the drops and clicks aimed at it.
class DropView : public BView
{
public:
	DropView(BRect frame, const char* name) : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW) {}

	virtual void MessageReceived(BMessage* message) override { recorder.Add(message); }

	Recorder recorder;
};

class DisplayTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { BPrivate::use_display(); }

	// Shows the window and waits until its Qt window shows what it holds.
	BPrivate::QtWindow* ShowWindow(BWindow* window)
	{
		window->Show();
		Settle(window);
		return QtWindowOf(window);
	}

	// Lets the window handle what was posted to it, then the display mirror the result.
	void Settle(BWindow* window)
	{
		for (int round = 0; round < 3; round++) {
			BPrivate::wait_until_idle(window);
			BPrivate::flush_display();
		}
	}

	// Waits until a real display server shows the Qt window (at most 10 seconds).
	bool WaitUntilExposed(BPrivate::QtWindow* qtWindow)
	{
		QElapsedTimer timer;
		timer.start();
		while (!qtWindow->windowHandle()->isExposed() && timer.elapsed() < 10000)
			QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
		return qtWindow->windowHandle()->isExposed();
	}

	BPrivate::QtWindow* QtWindowOf(BWindow* window) { return QtWindowOf(window->Token()); }

	// By the window's token, for a window that may be gone.
	BPrivate::QtWindow* QtWindowOf(int32 token)
	{
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			auto* qtWindow = dynamic_cast<BPrivate::QtWindow*>(widget);
			if (qtWindow != nullptr && qtWindow->Token() == token)
				return qtWindow;
		}
		return nullptr;
	}

	template <typename Widget> Widget* WidgetOf(BView* view)
	{
		return dynamic_cast<Widget*>(BPrivate::QtDisplay::Default()->WidgetForView(view));
	}

	// Quits a window from the test thread and lets the display forget it.
	void Close(BWindow* window)
	{
		if (window->Lock())
			window->Quit();
		BPrivate::flush_display();
	}

	// The same for a window with a list, which does not own its rows.
	void CloseAndDeleteRows(BWindow* window, BListView* list)
	{
		std::vector<BListItem*> items;
		if (window->Lock()) {
			for (int32 i = 0; i < list->CountItems(); i++)
				items.push_back(list->ItemAt(i));
			window->Unlock();
		}
		Close(window);
		for (BListItem* item : items)
			delete item;
	}
};

// The path of the running test program, which runs itself again under a display server.
inline std::string
this_test_program()
{
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	return length > 0 ? std::string(self, length) : std::string();
}

#endif // DISPLAY_TESTING_H
