#ifndef _CHANGE_WATCHER_H
#define _CHANGE_WATCHER_H

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <OS.h>

namespace BPrivate {

// Watches folders for changes with inotify on a thread of its own, so that asking whether
// anything changed costs no system call: the thread only raises a flag, and the owner reads
// the events when it sees the flag. A change is seen as soon as that thread has run.
// Started with a handler instead, the thread itself hands the events on: it calls the
// handler whenever events wait, and the handler reads them with DrainChanges().
class ChangeWatcher
{
public:
	// What happened to one entry of a watched folder.
	enum change_kind
	{
		kCreated,
		kRemoved,
		kMovedFrom,
		kMovedTo,
		kContentChanged,
		kStatChanged,
		kFolderGone
	};
	struct Change
	{
		std::string key;
		std::string name;
		change_kind kind;
		// The same for the two halves of one move.
		uint32_t cookie;
	};

	ChangeWatcher() = default;
	~ChangeWatcher();

	ChangeWatcher(const ChangeWatcher&) = delete;
	ChangeWatcher& operator=(const ChangeWatcher&) = delete;

	// False where inotify is not at hand. stopAtExit is how the owner stops it at the
	// process's exit, so that the owner's own use cannot race it.
	bool Start(std::function<void()> stopAtExit);
	// The thread, named threadName, calls handler whenever events wait.
	bool Start(const char* threadName, std::function<void()> stopAtExit,
	           std::function<void()> handler);
	void Stop();
	bool IsRunning() const;

	// Set before the folder is read, so that no change after the read goes unseen. False
	// when the folder cannot be watched for another reason than being gone.
	bool Watch(const std::string& key, const std::string& folder);
	void Unwatch(const std::string& key);

	// Whether events wait: one load of a flag.
	bool Pending() const;
	// The keys of the folders that changed; all is set when every folder must be read
	// again (events were lost, or a folder without a key changed).
	void Drain(std::vector<std::string>* changed, bool* all);

	// For the handler: what changed, entry by entry; lost is set when events were lost.
	void DrainChanges(std::vector<Change>* changes, bool* lost);
	// For the handler: waits until more events arrive, at most timeout milliseconds; false
	// when none did or the watcher stops.
	bool WaitForMore(int timeout);

private:
	static int32 _Run(void* watcher);
	void _Serve();
	bool _StartThread(const char* threadName, std::function<void()> stopAtExit);
	std::string _KeyOf(int watch);

	int fNotify = -1;
	int fWake = -1;
	// The process's count of forks when started: a forked child has no such thread.
	int fForks = -1;
	thread_id fThread = -1;
	bool fThreadRunning = false;
	std::function<void()> fHandler;
	// The watches, also read by the handler's thread.
	std::mutex fWatchesLock;
	std::map<int, std::string> fWatches;

	std::mutex fLock;
	std::condition_variable fDrained;
	std::atomic<bool> fPending{false};
	bool fStopping = false;
};

} // namespace BPrivate

#endif // _CHANGE_WATCHER_H
