/*
 * Turns raw folder changes into B_NODE_MONITOR messages. watch_node() and stop_watching() edit a
 * shared table of folders and their targets on the caller's thread, under fLock. On the watcher's
 * thread, _Handle() gathers a burst, _Coalesce() reduces it to one report per entry, with moves
 * kept apart, and _Deliver() has _Send() look each report's folders up in the table. A target that
 * stopped watching before that lookup gets nothing from it. The same string key names a folder in
 * the table, in the change watcher and in the reports.
 */
#include "NodeMonitor.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include "ChangeWatcher.h"
#include "DirectoryPathCache.h"

namespace {

// A burst is over once it is quiet this long (milliseconds), and is handed on at the
// latest this long after it began (microseconds), so that a long one still shows.
const int kQuietTime = 50;
const bigtime_t kLongestDelay = 250000;

struct Watcher
{
	BMessenger target;
	uint32 flags;
};

// Kept in the table only while it has watchers: Watch() and StopWatching() both drop a folder
// whose list has become empty.
struct Folder
{
	node_ref node;
	std::vector<Watcher> watchers;
};

// One message to send: its opcode, the entry and, for a move, where it came from.
struct Report
{
	int32 opcode;
	std::string key;
	std::string name;
	std::string fromKey;
	std::string fromName;
};

// The process's watches of folders, on one watcher thread that coalesces what it reads.
class NodeMonitorServer
{
public:
	static NodeMonitorServer* Default();

	status_t Watch(const node_ref& node, uint32 flags, const BMessenger& target);
	status_t StopWatching(const BMessenger& target);

private:
	static std::string _Key(const node_ref& node);
	void _Handle();
	void _Coalesce(const std::vector<BPrivate::ChangeWatcher::Change>& changes,
	               std::vector<Report>* reports);
	void _Deliver(const std::vector<Report>& reports, bool lost);
	void _Send(const Report& report);
	static bool _Wants(const Watcher& watcher, int32 opcode);

	// Guards fFolders, which callers' threads edit while the watcher's thread reads it, and
	// fStarted.
	std::mutex fLock;
	std::map<std::string, Folder> fFolders;
	BPrivate::ChangeWatcher fWatcher;
	bool fStarted = false;
};

NodeMonitorServer*
NodeMonitorServer::Default()
{
	// Stopped at the process's exit by the platform's service threads; never deleted, so
	// that no static object's end races the thread.
	static NodeMonitorServer* sServer = new NodeMonitorServer;
	return sServer;
}

std::string
NodeMonitorServer::_Key(const node_ref& node)
{
	// The separator keeps different pairs apart: device 1 with inode 23 gives "1:23", device 12
	// with inode 3 gives "12:3".
	return std::to_string(node.device) + ":" + std::to_string(node.node);
}

status_t
NodeMonitorServer::Watch(const node_ref& node, uint32 flags, const BMessenger& target)
{
	std::lock_guard<std::mutex> guard(fLock);
	std::string key = _Key(node);
	Folder& folder = fFolders[key];
	folder.node = node;
	// A target has at most one watch per folder, so new flags replace the old ones instead of
	// adding to them: B_WATCH_STAT after B_WATCH_DIRECTORY leaves B_WATCH_STAT alone.
	// B_STOP_WATCHING uses the same removal and puts nothing back.
	for (auto watcher = folder.watchers.begin(); watcher != folder.watchers.end(); watcher++) {
		if (watcher->target == target) {
			folder.watchers.erase(watcher);
			break;
		}
	}
	if (flags != B_STOP_WATCHING)
		folder.watchers.push_back(Watcher{target, flags});
	// The lookup above makes an entry even for a folder nobody watched, so a stop without a watch
	// also ends here, with B_OK.
	if (folder.watchers.empty()) {
		fFolders.erase(key);
		fWatcher.Unwatch(key);
		return B_OK;
	}
	// The thread is started on demand by a watch, not by Default(), and started again if it no
	// longer runs.
	if (!fStarted || !fWatcher.IsRunning()) {
		fStarted = fWatcher.Start(
		    "qv-nodemonitor", [this] { fWatcher.Stop(); }, [this] { _Handle(); });
		if (!fStarted)
			return B_NOT_SUPPORTED;
	}
	std::string path;
	status_t status = BPrivate::DirectoryPathCache::Find(node.device, node.node, &path);
	if (status != B_OK)
		return status;
	return fWatcher.Watch(key, path) ? B_OK : B_ERROR;
}

status_t
NodeMonitorServer::StopWatching(const BMessenger& target)
{
	std::lock_guard<std::mutex> guard(fLock);
	for (auto folder = fFolders.begin(); folder != fFolders.end();) {
		std::vector<Watcher>& watchers = folder->second.watchers;
		// erase() returns the next element, so the iterator is advanced by hand only when nothing
		// was erased; the outer loop does the same.
		for (auto watcher = watchers.begin(); watcher != watchers.end();) {
			if (watcher->target == target)
				watcher = watchers.erase(watcher);
			else
				watcher++;
		}
		if (watchers.empty()) {
			fWatcher.Unwatch(folder->first);
			folder = fFolders.erase(folder);
		} else
			folder++;
	}
	return B_OK;
}

// On the watcher's thread: reads until the burst is over, then hands it on.
void
NodeMonitorServer::_Handle()
{
	std::vector<BPrivate::ChangeWatcher::Change> changes;
	bool lost = false;
	bigtime_t start = system_time();
	do {
		// Set anew by each drain, hence gathered into lost: one loss anywhere in the burst counts
		// for all of it.
		bool lostNow;
		fWatcher.DrainChanges(&changes, &lostNow);
		lost = lost || lostNow;
	} while (system_time() - start < kLongestDelay && fWatcher.WaitForMore(kQuietTime));
	std::vector<Report> reports;
	_Coalesce(changes, &reports);
	_Deliver(reports, lost);
}

// The two halves of a move become one; every other entry says once what last happened
// to it: created or removed, else its attributes, else its content changed.
void
NodeMonitorServer::_Coalesce(const std::vector<BPrivate::ChangeWatcher::Change>& changes,
                             std::vector<Report>* reports)
{
	// Within this method, Watcher means the change watcher and hides the struct of that name
	// above.
	typedef BPrivate::ChangeWatcher Watcher;
	// Collected before the main pass because a move's first half can only be judged by knowing
	// whether its second half follows. The pointers stay valid since changes is not modified here.
	std::map<uint32_t, const Watcher::Change*> movedFrom;
	std::set<uint32_t> movedTo;
	for (const Watcher::Change& change : changes) {
		if (change.kind == Watcher::kMovedFrom)
			movedFrom[change.cookie] = &change;
		else if (change.kind == Watcher::kMovedTo)
			movedTo.insert(change.cookie);
	}
	// Maps folder key and name to an index in reports; an index survives the vector's growth, a
	// pointer would not.
	std::map<std::pair<std::string, std::string>, size_t> entries;
	auto report = [&](int32 opcode, const Watcher::Change& change) {
		auto key = std::make_pair(change.key, change.name);
		auto found = entries.find(key);
		if (found == entries.end()) {
			entries[key] = reports->size();
			reports->push_back(Report{opcode, change.key, change.name, "", ""});
			return;
		}
		// The entry keeps its first place in the list and only its opcode changes. Created then
		// content changed stays B_ENTRY_CREATED; created then removed becomes B_ENTRY_REMOVED;
		// content changed, then attributes, then content again ends as B_ATTR_CHANGED.
		int32& known = (*reports)[found->second].opcode;
		if (opcode == B_ENTRY_CREATED || opcode == B_ENTRY_REMOVED ||
		    (opcode == B_ATTR_CHANGED && known == B_STAT_CHANGED))
			known = opcode;
	};
	for (const Watcher::Change& change : changes) {
		switch (change.kind) {
			case Watcher::kCreated:
				report(B_ENTRY_CREATED, change);
				break;
			case Watcher::kRemoved:
				report(B_ENTRY_REMOVED, change);
				break;
			case Watcher::kMovedFrom:
				// Else it is reported with its other half.
				if (movedTo.count(change.cookie) == 0)
					report(B_ENTRY_REMOVED, change);
				break;
			case Watcher::kMovedTo: {
				auto from = movedFrom.find(change.cookie);
				// No first half in this burst, so to the watched folder the entry is simply new.
				if (from == movedFrom.end()) {
					report(B_ENTRY_CREATED, change);
					break;
				}
				// Moves bypass the entries map, so a later change to the new name is a report of
				// its own and cannot overwrite the move.
				reports->push_back(Report{B_ENTRY_MOVED, change.key, change.name, from->second->key,
				                          from->second->name});
				break;
			}
			case Watcher::kContentChanged:
				report(B_STAT_CHANGED, change);
				break;
			case Watcher::kStatChanged:
				report(B_ATTR_CHANGED, change);
				break;
			case Watcher::kFolderGone:
				// Its files' own events told what happened to them.
				break;
		}
	}
}

void
NodeMonitorServer::_Deliver(const std::vector<Report>& reports, bool lost)
{
	for (const Report& report : reports)
		_Send(report);
	if (!lost)
		return;
	// Events were lost: any entry of any folder may have changed.
	std::vector<std::string> keys;
	{
		// Only the keys are copied under the lock. _Send() takes the same non-recursive mutex, so
		// calling it from inside this block would deadlock.
		std::lock_guard<std::mutex> guard(fLock);
		for (const auto& folder : fFolders)
			keys.push_back(folder.first);
	}
	for (const std::string& key : keys)
		_Send(Report{B_STAT_CHANGED, key, "", "", ""});
}

bool
NodeMonitorServer::_Wants(const Watcher& watcher, int32 opcode)
{
	switch (opcode) {
		case B_STAT_CHANGED:
			return (watcher.flags & B_WATCH_STAT) != 0;
		case B_ATTR_CHANGED:
			// B_WATCH_STAT is enough here because _Coalesce() lets an attribute change replace a
			// content change of the same entry; a watcher of content alone would otherwise miss
			// it.
			return (watcher.flags & (B_WATCH_ATTR | B_WATCH_STAT)) != 0;
		default:
			return (watcher.flags & B_WATCH_DIRECTORY) != 0;
	}
}

void
NodeMonitorServer::_Send(const Report& report)
{
	BMessage message(B_NODE_MONITOR);
	std::vector<BMessenger> targets;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto folder = fFolders.find(report.key);
		// Only a move has a fromKey. Either folder may have been unwatched since the burst was
		// read; the message is still sent if one of the two remains, with -1 for the other.
		auto from = report.fromKey.empty() ? fFolders.end() : fFolders.find(report.fromKey);
		if (folder == fFolders.end() && from == fFolders.end())
			return;
		const Folder& where = folder != fFolders.end() ? folder->second : from->second;
		int32 opcode = report.opcode;
		message.AddInt32("opcode", opcode);
		message.AddInt32("device", int32(where.node.device));
		// Watchers of both ends of a move are asked, so a target may be gathered twice.
		for (auto found : {folder, from}) {
			if (found == fFolders.end())
				continue;
			for (const Watcher& watcher : found->second.watchers) {
				if (_Wants(watcher, opcode))
					targets.push_back(watcher.target);
			}
		}
		if (opcode == B_ENTRY_MOVED) {
			message.AddInt64("from directory",
			                 from != fFolders.end() ? int64(from->second.node.node) : -1);
			message.AddInt64("to directory",
			                 folder != fFolders.end() ? int64(folder->second.node.node) : -1);
			message.AddString("from name", report.fromName.c_str());
		}
		message.AddInt64("directory", int64(where.node.node));
		message.AddString("name", report.name.c_str());
	}
	// Sent after the lock is released, so that a slow delivery does not hold up watch_node(). Each
	// target gets one message: for a rename within one folder both lookups find that folder, and
	// its watchers are listed twice.
	for (size_t i = 0; i < targets.size(); i++) {
		bool sent = false;
		for (size_t j = 0; j < i; j++)
			sent = sent || targets[j] == targets[i];
		if (!sent)
			targets[i].SendMessage(&message);
	}
}

} // namespace

node_ref::node_ref() : device(-1), node(-1)
{
}

node_ref::node_ref(dev_t device, ino_t node) : device(device), node(node)
{
}

bool
node_ref::operator==(const node_ref& ref) const
{
	return device == ref.device && node == ref.node;
}

bool
node_ref::operator!=(const node_ref& ref) const
{
	return !(*this == ref);
}

bool
node_ref::operator<(const node_ref& ref) const
{
	// Orders by device first and inode second, which agrees with operator== and so suits sorted
	// containers.
	return device != ref.device ? device < ref.device : node < ref.node;
}

status_t
watch_node(const node_ref* node, uint32 flags, const BMessenger& target)
{
	// Checked before Default(), so a bad call does not create the server.
	if (node == NULL || !target.IsValid())
		return B_BAD_VALUE;
	return NodeMonitorServer::Default()->Watch(*node, flags, target);
}

status_t
stop_watching(const BMessenger& target)
{
	// A target without watches is no error: nothing is removed and B_OK is returned.
	return NodeMonitorServer::Default()->StopWatching(target);
}
