// Windows and views that keep a copy of the messages they are sent, for tests to read once
// the window is idle.
#ifndef TESTS_COMMON_RECORDING_H
#define TESTS_COMMON_RECORDING_H

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <Looper.h>
#include <Message.h>
#include <UserInput.h>
#include <View.h>
#include <Window.h>

// A list of copied messages that any thread may add to and read.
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
	std::vector<uint32> Whats()
	{
		std::vector<uint32> whats;
		for (const BMessage& message : Messages())
			whats.push_back(message.what);
		return whats;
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

// Which messages a recording window or view keeps; it passes the others on.
typedef bool (*record_filter)(uint32 what);

inline bool
record_every_message(uint32 what)
{
	return true;
}

// Drops and every message with a test code ('t...').
inline bool
is_test_code(uint32 what)
{
	return (what >> 24) == 't' || what == B_SIMPLE_DATA;
}

// A window that records what reaches its MessageReceived, refuses to quit while fAllowQuit
// is false, and sets *deleted when it is destroyed.
class RecordingWindow : public BWindow
{
public:
	RecordingWindow(BRect frame = BRect(100, 100, 500, 400), bool* deleted = nullptr)
	    : RecordingWindow(&fOwnRecorder, record_every_message, frame)
	{
		fDeleted = deleted;
	}
	RecordingWindow(Recorder* recorder, record_filter keep, BRect frame)
	    : BWindow(frame, "recording", B_TITLED_WINDOW, 0), fRecorder(recorder), fKeep(keep)
	{
	}
	virtual ~RecordingWindow() override
	{
		if (fDeleted != nullptr)
			*fDeleted = true;
	}
	virtual void MessageReceived(BMessage* message) override
	{
		if (fKeep(message->what))
			fRecorder->Add(message);
		else
			BWindow::MessageReceived(message);
	}
	virtual bool QuitRequested() override { return fAllowQuit; }

	std::vector<BMessage> Received() { return fRecorder->Messages(); }
	std::vector<uint32> Whats() { return fRecorder->Whats(); }

	bool fAllowQuit = true;

private:
	Recorder fOwnRecorder;
	Recorder* fRecorder;
	record_filter fKeep;
	bool* fDeleted = nullptr;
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

// Quits a window from the test thread, as the application does.
inline void
quit_window(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}

// A running window with a recording view; tests lock it to build and read widgets.
class WidgetTest : public ::testing::Test
{
protected:
	virtual void SetUp() override
	{
		fWindow = new RecordingWindow(&fWindowMessages, is_test_code, BRect(100, 100, 499, 399));
		fView = new RecordingView(&fViewMessages);
		fWindow->Lock();
		fWindow->AddChild(fView);
		fWindow->Unlock();
		fWindow->Show();
	}
	virtual void TearDown() override { quit_window(fWindow); }
	void Idle() { ASSERT_EQ(BPrivate::wait_until_idle(fWindow), B_OK); }

	RecordingWindow* fWindow = NULL;
	RecordingView* fView = NULL;
	Recorder fWindowMessages;
	Recorder fViewMessages;
};

#endif // TESTS_COMMON_RECORDING_H
