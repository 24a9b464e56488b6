#include "ServiceThreads.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <map>
#include <mutex>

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
			sThreads.erase(sThreads.begin());
		}
		stop();
	}
}

} // namespace

bool
start_service_thread(const char* name, void* (*function)(void*), void* argument, pthread_t* thread,
                     const void* owner, std::function<void()> stop)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sExiting)
		return false;
	sigset_t all;
	sigset_t old;
	sigfillset(&all);
	pthread_sigmask(SIG_SETMASK, &all, &old);
	bool started = pthread_create(thread, nullptr, function, argument) == 0;
	pthread_sigmask(SIG_SETMASK, &old, nullptr);
	if (!started)
		return false;
	pthread_setname_np(*thread, name);
	sThreads[owner] = std::move(stop);
	atexit(&stop_all);
	return true;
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
