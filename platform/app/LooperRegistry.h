#ifndef _LOOPER_REGISTRY_H
#define _LOOPER_REGISTRY_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include <Locker.h>
#include <OS.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

// Where a queued message goes: a handler's token, or one of these.
const int32 kPreferredHandlerToken = -1;
const int32 kLooperItselfToken = -2;

// The part of a looper that outlives it: its lock and its queue. Whoever still refers to a
// looper that is gone finds it here marked dead instead of touching freed memory.
class LooperPort
{
public:
	struct Queued
	{
		BMessage* message;
		int32 handlerToken;
	};

	LooperPort(BLooper* looper, int32 token, const char* name);
	~LooperPort();

	// Takes ownership of the message; fails once the looper has quit.
	status_t Post(BMessage* message, int32 handlerToken);

	BLooper* const looper;
	const int32 token;
	BLocker lock;
	std::atomic<bool> alive{true};
	std::atomic<thread_id> thread{-1};

	std::mutex queueLock;
	std::condition_variable queueChanged;
	std::deque<Queued> queue;
	bool quitting = false;
	uint64 posted = 0;
	uint64 handled = 0;
};

// The registry of live handlers and loopers. Handler tokens are never reused.
std::mutex& registry_lock();
int32 register_handler(BHandler* handler);
void unregister_handler(int32 token);
// Only under registry_lock().
BHandler* handler_for_token(int32 token);

void register_looper(const std::shared_ptr<LooperPort>& port);
void unregister_looper(const BLooper* looper);
std::shared_ptr<LooperPort> port_for_looper(const BLooper* looper);
std::shared_ptr<LooperPort> port_for_token(int32 token);
BLooper* looper_for_thread(thread_id thread);
// Locks a looper found by its address, never touching one that is gone.
status_t lock_looper(const BLooper* looper, bigtime_t timeout);

} // namespace BPrivate

#endif // _LOOPER_REGISTRY_H
