/*
 * Turns inotify events on folders into either a flag for the owner or calls to a handler. Start()
 * opens the inotify descriptor and a wake eventfd and starts the thread, Watch() ties watch
 * numbers to the caller's keys, and the drains translate events back into those keys. Without a
 * handler, _Serve() raises fPending and sleeps until Drain() clears it; with one, the handler
 * reads through DrainChanges() on the watcher's thread. fLock guards that handshake and
 * fWatchesLock the key map. A count of forks tells a child process that the thread is not its own.
 */
#include "ChangeWatcher.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include <Debug.h>

#include "ServiceThreads.h"

namespace BPrivate {

namespace {

// Whatever may change what a folder holds or what its files say.
const uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                               IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// Counted in the child after each fork, so that no look-up needs getpid().
std::atomic<int> sForks(0);
std::once_flag sForkHandler;

void
count_fork()
{
	sForks.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// Stop() joins the thread, which works on this object's members, before they go.
ChangeWatcher::~ChangeWatcher()
{
	Stop();
}

bool
ChangeWatcher::Start(std::function<void()> stopAtExit)
{
	Stop();
	fHandler = nullptr;
	return _StartThread("qv-typewatch", std::move(stopAtExit));
}

bool
ChangeWatcher::Start(const char* threadName, std::function<void()> stopAtExit,
                     std::function<void()> handler)
{
	Stop();
	// Set between Stop(), which joins an old thread, and the start of the new one, because
	// _Serve() reads it without a lock.
	fHandler = std::move(handler);
	return _StartThread(threadName, std::move(stopAtExit));
}

bool
ChangeWatcher::_StartThread(const char* threadName, std::function<void()> stopAtExit)
{
	fNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	fWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	// Fork handlers cannot be taken back, so one registration serves every watcher in the process.
	std::call_once(sForkHandler, [] { pthread_atfork(nullptr, nullptr, &count_fork); });
	// Taken before the thread starts, so that Stop() after a failure below sees the current count
	// and closes the descriptors.
	fForks = sForks.load(std::memory_order_relaxed);
	fStopping = false;
	fPending.store(false);
	if (fNotify >= 0 && fWake >= 0)
		fThread = start_service_thread(threadName, &_Run, this, this, std::move(stopAtExit));
	if (fNotify < 0 || fWake < 0 || fThread < 0) {
		_debugPrintf("ChangeWatcher: no inotify (%s)\n", strerror(errno));
		Stop();
		return false;
	}
	fThreadRunning = true;
	return true;
}

void
ChangeWatcher::Stop()
{
	// A forked child has none of its parent's threads and keeps its descriptors only
	// until its exec.
	if (fForks != sForks.load(std::memory_order_relaxed)) {
		// A watcher never started also comes here: its fForks is -1, while the count starts at 0.
		fThreadRunning = false;
		fNotify = fWake = -1;
		std::lock_guard<std::mutex> guard(fWatchesLock);
		fWatches.clear();
		return;
	}
	if (fThreadRunning) {
		remove_service_thread(this);
		{
			// The thread may be in poll() or waiting on fDrained. Setting fStopping under fLock
			// keeps the notification from falling between its test and its sleep; the eventfd ends
			// the poll.
			std::lock_guard<std::mutex> guard(fLock);
			fStopping = true;
		}
		fDrained.notify_all();
		uint64_t one = 1;
		if (write(fWake, &one, sizeof(one)) < 0)
			_debugPrintf("ChangeWatcher: cannot wake the thread (%s)\n", strerror(errno));
		// The join comes before the closes, so the thread never polls a closed descriptor, or one
		// whose number has been reused.
		join_thread(fThread);
		fThread = -1;
		fThreadRunning = false;
	}
	if (fNotify >= 0)
		close(fNotify);
	if (fWake >= 0)
		close(fWake);
	fNotify = fWake = -1;
	{
		std::lock_guard<std::mutex> guard(fWatchesLock);
		fWatches.clear();
	}
	fPending.store(false);
}

bool
ChangeWatcher::IsRunning() const
{
	return fThreadRunning && fForks == sForks.load(std::memory_order_relaxed);
}

bool
ChangeWatcher::Watch(const std::string& key, const std::string& folder)
{
	// A forked child shares the parent's inotify instance, so adding a watch there would change
	// the parent's watches.
	if (!IsRunning())
		return false;
	int watch = inotify_add_watch(fNotify, folder.c_str(), kFolderEvents | IN_ONLYDIR);
	if (watch >= 0) {
		std::lock_guard<std::mutex> guard(fWatchesLock);
		// inotify gives the same number for a folder already watched, so a later key replaces the
		// earlier one.
		fWatches[watch] = key;
		return true;
	}
	// A folder that is gone needs no watch: its parent's events tell of a new one.
	if (errno == ENOENT || errno == ENOTDIR)
		return true;
	_debugPrintf("ChangeWatcher: cannot watch %s (%s)\n", folder.c_str(), strerror(errno));
	return false;
}

void
ChangeWatcher::Unwatch(const std::string& key)
{
	if (!IsRunning())
		return;
	std::lock_guard<std::mutex> guard(fWatchesLock);
	// Several folders may share a key, so the search goes on after a match.
	for (auto watch = fWatches.begin(); watch != fWatches.end();) {
		if (watch->second == key) {
			inotify_rm_watch(fNotify, watch->first);
			watch = fWatches.erase(watch);
		} else
			watch++;
	}
}

std::string
ChangeWatcher::_KeyOf(int watch)
{
	std::lock_guard<std::mutex> guard(fWatchesLock);
	auto found = fWatches.find(watch);
	return found != fWatches.end() ? found->second : std::string();
}

bool
ChangeWatcher::Pending() const
{
	return fPending.load(std::memory_order_acquire);
}

void
ChangeWatcher::Drain(std::vector<std::string>* changed, bool* all)
{
	alignas(struct inotify_event) char buffer[4096];
	std::set<std::string> keys;
	*all = false;
	while (!*all) {
		ssize_t length = read(fNotify, buffer, sizeof(buffer));
		if (length < 0 && errno == EINTR)
			continue;
		if (length < 0 && errno == EAGAIN)
			break;
		*all = length <= 0;
		for (ssize_t offset = 0; offset < length && !*all;) {
			const struct inotify_event* event =
			    reinterpret_cast<const struct inotify_event*>(buffer + offset);
			// Events vary in length: a 16-byte header and a name field of 16 bytes move the offset
			// by 32. read() returns only whole events.
			offset += (ssize_t)(sizeof(struct inotify_event) + event->len);
			std::string key = _KeyOf(event->wd);
			*all = (event->mask & IN_Q_OVERFLOW) != 0 || key.empty();
			// Temporary files of a write in progress change nothing yet.
			if (!*all && (event->len == 0 || event->name[0] != '.'))
				keys.insert(key);
		}
	}
	changed->assign(keys.begin(), keys.end());
	{
		// Cleared under fLock, or the wake-up could slip in between the thread's test and its
		// sleep. Events that came after the last read keep the descriptor readable, so the thread
		// raises the flag again.
		std::lock_guard<std::mutex> guard(fLock);
		fPending.store(false, std::memory_order_release);
	}
	fDrained.notify_all();
}

namespace {

ChangeWatcher::change_kind
kind_of(uint32_t mask)
{
	if ((mask & IN_CREATE) != 0)
		return ChangeWatcher::kCreated;
	if ((mask & IN_DELETE) != 0)
		return ChangeWatcher::kRemoved;
	if ((mask & IN_MOVED_FROM) != 0)
		return ChangeWatcher::kMovedFrom;
	if ((mask & IN_MOVED_TO) != 0)
		return ChangeWatcher::kMovedTo;
	if ((mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0)
		return ChangeWatcher::kFolderGone;
	if ((mask & IN_ATTRIB) != 0)
		return ChangeWatcher::kStatChanged;
	return ChangeWatcher::kContentChanged;
}

} // namespace

void
ChangeWatcher::DrainChanges(std::vector<Change>* changes, bool* lost)
{
	alignas(struct inotify_event) char buffer[4096];
	*lost = false;
	while (true) {
		ssize_t length = read(fNotify, buffer, sizeof(buffer));
		if (length < 0 && errno == EINTR)
			continue;
		// EAGAIN means the queue is empty, the normal end; other errors count as lost events.
		if (length <= 0) {
			*lost = *lost || (length < 0 && errno != EAGAIN);
			return;
		}
		for (ssize_t offset = 0; offset < length;) {
			const struct inotify_event* event =
			    reinterpret_cast<const struct inotify_event*>(buffer + offset);
			offset += (ssize_t)(sizeof(struct inotify_event) + event->len);
			if ((event->mask & IN_Q_OVERFLOW) != 0)
				*lost = true;
			// A watch taken away says so once more; its folder's key is gone.
			std::string key = _KeyOf(event->wd);
			if (key.empty() || (event->mask & IN_IGNORED) != 0)
				continue;
			changes->push_back(Change{key, event->len > 0 ? event->name : "", kind_of(event->mask),
			                          event->cookie});
		}
	}
}

bool
ChangeWatcher::WaitForMore(int timeout)
{
	struct pollfd fds[2] = {{fNotify, POLLIN, 0}, {fWake, POLLIN, 0}};
	int ready;
	while ((ready = poll(fds, 2, timeout)) < 0 && errno == EINTR)
		;
	// The eventfd is never read, so once Stop() writes to it, this stays false and _Serve()
	// returns at its next poll.
	return ready > 0 && (fds[1].revents & POLLIN) == 0 && (fds[0].revents & POLLIN) != 0;
}

int32
ChangeWatcher::_Run(void* watcher)
{
	static_cast<ChangeWatcher*>(watcher)->_Serve();
	return 0;
}

// Raises the flag when events arrive, then waits until the owner has read them, so that
// it never spins on events nobody has read yet.
void
ChangeWatcher::_Serve()
{
	struct pollfd fds[2] = {{fNotify, POLLIN, 0}, {fWake, POLLIN, 0}};
	while (true) {
		int ready = poll(fds, 2, -1);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready < 0 || (fds[1].revents & POLLIN) != 0)
			return;
		if (fHandler) {
			// Called without fLock held. Events the handler leaves unread make the next poll
			// return at once and call it again.
			fHandler();
			continue;
		}
		std::unique_lock<std::mutex> lock(fLock);
		if (fStopping)
			return;
		fPending.store(true, std::memory_order_release);
		fDrained.wait(lock, [this] { return fStopping || !fPending.load(); });
		if (fStopping)
			return;
	}
}

} // namespace BPrivate
