#include <Locker.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <OS.h>

#include <ThreadLocks.h>
#include <Timeout.h>

namespace BPrivate {

struct LockerData
{
	std::string name;
	std::mutex lock;
	std::condition_variable released;
	// Written under lock; read alone only by the owner to see that it holds it.
	std::atomic<thread_id> owner{-1};
	int32 count = 0;
};

} // namespace BPrivate

BLocker::BLocker() : BLocker("some BLocker")
{
}

BLocker::BLocker(const char* name) : fData(new BPrivate::LockerData)
{
	fData->name = name != nullptr ? name : "";
}

BLocker::~BLocker()
{
	// Balances the acquire note when the deleting thread still holds the lock.
	if (fData->owner == find_thread(NULL))
		BPrivate::note_lock_released(this);
	delete fData;
}

bool
BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	// Called before the mutex is taken, so that a signal is not handled with the bookkeeping
	// locked.
	BPrivate::check_pending_signals();
	thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> guard(fData->lock);
	if (fData->owner == self) {
		fData->count++;
		return B_OK;
	}
	auto isFree = [&] { return fData->owner == -1; };
	if (BPrivate::is_unbounded_timeout(timeout)) {
		fData->released.wait(guard, isFree);
	} else if (!fData->released.wait_for(guard, std::chrono::microseconds(timeout), isFree)) {
		// A timeout of 0 tests once without waiting for a release, hence its own error code.
		return timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	}
	fData->owner = self;
	fData->count = 1;
	BPrivate::note_lock_acquired(this);
	return B_OK;
}

void
BLocker::Unlock()
{
	std::unique_lock<std::mutex> guard(fData->lock);
	if (fData->owner != find_thread(NULL))
		return;
	if (--fData->count > 0)
		return;
	fData->owner = -1;
	BPrivate::note_lock_released(this);
	// Told while the mutex is held: once it is let go, the next owner may destroy the
	// locker (a window that quits), and nothing of it may be touched after that.
	fData->released.notify_one();
}

bool
BLocker::IsLocked() const
{
	return fData->owner == find_thread(NULL);
}

int32
BLocker::LockingThread() const
{
	return fData->owner;
}

int32
BLocker::CountLocks() const
{
	std::lock_guard<std::mutex> guard(fData->lock);
	return fData->count;
}
