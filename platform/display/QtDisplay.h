#ifndef _QT_DISPLAY_H
#define _QT_DISPLAY_H

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QObject>

#include <DisplayDriver.h>
#include <DisplayLink.h>
#include <SupportDefs.h>

class BView;
class BWindow;
class QWidget;

namespace BPrivate {

class QtWindow;

// The display: lives on the main thread and keeps one QtWindow per shown window. The
// model's calls only queue work for the main thread, so a window thread never waits; the
// main thread locks a window briefly to copy its state, and when the window's thread is
// busy it tries again a little later instead of freezing every window.
class QtDisplay : public QObject, public DisplayLink, public DisplayDriver
{
public:
	// The one display, made on first call; on the main thread, with Qt running.
	static QtDisplay* Default();

	// DisplayLink, from any thread.
	virtual void WindowShown(BWindow* window) override;
	virtual void WindowHidden(BWindow* window) override;
	virtual void WindowChanged(BWindow* window) override;
	virtual void WindowFlushed(BWindow* window) override;
	virtual void WindowQuitting(BWindow* window) override;
	virtual void Beep() override;

	// DisplayDriver.
	virtual void Run() override;
	virtual void Stop() override;
	virtual void SetDesktopEntry(const char* name) override;
	virtual status_t AddWindowIcon(const void* png, size_t length) override;

	// Main thread only: runs the display's queued work now.
	void Flush();
	// Main thread only: the Qt window of a window, synced now; built (not shown) when the
	// window has none. NULL when the window is gone.
	QtWindow* SyncedWindow(BWindow* window);
	// Main thread only: the widget that shows a view of a shown window, or NULL.
	QWidget* WidgetForView(BView* view);

protected:
	// The wake-up posted by _Queue.
	virtual void customEvent(QEvent* event) override;

private:
	typedef void (QtDisplay::*Work)(int32 token);
	struct QueuedWork
	{
		int32 token;
		Work work;
	};

	QtDisplay();
	virtual ~QtDisplay() override;

	void _Queue(int32 token, Work work);
	void _RunQueued();
	void _Beep(int32 token);
	void _Quit(int32 token);
	void _Sync(int32 token);
	void _SyncNow(int32 token);
	void _SyncAtOnce(int32 token);
	void _Forget(int32 token);
	void _SyncLater(int32 token, int milliseconds);
	QtWindow* _SyncLocked(int32 token, bool create, bigtime_t timeout, status_t* status,
	                      bool* hidden);
	void _ShowExistingWindows();
	void _FocusChanged(QWidget* now);

	std::unordered_map<int32, QtWindow*> fWindows;
	// When each window was last synced, and the windows whose sync waits: for the next
	// turn of the bounded rate, or for their thread to let go of the lock.
	std::unordered_map<int32, bigtime_t> fSyncTimes;
	std::unordered_map<int32, uint32> fWaiting;
	uint32 fWaitSerial;
	std::atomic<bool> fStopRequested;
	// Work from other threads is handed over here, under our own lock, and Qt only carries
	// an empty wake-up: a queued functor would be built on the caller's thread and freed on
	// whichever thread lets go of it last, through bookkeeping the race checker cannot see.
	std::mutex fQueueLock;
	std::vector<QueuedWork> fQueued;
	bool fWakeUpPosted;
};

} // namespace BPrivate

#endif // _QT_DISPLAY_H
