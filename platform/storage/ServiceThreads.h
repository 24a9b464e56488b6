#ifndef _SERVICE_THREADS_H
#define _SERVICE_THREADS_H

#include <ThreadsPrivate.h>

#include <functional>

namespace BPrivate {

// The platform's own service threads (the content sniffer, the type database's watcher)
// end at the process's exit, before its static objects go.

// Starts a platform thread named name (at most 15 bytes, as ps shows it) with every signal
// blocked, so that no signal meant for the process lands on it, and registers how it is
// stopped at the exit, under owner. Once the process exits, none starts. The thread, to be
// joined by join_thread(), or an error.
thread_id start_service_thread(const char* name, thread_func function, void* argument,
                               const void* owner, std::function<void()> stop);
// When its thread is ended before the exit.
void remove_service_thread(const void* owner);
// Exit handlers run in the reverse order of registration: a thread that uses objects built
// after it started (Qt's) calls this once they are built, so that it is stopped before
// they are destroyed.
void stop_service_threads_before_objects_built_so_far();

} // namespace BPrivate

#endif // _SERVICE_THREADS_H
