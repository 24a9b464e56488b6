#include "shell/RefsAdder.h"

#include <atomic>
#include <deque>

#include <Directory.h>
#include <Entry.h>
#include <Looper.h>
#include <Message.h>
#include <Volume.h>

#include "core/HiddenCopy.h"
#include "core/MessageCodes.h"
#include "shell/AppView.h"
#include "shell/EntryLooker.h"

// The window shows how many files are listed this often while a walk runs: often enough
// to see it move, seldom enough that the walk does not wait on the window.
static const bigtime_t kProgressInterval = 250000;
static std::atomic<bigtime_t> sProgressInterval(kProgressInterval);

RefsAdder::RefsAdder(AppView* searched, AppView* target, const BMessenger& window)
    : fSearched(searched), fTarget(target), fWindow(window), fWindowGone(false),
      fProgressShown(system_time())
{
}

RefsAdder::~RefsAdder()
{
}

void
RefsAdder::SetProgressInterval(bigtime_t interval)
{
	sProgressInterval = interval;
}

bool
RefsAdder::AddRefs(BMessage* refs)
{
	// Many files given at once are looked at ahead of the walk, as a folder's entries are;
	// as in _WalkEntry(), only an entry on a virtual volume is passed over unlooked.
	std::deque<entry_ref> entries;
	entry_ref ref;
	for (int32 i = 0; refs->FindRef(kRefsField, i, &ref) == B_OK; i++) {
		if (!_IsOnVirtualVolume(ref.device))
			entries.push_back(ref);
	}
	_TakeLooks(entries);
	return !fWindowGone;
}

void
RefsAdder::_WalkEntry(const entry_ref& ref)
{
	// An entry lies on its folder's volume, unless it is a folder that another volume is
	// mounted on: only a folder needs a look of its own.
	if (!_IsOnVirtualVolume(ref.device))
		_TakeLook(ref, EntryLooker::Look(ref));
}

void
RefsAdder::_TakeLook(const entry_ref& ref, const EntryLook& look)
{
	_ShowProgressWhenDue();
	switch (look.kind) {
		case EntryLook::kAudioFile:
			_AddAudioFile(ref);
			break;
		case EntryLook::kFolder:
			if (!_IsOnVirtualVolume(look.device))
				_WalkFolder(ref, look.device, look.node);
			break;
		case EntryLook::kLink:
			_WalkLink(ref);
			break;
		case EntryLook::kSkipped:
			break;
	}
}

void
RefsAdder::_WalkFolder(const entry_ref& ref, dev_t device, ino_t node)
{
	if (!fFolders.insert(std::make_pair(device, node)).second)
		return;
	BDirectory folder(&ref);
	if (folder.InitCheck() != B_OK)
		return;
	std::deque<entry_ref> entries;
	entry_ref entry;
	while (folder.GetNextRef(&entry) == B_OK) {
		// A tag writer's copy left by a kill is no song.
		if (!HiddenCopy::IsCopyName(entry.name))
			entries.push_back(entry);
	}
	// Its entries lie on the folder's own volume, which is not a virtual one.
	_TakeLooks(entries);
}

void
RefsAdder::_TakeLooks(const std::deque<entry_ref>& entries)
{
	if (entries.size() <= EntryLooker::kChunkSize) {
		for (size_t i = 0; i < entries.size() && !fWindowGone; i++)
			_TakeLook(entries[i], EntryLooker::Look(entries[i]));
		return;
	}
	if (fLooker == NULL)
		fLooker.reset(new EntryLooker);
	EntryLooker::Batch batch(fLooker.get(), entries);
	for (size_t chunk = 0; chunk < batch.CountChunks() && !fWindowGone; chunk++) {
		size_t first;
		size_t end;
		batch.Await(chunk, &first, &end);
		for (size_t i = first; i < end && !fWindowGone; i++)
			_TakeLook(entries[i], batch.LookAt(i));
	}
}

void
RefsAdder::_WalkLink(const entry_ref& ref)
{
	BEntry entry(&ref, true);
	entry_ref target;
	if (entry.InitCheck() == B_OK && entry.GetRef(&target) == B_OK)
		_WalkEntry(target);
}

void
RefsAdder::_AddAudioFile(const entry_ref& ref)
{
	// Dropped itself, a tag writer's copy is no song either.
	if (ref.name == NULL || HiddenCopy::IsCopyName(ref.name))
		return;
	if (!fWindow.LockTarget()) {
		fWindowGone = true;
		return;
	}
	// A batch may rename the file between its listing and now; a name gone by now has been
	// listed under its new name, or will be.
	bool renamed = fTarget->IsBusy() && !BEntry(&ref).Exists();
	if (!renamed && !fSearched->IsListed(ref) && !fTarget->IsListed(ref))
		fTarget->ListEntry(ref);
	_UnlockWindow();
}

bool
RefsAdder::_IsOnVirtualVolume(dev_t device)
{
	auto known = fVirtualVolumes.find(device);
	if (known != fVirtualVolumes.end())
		return known->second;
	bool isVirtual = BVolume(device).IsVirtual();
	fVirtualVolumes.emplace(device, isVirtual);
	return isVirtual;
}

void
RefsAdder::_ShowProgressWhenDue()
{
	bigtime_t now = system_time();
	if (now - fProgressShown < sProgressInterval)
		return;
	fProgressShown = now;
	if (!fWindow.LockTarget()) {
		fWindowGone = true;
		return;
	}
	fTarget->ShowAdding();
	_UnlockWindow();
}

void
RefsAdder::_UnlockWindow()
{
	BLooper* window = NULL;
	fWindow.Target(&window);
	window->Unlock();
}
