/*
 * Runs one job at a time on threads that sleep between jobs. Start() publishes the job under the
 * lock with a new number, each thread asked for runs it without the lock, and the last to finish
 * wakes whoever waits for fRunning to reach zero. The one condition variable serves both the owner
 * and the threads, hence notify_all().
 */
#include "panels/HelperThreads.h"

#include <algorithm>
#include <atomic>

HelperThreads::HelperThreads(const char* name, int32 count)
    : fName(name), fCount(std::max<int32>(count, 0)), fJobNumber(0), fAsked(0), fRunning(0),
      fStatus(B_OK), fQuitting(false)
{
}

HelperThreads::~HelperThreads()
{
	{
		// fQuitting set earlier would let a thread leave before running its job, and fRunning
		// would never reach zero.
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait(lock, [this] { return fRunning == 0; });
		fQuitting = true;
	}
	fChanged.notify_all();
	for (thread_id thread : fThreads)
		wait_for_thread(thread, NULL);
}

void
HelperThreads::ShareOut(size_t count, const std::function<void(size_t)>& work, int32 threads)
{
	std::atomic<size_t> next(0);
	Job job = [&next, count, &work] {
		// With count 3 the indexes 0, 1 and 2 go out once each; whoever draws 3 or more stops.
		for (size_t i = next++; i < count; i = next++)
			work(i);
		return (status_t)B_OK;
	};
	Start(job, threads);
	job();
	// The job refers to next and work on this stack, so no thread may still run it on return.
	Wait();
}

void
HelperThreads::Start(const Job& job)
{
	Start(job, fCount);
}

void
HelperThreads::Start(const Job& job, int32 count)
{
	count = std::min(count, fCount);
	if (count <= 0)
		return;
	std::unique_lock<std::mutex> lock(fLock);
	fChanged.wait(lock, [this] { return fRunning == 0; });
	_Grow(count);
	int32 ready = std::min(count, (int32)fThreads.size());
	if (ready == 0) {
		lock.unlock();
		status_t status = job();
		lock.lock();
		fStatus = status;
		return;
	}
	fJob = job;
	fJobNumber++;
	fAsked = ready;
	fRunning = ready;
	fStatus = B_OK;
	lock.unlock();
	fChanged.notify_all();
}

status_t
HelperThreads::Wait()
{
	// A job that waits for itself would never end.
	if (_IsOwnThread())
		return B_DONT_DO_THAT;
	std::unique_lock<std::mutex> lock(fLock);
	fChanged.wait(lock, [this] { return fRunning == 0; });
	status_t status = fStatus;
	fStatus = B_OK;
	return status;
}

int32
HelperThreads::_Run(void* helpers)
{
	static_cast<HelperThreads*>(helpers)->_Serve();
	return 0;
}

void
HelperThreads::_Serve()
{
	std::unique_lock<std::mutex> lock(fLock);
	thread_id self = find_thread(NULL);
	// The place stays valid, as threads are only ever added at the end.
	int32 index = (int32)(std::find(fThreads.begin(), fThreads.end(), self) - fThreads.begin());
	// Spawned for the job that is starting, which it has not run yet.
	uint64 done = 0;
	while (true) {
		// With three threads and a job for two, indexes 0 and 1 run and 2 sleeps on.
		fChanged.wait(lock, [&] { return fQuitting || (fJobNumber != done && index < fAsked); });
		if (fQuitting)
			return;
		done = fJobNumber;
		lock.unlock();
		status_t status = fJob();
		lock.lock();
		if (status != B_OK && fStatus == B_OK)
			fStatus = status;
		if (--fRunning == 0)
			fChanged.notify_all();
	}
}

// Called with the lock held; a thread resumed here waits for it before it looks at the set.
void
HelperThreads::_Grow(int32 count)
{
	while ((int32)fThreads.size() < count) {
		thread_id thread = spawn_thread(_Run, fName.String(), B_NORMAL_PRIORITY, this);
		if (thread < 0 || resume_thread(thread) != B_OK)
			return;
		fThreads.push_back(thread);
	}
}

bool
HelperThreads::_IsOwnThread() const
{
	thread_id self = find_thread(NULL);
	std::lock_guard<std::mutex> guard(fLock);
	return std::find(fThreads.begin(), fThreads.end(), self) != fThreads.end();
}
