#ifndef HELPER_THREADS_H
#define HELPER_THREADS_H

#include <OS.h>
#include <String.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// A fixed set of named threads that a piece of work keeps for its whole life instead of
// starting new ones for every slice of it: each thread is spawned the first time a job needs
// it, woken for every job after, and joined when the set goes. One job runs at a time, on as
// many threads of the set as it asks for. Used by one owning thread at a time.
class HelperThreads
{
public:
	typedef std::function<status_t()> Job;

	HelperThreads(const char* name, int32 count);
	~HelperThreads();

	HelperThreads(const HelperThreads&) = delete;
	HelperThreads& operator=(const HelperThreads&) = delete;

	int32 Count() const { return fCount; }

	// Runs job on every thread of the set at once, or on the first count of them, once the
	// job before has ended. Where no thread can be made, job runs on the calling thread
	// before Start() returns: it runs all the same, only not beside the caller.
	void Start(const Job& job);
	void Start(const Job& job, int32 count);
	// Waits until the job started last has ended on every thread it runs on: the first
	// error it gave, or B_OK. B_OK once the result is taken, or when nothing was started.
	status_t Wait();

	// Runs work once for each index below count, taken in rising order by the calling
	// thread and up to threads of the set at once, and returns when every index is done.
	void ShareOut(size_t count, const std::function<void(size_t)>& work, int32 threads);

private:
	static int32 _Run(void* helpers);
	void _Serve();
	// Spawns threads up to count; as many as there are when one cannot be made.
	void _Grow(int32 count);
	bool _IsOwnThread() const;

	BString fName;
	int32 fCount;
	std::vector<thread_id> fThreads;

	mutable std::mutex fLock;
	std::condition_variable fChanged;
	Job fJob;
	// Counts the jobs started, so that a thread runs each one once.
	uint64 fJobNumber;
	// The job runs on the threads below this index; those still running it.
	int32 fAsked;
	int32 fRunning;
	status_t fStatus;
	bool fQuitting;
};

#endif // HELPER_THREADS_H
