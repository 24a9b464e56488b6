#ifndef RECORDING_WINDOW_H
#define RECORDING_WINDOW_H

#include <mutex>
#include <vector>

#include <Message.h>
#include <Window.h>

// A shown window that keeps a copy of every message that reaches its MessageReceived, and
// counts its destruction, for tests that drive it through the test input API.
class RecordingWindow : public BWindow
{
public:
	RecordingWindow(BRect frame = BRect(100, 100, 500, 400), bool* deleted = nullptr)
	    : BWindow(frame, "recording", B_TITLED_WINDOW, 0), fDeleted(deleted)
	{
	}

	virtual ~RecordingWindow() override
	{
		if (fDeleted != nullptr)
			*fDeleted = true;
	}

	virtual void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fReceived.push_back(*message);
	}

	virtual bool QuitRequested() override { return fAllowQuit; }

	std::vector<BMessage> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReceived;
	}

	std::vector<uint32> Whats()
	{
		std::vector<uint32> whats;
		for (const BMessage& message : Received())
			whats.push_back(message.what);
		return whats;
	}

	bool fAllowQuit = true;

private:
	std::mutex fLock;
	std::vector<BMessage> fReceived;
	bool* fDeleted;
};

// Quits a window from the test thread, as the application does.
inline void
quit_window(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}

#endif // RECORDING_WINDOW_H
