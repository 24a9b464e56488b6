#ifndef _THREADS_PRIVATE_H
#define _THREADS_PRIVATE_H

#include <OS.h>

namespace BPrivate {

// A thread of the platform's own services: named and known to find_thread like any other,
// but started at once with every signal blocked, and joined whole. Once join_thread()
// returns, the thread's thread-local data are gone too, which a service stopped at the
// exit needs before the static objects go.
thread_id spawn_joinable_thread(thread_func func, const char* name, void* data);
// Once for each such thread; wait_for_thread() only waits for it to end.
status_t join_thread(thread_id thread);

} // namespace BPrivate

#endif // _THREADS_PRIVATE_H
