/*
 * Keeps the process-wide tables of live handlers, by token, and of live loopers, by token and by
 * address; a looper missing there counts as gone. registry_lock guards the tables, while each port
 * has its own lock and queue. lock_looper holds the registry only for the lookup and then waits on
 * the port, so a long wait does not hold up other lookups.
 */
#include "LooperRegistry.h"

#include <map>
#include <string>

#include <Message.h>

namespace BPrivate {

namespace {

// Never destroyed: looper threads may still be ending while the process exits.
std::map<int32, BHandler*>& sHandlers = *new std::map<int32, BHandler*>;
std::map<int32, std::shared_ptr<LooperPort>>& sPortsByToken =
    *new std::map<int32, std::shared_ptr<LooperPort>>;
std::map<const BLooper*, std::shared_ptr<LooperPort>>& sPortsByLooper =
    *new std::map<const BLooper*, std::shared_ptr<LooperPort>>;
// Grows from 1, which keeps real tokens apart from the negative special targets.
int32 sNextToken = 1;

} // namespace

LooperPort::LooperPort(BLooper* looper, int32 token, const char* name)
    : looper(looper), token(token), lock(name)
{
}

// Frees what was still queued when the last holder of the port let go.
LooperPort::~LooperPort()
{
	for (const Queued& queued : queue)
		delete queued.message;
}

status_t
LooperPort::Post(BMessage* message, int32 handlerToken)
{
	std::unique_lock<std::mutex> guard(queueLock);
	// The message is owned from the start, so a refused one is deleted here and the caller must
	// not touch it again.
	if (!alive || quitting) {
		guard.unlock();
		delete message;
		return B_BAD_VALUE;
	}
	queue.push_back({message, handlerToken});
	posted++;
	// Unlocked before notifying, so the woken thread can take queueLock at once.
	guard.unlock();
	queueChanged.notify_all();
	return B_OK;
}

std::mutex&
registry_lock()
{
	static std::mutex& sLock = *new std::mutex;
	return sLock;
}

int32
register_handler(BHandler* handler)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	int32 token = sNextToken++;
	sHandlers[token] = handler;
	return token;
}

void
unregister_handler(int32 token)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	sHandlers.erase(token);
}

BHandler*
handler_for_token(int32 token)
{
	// Takes no lock itself: callers hold registry_lock, and locking a std::mutex twice on one
	// thread is not allowed.
	auto found = sHandlers.find(token);
	return found != sHandlers.end() ? found->second : nullptr;
}

void
register_looper(const std::shared_ptr<LooperPort>& port)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	sPortsByToken[port->token] = port;
	sPortsByLooper[port->looper] = port;
}

void
unregister_looper(const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	auto found = sPortsByLooper.find(looper);
	// A second call finds nothing, as when Quit is followed by the destructor.
	if (found == sPortsByLooper.end())
		return;
	// Tells threads that already hold the port, and may be waiting for its lock, that the looper
	// is gone.
	found->second->alive = false;
	sPortsByToken.erase(found->second->token);
	sPortsByLooper.erase(found);
}

std::shared_ptr<LooperPort>
port_for_looper(const BLooper* looper)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	auto found = sPortsByLooper.find(looper);
	return found != sPortsByLooper.end() ? found->second : nullptr;
}

std::shared_ptr<LooperPort>
port_for_token(int32 token)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	auto found = sPortsByToken.find(token);
	return found != sPortsByToken.end() ? found->second : nullptr;
}

BLooper*
looper_for_thread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(registry_lock());
	for (const auto& [looper, port] : sPortsByLooper) {
		if (port->thread == thread && port->alive)
			return port->looper;
	}
	return nullptr;
}

status_t
lock_looper(const BLooper* looper, bigtime_t timeout)
{
	std::shared_ptr<LooperPort> port = port_for_looper(looper);
	if (port == nullptr)
		return B_BAD_VALUE;
	status_t status = port->lock.LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The looper may have been unregistered during the wait.
	if (!port->alive) {
		port->lock.Unlock();
		return B_BAD_VALUE;
	}
	return B_OK;
}

} // namespace BPrivate
