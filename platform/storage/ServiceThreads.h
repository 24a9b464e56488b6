#ifndef _SERVICE_THREADS_H
#define _SERVICE_THREADS_H

#include <pthread.h>

#include <functional>

namespace BPrivate {

// The platform's own service threads (the content sniffer, the type database's watcher)
// end at the process's exit, before its static objects go: each registers how it is
// stopped. A thread that needs objects built before it (Qt's) registers after they are
// built, so that it is stopped before they are destroyed.
void add_service_thread(const void* owner, std::function<void()> stop);
void remove_service_thread(const void* owner);

// Starts a thread named name (at most 15 bytes) with every signal blocked, so that no
// signal meant for the process lands on it. Once the process exits, none starts.
bool start_service_thread(const char* name, void* (*function)(void*), void* argument,
                          pthread_t* thread);

} // namespace BPrivate

#endif // _SERVICE_THREADS_H
