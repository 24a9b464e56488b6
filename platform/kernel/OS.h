#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

typedef int32 thread_id;
typedef int32 (*thread_func)(void* data);

#define B_OS_NAME_LENGTH 32
#define B_INFINITE_TIMEOUT ((bigtime_t)0x7fffffffffffffffLL)

// How the timeout of a call that waits is taken.
enum
{
	B_RELATIVE_TIMEOUT = 0x8,
	B_ABSOLUTE_TIMEOUT = 0x10, // a system_time() to wait until
};

enum
{
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
};

// Threads are named and numbered by the platform. A spawned thread waits until it is
// resumed.
thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* exitValue);
// The same within a time: B_TIMED_OUT when the thread still runs at its end (B_WOULD_BLOCK
// for a relative timeout of 0). Without a timeout flag it waits for ever.
status_t wait_for_thread_etc(thread_id thread, uint32 flags, bigtime_t timeout,
                             status_t* exitValue);
void exit_thread(status_t status) __attribute__((noreturn));
thread_id find_thread(const char* name); // NULL names the calling thread
status_t rename_thread(thread_id thread, const char* name);
status_t get_thread_name(thread_id thread, char* name, size_t size);

// Marks the thread; the handler installed with signal() for that signal runs on that thread
// at its next platform call (a lock, a directory read, a node open, snooze), never while it
// holds a platform lock. Returns 0, or -1 for an unknown thread.
int send_signal(thread_id thread, unsigned int signal);

status_t snooze(bigtime_t microseconds);
bigtime_t system_time();

// Hands what the process's allocator holds free back to the system, for a thread that has
// just freed far more than it keeps.
void release_unused_memory();

typedef struct
{
	int32 cpu_count; // the processors the process may run on, at least 1
} system_info;

status_t get_system_info(system_info* info);

namespace BPrivate {

// The platform call point: runs the pending signal handlers of the calling thread when it
// holds no platform lock.
void check_pending_signals();

} // namespace BPrivate

#endif // _OS_H
