/*
 * Checks BLocker against a second thread: nested locking, an unlock by a stranger, the scoped
 * BAutolock, a huge timeout and a lock deleted by its next owner. A test spawns the other thread,
 * hands it the lock or a Contender by pointer, and waits for it to end before reading the result.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <Locker.h>
#include <OS.h>

namespace {

struct Contender
{
	BLocker* locker;
	std::atomic<status_t> result{B_ERROR};
};

int32
try_briefly(void* data)
{
	auto* contender = static_cast<Contender*>(data);
	// The timeout is in microseconds, so a lock held elsewhere is given up on after 20 ms.
	contender->result = contender->locker->LockWithTimeout(20000);
	if (contender->result == B_OK)
		contender->locker->Unlock();
	return 0;
}

status_t
other_thread_tries(BLocker* locker)
{
	// Lives on this stack, so the thread must have ended before the function returns.
	Contender contender{locker};
	thread_id thread = spawn_thread(try_briefly, "Contender", B_NORMAL_PRIORITY, &contender);
	resume_thread(thread);
	wait_for_thread(thread, NULL);
	return contender.result;
}

} // namespace

TEST(Locker, NestsAndKnowsItsOwner)
{
	BLocker locker("nest");
	EXPECT_FALSE(locker.IsLocked());
	ASSERT_TRUE(locker.Lock());
	ASSERT_TRUE(locker.Lock());
	EXPECT_EQ(locker.CountLocks(), 2);
	EXPECT_EQ(locker.LockingThread(), find_thread(NULL));
	EXPECT_EQ(other_thread_tries(&locker), B_TIMED_OUT);

	// The count drops from 2 to 1: this thread still owns the lock and the other one times out
	// again.
	locker.Unlock();
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(other_thread_tries(&locker), B_TIMED_OUT);
	locker.Unlock();
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(other_thread_tries(&locker), B_OK);
}

TEST(Locker, UnlockByAnotherThreadThanTheOwnerDoesNothing)
{
	BLocker locker;
	locker.Lock();
	auto unlock = [](void* data) -> int32 {
		static_cast<BLocker*>(data)->Unlock();
		return 0;
	};
	thread_id thread = spawn_thread(unlock, "Stranger", B_NORMAL_PRIORITY, &locker);
	resume_thread(thread);
	wait_for_thread(thread, NULL);
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.CountLocks(), 1);
	locker.Unlock();
}

TEST(Locker, AutolockHoldsForItsScope)
{
	BLocker locker;
	{
		BAutolock autolock(locker);
		EXPECT_TRUE(autolock.IsLocked());
		EXPECT_TRUE(locker.IsLocked());
	}
	EXPECT_FALSE(locker.IsLocked());
}

TEST(Locker, AVeryLongTimeoutWaitsForTheHolder)
{
	BLocker locker("long");
	ASSERT_TRUE(locker.Lock());
	auto waitLong = [](void* data) -> int32 {
		auto* locker = static_cast<BLocker*>(data);
		// One below infinite is still a finite timeout, yet added to the current time it would
		// pass the largest bigtime_t.
		status_t status = locker->LockWithTimeout(B_INFINITE_TIMEOUT - 1);
		if (status == B_OK)
			locker->Unlock();
		return status;
	};
	thread_id thread = spawn_thread(waitLong, "Patient", B_NORMAL_PRIORITY, &locker);
	resume_thread(thread);
	// Gives the thread time to block on the lock before it is released.
	snooze(50000);
	locker.Unlock();
	status_t result = B_ERROR;
	wait_for_thread(thread, &result);
	EXPECT_EQ(result, B_OK);
}

// The thread that takes the lock next may destroy it at once, as a window thread that quits
// frees its lock: the unlocking thread touches nothing of it after letting go.
TEST(Locker, TheNextOwnerMayDestroyItAtOnce)
{
	auto takeAndDestroy = [](void* data) -> int32 {
		auto* locker = static_cast<BLocker*>(data);
		if (!locker->Lock())
			return B_ERROR;
		locker->Unlock();
		delete locker;
		return B_OK;
	};
	for (int round = 0; round < 100; round++) {
		BLocker* locker = new BLocker("short-lived");
		ASSERT_TRUE(locker->Lock());
		thread_id thread = spawn_thread(takeAndDestroy, "Successor", B_NORMAL_PRIORITY, locker);
		resume_thread(thread);
		// From here on the thread may have deleted the lock, so the pointer must not be used
		// again.
		locker->Unlock();
		status_t result = B_ERROR;
		wait_for_thread(thread, &result);
		EXPECT_EQ(result, B_OK);
	}
}
