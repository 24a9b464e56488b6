#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <OS.h>

class BMessage;

namespace BPrivate {
class LooperData;
}

// A handler with a thread of its own that handles its queued messages one at a time,
// locked. The lock nests and knows its owner; Lock() fails once the looper has quit.
class BLooper : public BHandler
{
public:
	BLooper(const char* name = NULL, int32 priority = B_NORMAL_PRIORITY, int32 portCapacity = 200);
	virtual ~BLooper();

	// Queues a copy; the caller keeps the original. Fails once the looper has quit.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message) override;
	BMessage* CurrentMessage() const;
	BMessage* DetachCurrentMessage();

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;
	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	// Starts the looper's thread, named after the looper.
	virtual thread_id Run();
	// On the looper's own thread: ends the loop and the thread at once, deleting the
	// looper. On another thread (with the lock held): ends the thread, waits for it, and
	// deletes the looper.
	virtual void Quit();
	virtual bool QuitRequested();

	bool Lock();
	void Unlock();
	status_t LockWithTimeout(bigtime_t timeout);
	bool IsLocked() const; // by the calling thread
	thread_id Thread() const;
	thread_id LockingThread() const;
	int32 CountLocks() const;

	static BLooper* LooperForThread(thread_id thread);

protected:
	// For BApplication: runs the message loop on the calling thread until the looper quits.
	void _RunLoopOnCallingThread();

private:
	friend class BHandler;
	friend class BPrivate::LooperData;

	BPrivate::LooperData* fData;
};

namespace BPrivate {

// Locks the looper with this registry token if it is still alive; false otherwise.
bool lock_looper_by_token(int32 looperToken, BLooper** looper);
// The same within a time: B_OK, B_TIMED_OUT while another thread holds the lock, or
// B_BAD_VALUE when the looper is gone.
status_t lock_looper_by_token(int32 looperToken, bigtime_t timeout, BLooper** looper);
// Posts to the handler with this token in the looper with this token; fails cleanly when
// either is gone.
status_t post_by_token(int32 looperToken, int32 handlerToken, const BMessage* message);
// Blocks the calling thread until the looper has handled every message posted to it
// before this call (for tests and the display). Fails when it is gone.
status_t wait_until_idle(BLooper* looper, bigtime_t timeout = B_INFINITE_TIMEOUT);

} // namespace BPrivate

#endif // _LOOPER_H
