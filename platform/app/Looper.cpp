/*
 * Runs message loops. Posting puts a copy of the message and a target token into the looper's
 * LooperPort; RunLoop takes them out in order, locks the looper, resolves the token and
 * dispatches. The port is shared and can outlive the looper, so threads that post, lock or wait
 * work on the port. The looper's lock is held during dispatch, while queueLock covers the queue,
 * its counters and the quitting flag. Quit deletes the looper, so one that is to quit must come
 * from new.
 */
#include <Looper.h>

#include <chrono>

#include <Debug.h>
#include <List.h>
#include <Message.h>

#include <Timeout.h>

#include "LooperRegistry.h"

using BPrivate::LooperPort;

namespace BPrivate {

// The looper's private state. RunLoop uses current, preferred and handlers with the looper locked,
// as they have no lock of their own.
class LooperData
{
public:
	static int32 ThreadEntry(void* data);
	static void RunLoop(BLooper* looper, std::shared_ptr<LooperPort> port);
	static BHandler* Resolve(BLooper* looper, int32 handlerToken);

	std::shared_ptr<LooperPort> port;
	BMessage* current = nullptr;
	BHandler* preferred = nullptr;
	BList handlers;
};

int32
LooperData::ThreadEntry(void* data)
{
	BLooper* looper = static_cast<BLooper*>(data);
	RunLoop(looper, looper->fData->port);
	return B_OK;
}

// The port is held here, so that a Quit on this thread can delete the looper while the
// lock it releases stays valid.
void
LooperData::RunLoop(BLooper* looper, std::shared_ptr<LooperPort> port)
{
	while (true) {
		LooperPort::Queued queued;
		{
			std::unique_lock<std::mutex> guard(port->queueLock);
			// Quitting is tested before the queue, so messages still waiting at a quit are not
			// dispatched; the port's destructor frees them.
			port->queueChanged.wait(guard, [&] { return port->quitting || !port->queue.empty(); });
			if (port->quitting)
				break;
			queued = port->queue.front();
			port->queue.pop_front();
		}
		// Fails when another thread has quit the looper meanwhile; it is then gone.
		if (!looper->Lock()) {
			// The message has already left the queue, so the port would no longer free it.
			delete queued.message;
			break;
		}
		// current owns the message during dispatch. DetachCurrentMessage sets it to null, and the
		// delete below then does nothing.
		looper->fData->current = queued.message;
		BHandler* handler = Resolve(looper, queued.handlerToken);
		if (handler != nullptr)
			looper->DispatchMessage(queued.message, handler);
		delete looper->fData->current;
		looper->fData->current = nullptr;
		bool quitting;
		{
			std::lock_guard<std::mutex> guard(port->queueLock);
			// Messages dropped for a stale handler count as well, or wait_until_idle would wait
			// for them forever.
			port->handled++;
			quitting = port->quitting;
		}
		port->queueChanged.notify_all();
		looper->Unlock();
		if (quitting)
			break;
	}
	// Waiters in wait_until_idle also stop when alive is false, hence the final wake-up.
	port->alive = false;
	port->queueChanged.notify_all();
}

// Turns a token into a handler at dispatch time, not when posting, so that a handler deleted or
// moved in between is noticed. Without a preferred handler the looper itself gets the message.
// Call it with the looper locked.
BHandler*
LooperData::Resolve(BLooper* looper, int32 handlerToken)
{
	if (handlerToken == kLooperItselfToken)
		return looper;
	if (handlerToken == kPreferredHandlerToken) {
		BHandler* preferred = looper->fData->preferred;
		return preferred != nullptr ? preferred : looper;
	}
	BHandler* handler;
	{
		std::lock_guard<std::mutex> guard(registry_lock());
		handler = handler_for_token(handlerToken);
	}
	// A handler that is gone or has moved to another looper does not get the message.
	if (handler == nullptr || looper->IndexOf(handler) < 0) {
		_debugPrintf("BLooper::DispatchMessage(stale handler %d)\n", (int)handlerToken);
		return nullptr;
	}
	return handler;
}

bool
lock_looper_by_token(int32 looperToken, BLooper** looper)
{
	std::shared_ptr<LooperPort> port = port_for_token(looperToken);
	// The shared pointer keeps the lock in existence during the wait, even if the looper is
	// deleted meanwhile.
	if (port == nullptr || !port->lock.Lock())
		return false;
	// The looper may have quit while this thread waited, so alive counts only once the lock is
	// held. On success the caller must unlock.
	if (!port->alive) {
		port->lock.Unlock();
		return false;
	}
	if (looper != nullptr)
		*looper = port->looper;
	return true;
}

status_t
lock_looper_by_token(int32 looperToken, bigtime_t timeout, BLooper** looper)
{
	std::shared_ptr<LooperPort> port = port_for_token(looperToken);
	if (port == nullptr)
		return B_BAD_VALUE;
	status_t status = port->lock.LockWithTimeout(timeout);
	if (status == B_TIMED_OUT || status == B_WOULD_BLOCK)
		return B_TIMED_OUT;
	if (status != B_OK)
		return B_BAD_VALUE;
	if (!port->alive) {
		port->lock.Unlock();
		return B_BAD_VALUE;
	}
	if (looper != nullptr)
		*looper = port->looper;
	return B_OK;
}

status_t
post_by_token(int32 looperToken, int32 handlerToken, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	std::shared_ptr<LooperPort> port = port_for_token(looperToken);
	if (port == nullptr)
		return B_BAD_HANDLER;
	// Negative tokens are the special targets and need no lookup. This test gives the sender an
	// early error; Resolve decides again at dispatch.
	if (handlerToken >= 0) {
		std::lock_guard<std::mutex> guard(registry_lock());
		if (handler_for_token(handlerToken) == nullptr)
			return B_BAD_HANDLER;
	}
	return port->Post(new BMessage(*message), handlerToken);
}

status_t
wait_until_idle(BLooper* looper, bigtime_t timeout)
{
	std::shared_ptr<LooperPort> port = port_for_looper(looper);
	if (port == nullptr)
		return B_BAD_VALUE;
	// The looper's own thread would wait here for the loop that it is itself holding up.
	if (port->thread == find_thread(NULL))
		return B_WOULD_BLOCK;
	std::unique_lock<std::mutex> guard(port->queueLock);
	// Fixes the goal at the time of the call: with 5 posted and 3 handled it waits until handled
	// is 5, and later posts do not extend the wait.
	uint64 target = port->posted;
	auto idle = [&] { return port->handled >= target || !port->alive; };
	if (BPrivate::is_unbounded_timeout(timeout))
		port->queueChanged.wait(guard, idle);
	else if (!port->queueChanged.wait_for(guard, std::chrono::microseconds(timeout), idle))
		return B_TIMED_OUT;
	// The wait also ends when the looper dies, which is a failure only if some of those messages
	// were left.
	return port->handled >= target ? B_OK : B_BAD_VALUE;
}

} // namespace BPrivate

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
    : BHandler(name), fData(new BPrivate::LooperData)
{
	// The token comes from the BHandler base, so one number identifies the looper both as a
	// handler and as a looper.
	fData->port = std::make_shared<LooperPort>(this, Token(), name);
	BPrivate::register_looper(fData->port);
	// The looper is its own first handler, so IndexOf finds it and Resolve accepts its plain token
	// too.
	AddHandler(this);
}

BLooper::~BLooper()
{
	// Does nothing when Quit has already unregistered the looper.
	BPrivate::unregister_looper(this);
	{
		std::lock_guard<std::mutex> guard(fData->port->queueLock);
		fData->port->quitting = true;
	}
	fData->port->queueChanged.notify_all();
	// Handlers are detached, not deleted; the looper itself is in this list.
	for (int32 i = fData->handlers.CountItems() - 1; i >= 0; i--)
		static_cast<BHandler*>(fData->handlers.ItemAt(i))->_SetLooper(nullptr);
	// A Quit during dispatch never returns to RunLoop, so the message being handled is freed here.
	delete fData->current;
	delete fData;
}

// The calls that may meet a looper that is gone reach it only through these, by address.
namespace {

status_t
post_copy(const BLooper* looper, const BMessage* message, int32 handlerToken)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	std::shared_ptr<LooperPort> port = BPrivate::port_for_looper(looper);
	if (port == nullptr)
		return B_BAD_VALUE;
	return port->Post(new BMessage(*message), handlerToken);
}

// A null handler means the preferred one, unlike the PostMessage forms without a handler, which
// address the looper. Another handler is asked for its token here and must therefore still exist.
int32
token_for(const BLooper* looper, const BHandler* handler)
{
	if (handler == nullptr)
		return BPrivate::kPreferredHandlerToken;
	if (handler == looper)
		return BPrivate::kLooperItselfToken;
	return handler->Token();
}

} // namespace

status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return post_copy(this, &message, BPrivate::kLooperItselfToken);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	return post_copy(this, message, BPrivate::kLooperItselfToken);
}

status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return post_copy(this, &message, token_for(this, handler));
}

status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	return post_copy(this, message, token_for(this, handler));
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	// A quit request sent to another handler of this looper is an ordinary message.
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		// Quit deletes the looper, so no member may be used after it.
		if (QuitRequested())
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

BMessage*
BLooper::CurrentMessage() const
{
	return fData->current;
}

// Passes ownership to the caller, who must delete the message.
BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = fData->current;
	fData->current = nullptr;
	return message;
}

void
BLooper::AddHandler(BHandler* handler)
{
	// A handler that already has a looper, even this one, stays where it is, so no handler is
	// listed twice.
	if (handler == nullptr || handler->Looper() != nullptr)
		return;
	fData->handlers.AddItem(handler);
	handler->_SetLooper(this);
}

bool
BLooper::RemoveHandler(BHandler* handler)
{
	// The looper cannot be removed from itself. RemoveItem does the removal within this test.
	if (handler == nullptr || handler == this || !fData->handlers.RemoveItem(handler))
		return false;
	handler->_SetLooper(nullptr);
	// Resolve returns the preferred handler without looking it up in the list, so a removed one
	// must not remain here.
	if (fData->preferred == handler)
		fData->preferred = nullptr;
	return true;
}

int32
BLooper::CountHandlers() const
{
	return fData->handlers.CountItems();
}

BHandler*
BLooper::HandlerAt(int32 index) const
{
	return static_cast<BHandler*>(fData->handlers.ItemAt(index));
}

int32
BLooper::IndexOf(BHandler* handler) const
{
	return fData->handlers.IndexOf(handler);
}

BHandler*
BLooper::PreferredHandler() const
{
	return fData->preferred;
}

void
BLooper::SetPreferredHandler(BHandler* handler)
{
	// Null or a handler of another looper clears the preference.
	fData->preferred = handler != nullptr && IndexOf(handler) >= 0 ? handler : nullptr;
}

thread_id
BLooper::Run()
{
	if (fData->port->thread >= 0)
		return B_ALREADY_RUNNING;
	const char* name = Name() != nullptr ? Name() : "looper";
	thread_id thread =
	    spawn_thread(BPrivate::LooperData::ThreadEntry, name, B_NORMAL_PRIORITY, this);
	if (thread < 0)
		return thread;
	// Stored before the thread is resumed, so that a Quit in its first message already recognises
	// its own thread.
	fData->port->thread = thread;
	resume_thread(thread);
	return thread;
}

void
BLooper::_RunLoopOnCallingThread()
{
	fData->port->thread = find_thread(NULL);
	BPrivate::LooperData::RunLoop(this, fData->port);
}

void
BLooper::Quit()
{
	// Keeps the port, and the lock in it, valid after the looper is deleted.
	std::shared_ptr<LooperPort> port = fData->port;
	thread_id thread = port->thread;
	if (thread >= 0 && thread == find_thread(NULL)) {
		// On our own thread: the lock is held by the loop; exit_thread releases it.
		delete this;
		exit_thread(B_OK);
	}
	if (!port->lock.IsLocked() && !Lock())
		return;
	// Comes before the lock is released: a loop waiting in Lock then finds alive false and leaves
	// instead of dispatching.
	BPrivate::unregister_looper(this);
	{
		std::lock_guard<std::mutex> guard(port->queueLock);
		port->quitting = true;
	}
	port->queueChanged.notify_all();
	// The caller may have locked several times. Every level must go, or the loop could wait for
	// the lock while this thread waits for the loop.
	while (port->lock.IsLocked())
		port->lock.Unlock();
	// The id is negative when the looper never ran, and there is no thread to wait for.
	if (thread >= 0)
		wait_for_thread(thread, nullptr);
	delete this;
}

bool
BLooper::QuitRequested()
{
	return true;
}

bool
BLooper::Lock()
{
	// Uses this looper's address as a lookup key, which is how Lock can fail for a looper that is
	// gone.
	return BPrivate::lock_looper(this, B_INFINITE_TIMEOUT) == B_OK;
}

void
BLooper::Unlock()
{
	fData->port->lock.Unlock();
}

status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	return BPrivate::lock_looper(this, timeout);
}

bool
BLooper::IsLocked() const
{
	std::shared_ptr<LooperPort> port = BPrivate::port_for_looper(this);
	return port != nullptr && port->lock.IsLocked();
}

thread_id
BLooper::Thread() const
{
	return fData->port->thread;
}

thread_id
BLooper::LockingThread() const
{
	return fData->port->lock.LockingThread();
}

int32
BLooper::CountLocks() const
{
	return fData->port->lock.CountLocks();
}

BLooper*
BLooper::LooperForThread(thread_id thread)
{
	return BPrivate::looper_for_thread(thread);
}
