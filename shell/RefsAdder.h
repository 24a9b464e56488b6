#ifndef REFS_ADDER_H
#define REFS_ADDER_H

#include <sys/types.h>

#include <Messenger.h>
#include <OS.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>

class AppView;
class EntryLooker;
struct EntryLook;
class BMessage;
struct entry_ref;

// The adding thread's walk: lists every audio file that a reference message names, once,
// walking folders recursively and following links. The views are touched only while their
// window is locked through the messenger, so a walk whose window has closed stops cleanly.
class RefsAdder
{
public:
	// New entries go to the list of target; a duplicate is looked for in the lists of both.
	RefsAdder(AppView* searched, AppView* target, const BMessenger& window);
	~RefsAdder();

	// Walks every reference of refs; false when the window went away during the walk.
	bool AddRefs(BMessage* refs);

	// How often a walk shows its progress in the window; tests shorten it.
	static void SetProgressInterval(bigtime_t interval);

private:
	void _WalkEntry(const entry_ref& ref);
	void _TakeLook(const entry_ref& ref, const EntryLook& look);
	// Takes the looks of entries in their order, looked at ahead when there are many.
	void _TakeLooks(const std::deque<entry_ref>& entries);
	void _WalkFolder(const entry_ref& ref, dev_t device, ino_t node);
	void _WalkLink(const entry_ref& ref);
	void _AddAudioFile(const entry_ref& ref);
	bool _IsOnVirtualVolume(dev_t device);
	void _ShowProgressWhenDue();
	void _UnlockWindow();

	AppView* fSearched;
	AppView* fTarget;
	BMessenger fWindow;
	bool fWindowGone;
	// The folders walked, so that a link back into the tree does not walk it again.
	std::set<std::pair<dev_t, ino_t>> fFolders;
	// Whether each volume met so far is one of the kernel's own.
	std::map<dev_t, bool> fVirtualVolumes;
	bigtime_t fProgressShown;
	// Made for the first folder large enough to share out.
	std::unique_ptr<EntryLooker> fLooker;
};

#endif // REFS_ADDER_H
