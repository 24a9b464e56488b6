#ifndef _THREAD_LOCKS_H
#define _THREAD_LOCKS_H

class BLocker;

namespace BPrivate {

// BLocker reports the locks a thread takes and drops, so that signals wait until the thread
// holds none and exit_thread can release them all.
void note_lock_acquired(BLocker* locker);
void note_lock_released(BLocker* locker);
bool thread_holds_locks();

} // namespace BPrivate

#endif // _THREAD_LOCKS_H
