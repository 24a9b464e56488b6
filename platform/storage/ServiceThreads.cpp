/*
 * Keeps a table of stop functions by owner and runs them from an exit handler. Starting a thread
 * adds an entry, remove_service_thread() drops it, and stop_all() empties the table after barring
 * new starts.
 */
#include "ServiceThreads.h"

#include <stdlib.h>

#include <map>
#include <mutex>

#include <ThreadsPrivate.h>

namespace BPrivate {

namespace {

// Never destroyed: they are used while the process exits.
std::mutex& sLock = *new std::mutex;
std::map<const void*, std::function<void()>>& sThreads =
    *new std::map<const void*, std::function<void()>>;

bool sExiting = false;

void
stop_all()
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		sExiting = true;
	}
	while (true) {
		std::function<void()> stop;
		{
			std::lock_guard<std::mutex> guard(sLock);
			if (sThreads.empty())
				return;
			stop = sThreads.begin()->second;
			// Taken out first and called without the lock, so that a stop function may itself call
			// remove_service_thread().
			sThreads.erase(sThreads.begin());
		}
		stop();
	}
}

} // namespace

thread_id
start_service_thread(const char* name, thread_func function, void* argument, const void* owner,
                     std::function<void()> stop)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sExiting)
		return B_NOT_ALLOWED;
	thread_id thread = spawn_joinable_thread(function, name, argument);
	if (thread < 0)
		return thread;
	sThreads[owner] = std::move(stop);
	// Registered at each start; a handler that finds the table empty just returns.
	atexit(&stop_all);
	return thread;
}

void
remove_service_thread(const void* owner)
{
	std::lock_guard<std::mutex> guard(sLock);
	sThreads.erase(owner);
}

void
stop_service_threads_before_objects_built_so_far()
{
	atexit(&stop_all);
}

} // namespace BPrivate
