#include <OS.h>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Debug.h>
#include <Locker.h>

#include "ThreadLocks.h"
#include "ThreadsPrivate.h"
#include "Timeout.h"

namespace {

enum class ThreadState
{
	kSuspended,
	kRunning,
	kDone
};

struct ThreadRecord
{
	thread_id id = -1;
	std::string name;
	thread_func func = nullptr;
	void* data = nullptr;
	ThreadState state = ThreadState::kSuspended;
	status_t exitValue = B_OK;
	// Spawned by the platform (waitable) rather than met as a foreign thread.
	bool spawned = false;
	// Kept until join_thread() has joined it.
	bool joinable = false;
	pthread_t handle{};
	uint64 pendingSignals = 0;
	std::condition_variable changed;
};

// Ended threads keep their exit value for wait_for_thread, up to this many.
const size_t kMaxZombies = 1024;

// Never destroyed: threads may still be ending while the process exits.
std::mutex& sTableLock = *new std::mutex;
std::map<thread_id, std::shared_ptr<ThreadRecord>>& sThreads =
    *new std::map<thread_id, std::shared_ptr<ThreadRecord>>;
std::deque<thread_id>& sZombies = *new std::deque<thread_id>;
std::atomic<thread_id> sNextId{1};

std::string
clipped_name(const char* name)
{
	std::string clipped(name != nullptr ? name : "");
	if (clipped.size() >= B_OS_NAME_LENGTH)
		clipped.resize(B_OS_NAME_LENGTH - 1);
	return clipped;
}

std::shared_ptr<ThreadRecord>
find_record(thread_id id)
{
	auto found = sThreads.find(id);
	return found != sThreads.end() ? found->second : nullptr;
}

// Called with sTableLock held when a thread has ended.
void
bury(const std::shared_ptr<ThreadRecord>& record)
{
	record->state = ThreadState::kDone;
	record->changed.notify_all();
	if (!record->spawned) {
		sThreads.erase(record->id);
		return;
	}
	if (record->joinable)
		return;
	sZombies.push_back(record->id);
	while (sZombies.size() > kMaxZombies) {
		sThreads.erase(sZombies.front());
		sZombies.pop_front();
	}
}

// Plain values stay readable after sCurrent is destroyed at thread exit, when static locks
// may still be unlocked.
thread_local thread_id sCurrentId = -1;
thread_local bool sCurrentGone = false;

// The calling thread's record and held locks; threads the platform did not spawn get a
// record the first time they ask, removed again when they end.
struct CurrentThread
{
	std::shared_ptr<ThreadRecord> record;
	std::vector<BLocker*> heldLocks;

	~CurrentThread()
	{
		sCurrentGone = true;
		if (record == nullptr)
			return;
		std::lock_guard<std::mutex> guard(sTableLock);
		if (!record->spawned)
			bury(record);
	}
};

thread_local CurrentThread sCurrent;

ThreadRecord&
current_record()
{
	if (sCurrent.record == nullptr) {
		auto record = std::make_shared<ThreadRecord>();
		record->id = sNextId++;
		char name[B_OS_NAME_LENGTH] = "";
		pthread_getname_np(pthread_self(), name, sizeof(name));
		record->name = clipped_name(name);
		record->state = ThreadState::kRunning;
		std::lock_guard<std::mutex> guard(sTableLock);
		sThreads[record->id] = record;
		sCurrent.record = record;
		sCurrentId = record->id;
	}
	return *sCurrent.record;
}

// Marks the spawned thread ended, also when exit_thread unwinds it.
struct ThreadEnd
{
	std::shared_ptr<ThreadRecord> record;
	~ThreadEnd()
	{
		std::lock_guard<std::mutex> guard(sTableLock);
		bury(record);
	}
};

void*
thread_entry(void* argument)
{
	auto* handle = static_cast<std::shared_ptr<ThreadRecord>*>(argument);
	ThreadEnd end{*handle};
	delete handle;
	sCurrent.record = end.record;
	sCurrentId = end.record->id;
	// The platform's signals are delivered at platform calls; a real SIGQUIT from outside
	// must not interrupt a platform thread in the middle of its work.
	sigset_t quit;
	sigemptyset(&quit);
	sigaddset(&quit, SIGQUIT);
	pthread_sigmask(SIG_BLOCK, &quit, NULL);
	pthread_setname_np(pthread_self(), end.record->name.substr(0, 15).c_str());

	thread_func func;
	void* data;
	{
		std::unique_lock<std::mutex> guard(sTableLock);
		end.record->changed.wait(guard,
		                         [&] { return end.record->state != ThreadState::kSuspended; });
		func = end.record->func;
		data = end.record->data;
	}
	status_t result = func(data);
	std::lock_guard<std::mutex> guard(sTableLock);
	end.record->exitValue = result;
	return nullptr;
}

// Runs the handler installed for a pending signal on the calling thread.
void
run_handler(int sig)
{
	struct sigaction installed;
	if (sigaction(sig, nullptr, &installed) != 0)
		return;
	if ((installed.sa_flags & SA_SIGINFO) != 0) {
		installed.sa_sigaction(sig, nullptr, nullptr);
		return;
	}
	// A default or ignored disposition does nothing to a thread that was only marked: the
	// default of a real signal would end the whole process.
	if (installed.sa_handler == SIG_DFL || installed.sa_handler == SIG_IGN)
		return;
	installed.sa_handler(sig);
}

enum class ThreadEnding
{
	kDetached,
	kJoined
};

thread_id
start_thread(thread_func func, const char* name, void* data, ThreadEnding ending)
{
	if (func == nullptr)
		return B_BAD_VALUE;
	auto record = std::make_shared<ThreadRecord>();
	record->id = sNextId++;
	record->name = clipped_name(name);
	record->func = func;
	record->data = data;
	record->spawned = true;
	record->joinable = ending == ThreadEnding::kJoined;
	// A joined thread serves the platform: it runs at once, and no signal meant for the
	// process lands on it.
	if (record->joinable)
		record->state = ThreadState::kRunning;
	{
		std::lock_guard<std::mutex> guard(sTableLock);
		sThreads[record->id] = record;
	}

	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	if (!record->joinable)
		pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	sigset_t all;
	sigset_t old;
	sigfillset(&all);
	if (record->joinable)
		pthread_sigmask(SIG_SETMASK, &all, &old);
	pthread_t thread;
	auto* handle = new std::shared_ptr<ThreadRecord>(record);
	int error = pthread_create(&thread, &attributes, thread_entry, handle);
	if (record->joinable)
		pthread_sigmask(SIG_SETMASK, &old, nullptr);
	pthread_attr_destroy(&attributes);
	std::lock_guard<std::mutex> guard(sTableLock);
	if (error != 0) {
		delete handle;
		sThreads.erase(record->id);
		return B_NO_MORE_THREADS;
	}
	record->handle = thread;
	_debugPrintf("spawn_thread(%s) %d\n", record->name.c_str(), (int)record->id);
	return record->id;
}

} // namespace

thread_id
spawn_thread(thread_func func, const char* name, int32 priority, void* data)
{
	return start_thread(func, name, data, ThreadEnding::kDetached);
}

status_t
resume_thread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(sTableLock);
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (record == nullptr || record->state == ThreadState::kDone)
		return B_BAD_THREAD_ID;
	if (record->state != ThreadState::kSuspended)
		return B_BAD_THREAD_STATE;
	record->state = ThreadState::kRunning;
	record->changed.notify_all();
	return B_OK;
}

status_t
wait_for_thread(thread_id thread, status_t* exitValue)
{
	return wait_for_thread_etc(thread, 0, B_INFINITE_TIMEOUT, exitValue);
}

status_t
wait_for_thread_etc(thread_id thread, uint32 flags, bigtime_t timeout, status_t* exitValue)
{
	std::unique_lock<std::mutex> guard(sTableLock);
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (record == nullptr || !record->spawned)
		return B_BAD_THREAD_ID;
	if (sCurrent.record == record)
		return B_DONT_DO_THAT;
	// A thread that was never resumed would never end.
	if (record->state == ThreadState::kSuspended) {
		record->state = ThreadState::kRunning;
		record->changed.notify_all();
	}
	auto done = [&] { return record->state == ThreadState::kDone; };
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		timeout -= system_time();
	if ((flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT)) == 0 ||
	    BPrivate::is_unbounded_timeout(timeout)) {
		record->changed.wait(guard, done);
	} else if (!record->changed.wait_for(
	               guard, std::chrono::microseconds(std::max<bigtime_t>(timeout, 0)), done)) {
		return (flags & B_RELATIVE_TIMEOUT) != 0 && timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	}
	if (exitValue != nullptr)
		*exitValue = record->exitValue;
	if (record->joinable)
		return B_OK;
	sThreads.erase(thread);
	sZombies.erase(std::remove(sZombies.begin(), sZombies.end(), thread), sZombies.end());
	return B_OK;
}

void
exit_thread(status_t status)
{
	// Release every platform lock first, innermost last taken first.
	std::vector<BLocker*> held = sCurrent.heldLocks;
	for (auto locker = held.rbegin(); locker != held.rend(); ++locker) {
		while ((*locker)->IsLocked())
			(*locker)->Unlock();
	}
	{
		std::lock_guard<std::mutex> guard(sTableLock);
		current_record().exitValue = status;
	}
	pthread_exit(nullptr);
}

thread_id
find_thread(const char* name)
{
	if (name == nullptr)
		return sCurrentId >= 0 || sCurrentGone ? sCurrentId : current_record().id;
	std::lock_guard<std::mutex> guard(sTableLock);
	for (const auto& [id, record] : sThreads) {
		if (record->state != ThreadState::kDone && record->name == name)
			return id;
	}
	return B_NAME_NOT_FOUND;
}

status_t
rename_thread(thread_id thread, const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(sTableLock);
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (record == nullptr || record->state == ThreadState::kDone)
		return B_BAD_THREAD_ID;
	record->name = clipped_name(name);
	return B_OK;
}

status_t
get_thread_name(thread_id thread, char* name, size_t size)
{
	if (name == nullptr || size == 0)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(sTableLock);
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	strncpy(name, record->name.c_str(), size - 1);
	name[size - 1] = '\0';
	return B_OK;
}

int
send_signal(thread_id thread, unsigned int signal)
{
	if (signal >= 64)
		return -1;
	std::lock_guard<std::mutex> guard(sTableLock);
	std::shared_ptr<ThreadRecord> record = find_record(thread);
	if (record == nullptr || record->state == ThreadState::kDone)
		return -1;
	if (signal == 0)
		return 0;
	record->pendingSignals |= (uint64)1 << signal;
	// Wakes a thread that waits in snooze, so it reaches its call point at once.
	record->changed.notify_all();
	return 0;
}

status_t
snooze(bigtime_t microseconds)
{
	BPrivate::check_pending_signals();
	ThreadRecord& record = current_record();
	auto signalled = [&] { return record.pendingSignals != 0; };
	bool interrupted = true;
	{
		std::unique_lock<std::mutex> guard(sTableLock);
		if (BPrivate::is_unbounded_timeout(microseconds)) {
			record.changed.wait(guard, signalled);
		} else {
			auto deadline = std::chrono::steady_clock::now() +
			                std::chrono::microseconds(std::max<bigtime_t>(microseconds, 0));
			interrupted = record.changed.wait_until(guard, deadline, signalled);
		}
	}
	BPrivate::check_pending_signals();
	return interrupted ? B_INTERRUPTED : B_OK;
}

bigtime_t
system_time()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

void
release_unused_memory()
{
	malloc_trim(0);
}

status_t
get_system_info(system_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	// The processors this process may use, which a container or a CPU set may narrow.
	cpu_set_t usable;
	CPU_ZERO(&usable);
	int count = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : 0;
	info->cpu_count = std::max(count, 1);
	return B_OK;
}

namespace BPrivate {

thread_id
spawn_joinable_thread(thread_func func, const char* name, void* data)
{
	return start_thread(func, name, data, ThreadEnding::kJoined);
}

status_t
join_thread(thread_id thread)
{
	pthread_t handle;
	{
		std::lock_guard<std::mutex> guard(sTableLock);
		std::shared_ptr<ThreadRecord> record = find_record(thread);
		if (record == nullptr || !record->joinable)
			return B_BAD_THREAD_ID;
		if (sCurrent.record == record)
			return B_DONT_DO_THAT;
		handle = record->handle;
	}
	if (pthread_join(handle, nullptr) != 0)
		return B_BAD_THREAD_ID;
	std::lock_guard<std::mutex> guard(sTableLock);
	sThreads.erase(thread);
	return B_OK;
}

void
check_pending_signals()
{
	if (sCurrentGone || !sCurrent.heldLocks.empty())
		return;
	ThreadRecord& record = current_record();
	while (true) {
		int sig;
		{
			std::lock_guard<std::mutex> guard(sTableLock);
			if (record.pendingSignals == 0)
				return;
			sig = __builtin_ctzll(record.pendingSignals);
			record.pendingSignals &= ~((uint64)1 << sig);
		}
		_debugPrintf("check_pending_signals(%d) on thread %d\n", sig, (int)record.id);
		run_handler(sig);
	}
}

void
note_lock_acquired(BLocker* locker)
{
	if (sCurrentGone)
		return;
	sCurrent.heldLocks.push_back(locker);
}

void
note_lock_released(BLocker* locker)
{
	if (sCurrentGone)
		return;
	auto& held = sCurrent.heldLocks;
	auto found = std::find(held.rbegin(), held.rend(), locker);
	if (found != held.rend())
		held.erase(std::next(found).base());
}

bool
thread_holds_locks()
{
	return !sCurrentGone && !sCurrent.heldLocks.empty();
}

} // namespace BPrivate
