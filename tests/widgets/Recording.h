// A shown window and a view in it that keep a copy of every message they are sent, for
// the widget tests to read once the window is idle.
#ifndef TESTS_WIDGETS_RECORDING_H
#define TESTS_WIDGETS_RECORDING_H

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <Looper.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

class Recorder
{
public:
	void Add(const BMessage* message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(*message);
	}
	std::vector<BMessage> Messages()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages;
	}
	int32 Count(uint32 what)
	{
		int32 count = 0;
		for (const BMessage& message : Messages())
			count += message.what == what ? 1 : 0;
		return count;
	}
	void Clear()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.clear();
	}

private:
	std::mutex fLock;
	std::vector<BMessage> fMessages;
};

// Records drops and every message with a test code ('t...').
inline bool
is_test_code(uint32 what)
{
	return (what >> 24) == 't' || what == B_SIMPLE_DATA;
}

class RecordingWindow : public BWindow
{
public:
	RecordingWindow(Recorder* recorder)
	    : BWindow(BRect(100, 100, 499, 399), "Widgets", B_TITLED_WINDOW, 0), fRecorder(recorder)
	{
	}
	virtual void MessageReceived(BMessage* message) override
	{
		if (is_test_code(message->what))
			fRecorder->Add(message);
		else
			BWindow::MessageReceived(message);
	}

private:
	Recorder* fRecorder;
};

class RecordingView : public BView
{
public:
	RecordingView(Recorder* recorder)
	    : BView(BRect(0, 0, 99, 99), "recorder", B_FOLLOW_NONE, 0), fRecorder(recorder)
	{
	}
	virtual void MessageReceived(BMessage* message) override
	{
		if (is_test_code(message->what))
			fRecorder->Add(message);
		else
			BView::MessageReceived(message);
	}

private:
	Recorder* fRecorder;
};

// A running window with a recording view; tests lock it to build and read widgets.
class WidgetTest : public ::testing::Test
{
protected:
	virtual void SetUp() override
	{
		fWindow = new RecordingWindow(&fWindowMessages);
		fView = new RecordingView(&fViewMessages);
		fWindow->Lock();
		fWindow->AddChild(fView);
		fWindow->Unlock();
		fWindow->Show();
	}
	virtual void TearDown() override
	{
		if (fWindow->Lock())
			fWindow->Quit();
	}
	void Idle() { ASSERT_EQ(BPrivate::wait_until_idle(fWindow), B_OK); }

	RecordingWindow* fWindow = NULL;
	RecordingView* fView = NULL;
	Recorder fWindowMessages;
	Recorder fViewMessages;
};

#endif // TESTS_WIDGETS_RECORDING_H
