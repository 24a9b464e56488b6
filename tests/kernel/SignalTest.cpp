/*
 * Checks what happens when SIGQUIT reaches a platform thread, and what exit_thread does with locks
 * still held. Through send_signal the handler runs on the target, notes its thread and the lock
 * state in file-level atomics, then ends that thread with 0. The thread functions it interrupts
 * would return 1, so the value from wait_for_thread tells which way a thread ended. A signal sent
 * with kill is tested the opposite way: it must stay off the worker.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <Locker.h>
#include <OS.h>

namespace {

BLocker sSharedLock("shared");
std::atomic<bool> sHeldWhenHandled{false};
std::atomic<thread_id> sHandledOn{-1};
std::atomic<int> sSteps{0};
std::atomic<bool> sInside{false};

// Both values are stored before exit_thread, which does not return. The test reads them after
// wait_for_thread, so no further synchronisation is needed.
void
quit_handler(int sig)
{
	sHandledOn = find_thread(NULL);
	sHeldWhenHandled = sSharedLock.IsLocked();
	exit_thread(0);
}

// Works in steps, each inside the lock, like a thread that appends under a window lock.
int32
locked_worker(void* data)
{
	while (true) {
		sSharedLock.Lock();
		sInside = true;
		sSteps++;
		snooze(2000);
		// The lock is taken a second time by its owner, so the first Unlock below only lowers the
		// nesting from 2 to 1. A handler run at that point would still see the lock held.
		sSharedLock.Lock();
		sSharedLock.Unlock();
		sSharedLock.Unlock();
		sInside = false;
	}
	return 1;
}

int32
sleeper(void* data)
{
	snooze(60 * 1000000LL);
	return 1;
}

} // namespace

// The signal handler belongs to the whole process, so the previous one is put back after each
// test. Thread -1 means that no handler has run yet.
class SignalTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fPrevious = signal(SIGQUIT, quit_handler);
		sHandledOn = -1;
		sHeldWhenHandled = false;
		sSteps = 0;
	}
	void TearDown() override { signal(SIGQUIT, fPrevious); }

	void (*fPrevious)(int);
};

TEST_F(SignalTest, HandlerRunsOnTheSignalledThreadOutsideItsLocks)
{
	thread_id worker = spawn_thread(locked_worker, "Worker", B_NORMAL_PRIORITY, NULL);
	resume_thread(worker);
	// Three counted steps prove that the worker is looping through the lock before the signal is
	// sent.
	while (sSteps < 3)
		snooze(1000);
	ASSERT_EQ(send_signal(worker, SIGQUIT), 0);

	status_t exitValue = -1;
	ASSERT_EQ(wait_for_thread(worker, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 0);
	EXPECT_EQ(sHandledOn.load(), worker);
	EXPECT_FALSE(sHeldWhenHandled.load());
	EXPECT_FALSE(sInside.load());
	// The lock is free for everyone else.
	EXPECT_EQ(sSharedLock.LockWithTimeout(0), B_OK);
	sSharedLock.Unlock();
}

TEST_F(SignalTest, SnoozeForEverLastsUntilASignal)
{
	auto forever = [](void*) -> int32 {
		// Both values lie at the top of the 64-bit range, so adding the current time to either
		// would overflow. The thread gets to its return of 1 only if both calls come back.
		snooze(B_INFINITE_TIMEOUT);
		snooze(B_INFINITE_TIMEOUT - 1);
		return 1;
	};
	thread_id thread = spawn_thread(forever, "Forever", B_NORMAL_PRIORITY, NULL);
	resume_thread(thread);
	snooze(50000);
	// After 50 ms the name is still found, so the thread has not run through its snoozes.
	EXPECT_EQ(find_thread("Forever"), thread);
	send_signal(thread, SIGQUIT);
	status_t exitValue = -1;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 0);
}

TEST_F(SignalTest, SignalWakesASnoozingThread)
{
	thread_id thread = spawn_thread(sleeper, "Sleeper", B_NORMAL_PRIORITY, NULL);
	resume_thread(thread);
	snooze(10000);
	bigtime_t start = system_time();
	send_signal(thread, SIGQUIT);
	status_t exitValue = -1;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 0);
	// The sleeper asks for 60 seconds, so ending in under 10 shows that the signal cut the snooze
	// short.
	EXPECT_LT(system_time() - start, 10 * 1000000LL);
}

namespace {

std::atomic<bool> sWorkerRunning{false};
std::atomic<bool> sStopWorker{false};
std::atomic<pthread_t> sRealSignalOn{};

void
record_real_signal(int sig)
{
	sRealSignalOn = pthread_self();
}

int32
busy_worker(void* data)
{
	*static_cast<pthread_t*>(data) = pthread_self();
	// Set after the pthread_t is stored, so a test that sees the flag can read the stored value.
	sWorkerRunning = true;
	while (!sStopWorker)
		;
	return 0;
}

} // namespace

// A real SIGQUIT from outside the program never lands on a platform thread mid-work.
TEST(RealSignal, NeverInterruptsAPlatformThread)
{
	void (*previous)(int) = signal(SIGQUIT, record_real_signal);
	sRealSignalOn = pthread_t();
	pthread_t workerThread{};
	thread_id worker = spawn_thread(busy_worker, "Busy", B_NORMAL_PRIORITY, &workerThread);
	resume_thread(worker);
	while (!sWorkerRunning)
		snooze(1000);
	// Block it here too, so that only the worker could take it; it must stay pending.
	sigset_t quit, old;
	sigemptyset(&quit);
	sigaddset(&quit, SIGQUIT);
	pthread_sigmask(SIG_BLOCK, &quit, &old);
	// The signal is addressed to the process, so the kernel may hand it to any thread that does
	// not block it.
	kill(getpid(), SIGQUIT);
	snooze(50000);
	EXPECT_FALSE(pthread_equal(sRealSignalOn.load(), workerThread));
	sStopWorker = true;
	wait_for_thread(worker, NULL);
	// Take the pending signal on this thread, where the handler only records it.
	pthread_sigmask(SIG_SETMASK, &old, NULL);
	// Unblocking delivers the pending signal before pthread_sigmask returns, so the record is
	// already there.
	EXPECT_TRUE(pthread_equal(sRealSignalOn.load(), pthread_self()));
	// Restored only after the pending signal is taken, because the default action of SIGQUIT would
	// end the test program.
	signal(SIGQUIT, previous);
}

namespace {

int32
exit_holding_locks(void* data)
{
	auto* locker = static_cast<BLocker*>(data);
	locker->Lock();
	locker->Lock();
	exit_thread(5);
}

} // namespace

TEST(ExitThread, ReleasesEveryLockTheThreadHolds)
{
	BLocker locker("held");
	thread_id thread = spawn_thread(exit_holding_locks, "Holder", B_NORMAL_PRIORITY, &locker);
	resume_thread(thread);
	status_t exitValue;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 5);
	EXPECT_EQ(locker.LockWithTimeout(0), B_OK);
	// The thread left with a nesting of 2. A count of 1 here shows that none of it was carried
	// over to the new owner.
	EXPECT_EQ(locker.CountLocks(), 1);
	locker.Unlock();
}
