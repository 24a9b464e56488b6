// A batch's helpers are a few named threads kept for the batch, not new ones per group.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include <OS.h>

#include "common/FinishesWithin.h"
#include "panels/HelperThreads.h"

namespace {

const char* const kName = "Test helper";

// The threads that ran jobs, and how many ran each one.
struct Ran
{
	// Guards both fields below, as several threads run the same job at once.
	std::mutex lock;
	std::set<thread_id> threads;
	int32 runs = 0;

	// The job keeps a pointer to this object, so a Ran must be declared before its HelperThreads
	// and so outlive the threads.
	HelperThreads::Job Note(status_t result = B_OK)
	{
		return [this, result] {
			std::lock_guard<std::mutex> guard(lock);
			threads.insert(find_thread(NULL));
			runs++;
			return result;
		};
	}
};

} // namespace

TEST(HelperThreads, EveryJobRunsOnTheSameNamedThreadsThatFindThreadKnows)
{
	Ran ran;
	{
		HelperThreads helpers(kName, 3);
		for (int job = 0; job < 20; job++) {
			helpers.Start(ran.Note());
			EXPECT_EQ(helpers.Wait(), B_OK);
		}
		// 20 jobs on 3 threads each. New threads per job would leave more than three ids in the
		// set.
		EXPECT_EQ(ran.runs, 60);
		ASSERT_EQ(ran.threads.size(), 3u);
		EXPECT_EQ(ran.threads.count(find_thread(NULL)), 0u);
		thread_id found = find_thread(kName);
		EXPECT_EQ(ran.threads.count(found), 1u);
		char name[B_OS_NAME_LENGTH];
		ASSERT_EQ(get_thread_name(found, name, sizeof(name)), B_OK);
		EXPECT_STREQ(name, kName);
	}
	// Joined when the set goes.
	EXPECT_EQ(find_thread(kName), B_NAME_NOT_FOUND);
}

TEST(HelperThreads, AJobRunsOnAsManyThreadsAsItAsksForAndNoMoreAreMade)
{
	Ran ran;
	HelperThreads helpers(kName, 4);
	struct Case
	{
		int32 asked;
		int32 runs;
		// Runs and made are totals so far, so the order of the cases matters: asking for 2 after 1
		// gives 3 runs on 2 threads, and asking for 9 is capped at 4, giving 7 runs.
		size_t made;
	} cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 2}, {9, 7, 4}, {1, 8, 4}};
	for (const Case& step : cases) {
		helpers.Start(ran.Note(), step.asked);
		EXPECT_EQ(helpers.Wait(), B_OK);
		EXPECT_EQ(ran.runs, step.runs) << "asked " << step.asked;
		EXPECT_EQ(ran.threads.size(), step.made) << "asked " << step.asked;
	}
}

TEST(HelperThreads, ShareOutDoesEveryIndexOnceOnTheCallerAndAtMostTheThreadsAsked)
{
	HelperThreads helpers(kName, 3);
	for (int32 threads : {0, 1, 3, 9}) {
		SCOPED_TRACE(threads);
		std::vector<std::atomic<int32>> done(500);
		std::mutex lock;
		std::set<thread_id> ran;
		helpers.ShareOut(
		    done.size(),
		    [&](size_t i) {
			    done[i]++;
			    std::lock_guard<std::mutex> guard(lock);
			    ran.insert(find_thread(NULL));
		    },
		    threads);
		for (size_t i = 0; i < done.size(); i++)
			ASSERT_EQ(done[i], 1) << "index " << i;
		// An upper bound only, since a quick thread may take the indexes before another gets one.
		// Asking for 9 of 3 helpers allows 4 ids, the caller's included.
		EXPECT_LE(ran.size(), size_t(1 + std::min(threads, helpers.Count())));
		if (threads == 0) {
			EXPECT_EQ(ran, std::set<thread_id>{find_thread(NULL)});
		}
	}
}

TEST(HelperThreads, WaitGivesTheJobsErrorOnce)
{
	Ran ran;
	HelperThreads helpers(kName, 1);
	EXPECT_EQ(helpers.Wait(), B_OK);
	helpers.Start(ran.Note(B_IO_ERROR));
	EXPECT_EQ(helpers.Wait(), B_IO_ERROR);
	// The first Wait took the error with it, so it can't be blamed on a later job.
	EXPECT_EQ(helpers.Wait(), B_OK);
	helpers.Start(ran.Note());
	EXPECT_EQ(helpers.Wait(), B_OK);
}

TEST(HelperThreads, TheThreadsOfAJobRunSideBySideWithTheCaller)
{
	const int32 kThreads = 3;
	std::mutex lock;
	std::condition_variable arrived;
	int32 count = 0;
	auto meet = [&] {
		std::unique_lock<std::mutex> guard(lock);
		count++;
		arrived.notify_all();
		// Three helpers and the caller make four. The last to come finds the count full and goes
		// straight on; the others wake and check it again.
		arrived.wait(guard, [&] { return count == kThreads + 1; });
		return (status_t)B_OK;
	};
	HelperThreads helpers(kName, kThreads);
	// Each one waits until all have come: a set that ran them one by one would hang.
	EXPECT_TRUE(finishes_within(30, [&] {
		// Start has to return while the job is still waiting, or the caller would never come to
		// meet it.
		helpers.Start(meet);
		meet();
		helpers.Wait();
	}));
}

// Waiting from inside would never end, as the job can't finish before its own Wait returns. The
// refusal goes to the inner call alone, and the outer Wait still gives the job's own result.
TEST(HelperThreads, AJobThatWaitsForItsOwnSetIsRefused)
{
	HelperThreads helpers(kName, 1);
	status_t waited = B_OK;
	helpers.Start([&] {
		waited = helpers.Wait();
		return (status_t)B_OK;
	});
	EXPECT_EQ(helpers.Wait(), B_OK);
	EXPECT_EQ(waited, B_DONT_DO_THAT);
}
