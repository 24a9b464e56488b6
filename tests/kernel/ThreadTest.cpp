/*
 * Exercises the life of a thread through spawn, resume, wait and join, along with lookup by name,
 * timeouts and the clock. The entry functions report back through an atomic passed as the data
 * pointer, or through the exit status that the wait hands over. Those atomics are locals of the
 * tests, so a thread has to be waited for or joined before its test returns. Where a thread must
 * stay alive during the checks, it polls a flag that the test sets just before the final wait.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <OS.h>
#include <ThreadsPrivate.h>

namespace {

int32
record_and_return(void* data)
{
	static_cast<std::atomic<int>*>(data)->fetch_add(1);
	return 42;
}

int32
exit_early(void* data)
{
	exit_thread(7);
}

int32
wait_for_flag(void* data)
{
	auto* flag = static_cast<std::atomic<bool>*>(data);
	while (!flag->load())
		snooze(1000);
	return 0;
}

} // namespace

TEST(Thread, SpawnedThreadRunsOnlyOnceResumed)
{
	std::atomic<int> runs{0};
	thread_id thread = spawn_thread(record_and_return, "Waiter", B_NORMAL_PRIORITY, &runs);
	ASSERT_GT(thread, 0);
	// Gives a thread that started too early 20 ms to raise the counter; without the pause, a zero
	// would prove little.
	snooze(20000);
	EXPECT_EQ(runs.load(), 0);
	ASSERT_EQ(resume_thread(thread), B_OK);
	status_t exitValue = 0;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 42);
	EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, ExitThreadEndsTheThreadWithItsStatus)
{
	thread_id thread = spawn_thread(exit_early, "Leaver", B_NORMAL_PRIORITY, NULL);
	resume_thread(thread);
	status_t exitValue = 0;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 7);
}

TEST(Thread, FindThreadByNameSeesOnlyLiveThreads)
{
	std::atomic<bool> done{false};
	thread_id thread = spawn_thread(wait_for_flag, "AddRefs", B_NORMAL_PRIORITY, &done);
	resume_thread(thread);
	EXPECT_EQ(find_thread("AddRefs"), thread);
	// A second thread of the same name does not hide the first.
	std::atomic<bool> secondDone{false};
	thread_id second = spawn_thread(wait_for_flag, "AddRefs", B_NORMAL_PRIORITY, &secondDone);
	resume_thread(second);
	EXPECT_EQ(find_thread("AddRefs"), thread);
	EXPECT_EQ(find_thread("No Such Thread"), B_NAME_NOT_FOUND);
	// NULL asks for the calling thread, so the id is valid but differs from the spawned one.
	EXPECT_GT(find_thread(NULL), 0);
	EXPECT_NE(find_thread(NULL), thread);

	char name[B_OS_NAME_LENGTH];
	ASSERT_EQ(get_thread_name(thread, name, sizeof(name)), B_OK);
	EXPECT_STREQ(name, "AddRefs");

	done = true;
	wait_for_thread(thread, NULL);
	// Only the first thread was released and waited for; the second still polls its own flag, so
	// the name now leads to it.
	EXPECT_EQ(find_thread("AddRefs"), second);
	secondDone = true;
	wait_for_thread(second, NULL);
	EXPECT_EQ(find_thread("AddRefs"), B_NAME_NOT_FOUND);
}

TEST(Thread, UnknownThreadsGiveTheirErrors)
{
	EXPECT_EQ(wait_for_thread(999999, NULL), B_BAD_THREAD_ID);
	EXPECT_EQ(resume_thread(999999), B_BAD_THREAD_ID);
	EXPECT_EQ(send_signal(999999, 3), -1);
	EXPECT_EQ(spawn_thread(NULL, "none", B_NORMAL_PRIORITY, NULL), B_BAD_VALUE);

	std::atomic<int> runs{0};
	thread_id thread = spawn_thread(record_and_return, "Once", B_NORMAL_PRIORITY, &runs);
	resume_thread(thread);
	// The first resume may leave the thread running or already finished, so any error is accepted
	// here.
	EXPECT_EQ(resume_thread(thread) == B_OK, false);
	wait_for_thread(thread, NULL);
	// The wait above used up the thread's id, so a second wait no longer knows it.
	EXPECT_EQ(wait_for_thread(thread, NULL), B_BAD_THREAD_ID);
}

TEST(Thread, WaitingForANeverResumedThreadStartsIt)
{
	std::atomic<int> runs{0};
	thread_id thread = spawn_thread(record_and_return, "Lazy", B_NORMAL_PRIORITY, &runs);
	// No resume comes before this, so the wait itself has to start the thread or it would block
	// forever.
	ASSERT_EQ(wait_for_thread(thread, NULL), B_OK);
	EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, AWaitWithATimeoutEndsInTimeAndLeavesTheThreadToWaitFor)
{
	std::atomic<bool> done{false};
	thread_id thread = spawn_thread(wait_for_flag, "Slow", B_NORMAL_PRIORITY, &done);
	resume_thread(thread);
	// A zero timeout only polls, and a thread still running gives B_WOULD_BLOCK, not B_TIMED_OUT.
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, 0, NULL), B_WOULD_BLOCK);
	bigtime_t start = system_time();
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, 20000, NULL), B_TIMED_OUT);
	EXPECT_GE(system_time() - start, 20000);
	// A deadline already 1 microsecond in the past counts as a timeout, unlike the zero relative
	// one.
	EXPECT_EQ(wait_for_thread_etc(thread, B_ABSOLUTE_TIMEOUT, system_time() - 1, NULL),
	          B_TIMED_OUT);

	done = true;
	status_t exitValue = -1;
	EXPECT_EQ(wait_for_thread_etc(thread, B_ABSOLUTE_TIMEOUT, system_time() + 10000000, &exitValue),
	          B_OK);
	EXPECT_EQ(exitValue, 0);
	EXPECT_EQ(wait_for_thread_etc(thread, B_RELATIVE_TIMEOUT, 0, NULL), B_BAD_THREAD_ID);
}

TEST(Thread, SystemTimeAdvancesAcrossSnooze)
{
	bigtime_t start = system_time();
	EXPECT_EQ(snooze(10000), B_OK);
	EXPECT_GE(system_time() - start, 10000);
}

namespace {

struct EndNote
{
	std::atomic<bool>* ended = nullptr;
	~EndNote()
	{
		if (ended != nullptr)
			ended->store(true);
	}
};

thread_local EndNote sEndNote;

int32
note_end_at_exit(void* data)
{
	// Using the object here gives this thread its own instance, whose destructor sets the flag
	// after the function has returned.
	sEndNote.ended = static_cast<std::atomic<bool>*>(data);
	return 0;
}

} // namespace

TEST(Thread, AJoinedThreadIsNamedAndGoneWholeOnceJoined)
{
	std::atomic<bool> ended{false};
	std::atomic<bool> go{false};
	thread_id waiter = BPrivate::spawn_joinable_thread(wait_for_flag, "Joined waiter", &go);
	ASSERT_GT(waiter, 0);
	// It runs without a resume, known by its name.
	EXPECT_EQ(find_thread("Joined waiter"), waiter);
	go = true;
	EXPECT_EQ(BPrivate::join_thread(waiter), B_OK);
	EXPECT_EQ(find_thread("Joined waiter"), B_NAME_NOT_FOUND);
	EXPECT_EQ(BPrivate::join_thread(waiter), B_BAD_THREAD_ID);

	// Its thread-local objects are destroyed before the join returns.
	thread_id thread = BPrivate::spawn_joinable_thread(note_end_at_exit, "Joined", &ended);
	ASSERT_GT(thread, 0);
	EXPECT_EQ(BPrivate::join_thread(thread), B_OK);
	EXPECT_TRUE(ended.load());
	// A thread spawned to be waited for is not joined.
	std::atomic<int> runs{0};
	thread_id plain = spawn_thread(record_and_return, "Plain", B_NORMAL_PRIORITY, &runs);
	EXPECT_EQ(BPrivate::join_thread(plain), B_BAD_THREAD_ID);
	// The refused join left the thread unstarted; this wait runs it and collects it while runs
	// still exists.
	wait_for_thread(plain, NULL);
}
