#ifndef _LOCKER_H
#define _LOCKER_H

#include <SupportDefs.h>

namespace BPrivate {
struct LockerData;
}

// A lock that nests and knows the thread that holds it. Lock() is a platform call: a
// signal pending for the calling thread is handled there while it holds no lock.
class BLocker
{
public:
	BLocker();
	BLocker(const char* name);
	virtual ~BLocker();

	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;

	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();

	bool IsLocked() const; // by the calling thread
	int32 LockingThread() const;
	int32 CountLocks() const;

private:
	BPrivate::LockerData* fData;
};

// Holds a lock for one scope.
class BAutolock
{
public:
	BAutolock(BLocker* locker) : fLocker(locker), fLocked(locker->Lock()) {}
	BAutolock(BLocker& locker) : BAutolock(&locker) {}
	~BAutolock()
	{
		if (fLocked)
			fLocker->Unlock();
	}

	bool IsLocked() const { return fLocked; }

private:
	BLocker* fLocker;
	bool fLocked;
};

#endif // _LOCKER_H
