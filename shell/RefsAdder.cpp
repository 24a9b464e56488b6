#include "shell/RefsAdder.h"

#include <string.h>
#include <sys/stat.h>

#include <atomic>

#include <Directory.h>
#include <Entry.h>
#include <ListView.h>
#include <Looper.h>
#include <Message.h>
#include <Node.h>
#include <NodeInfo.h>
#include <StorageDefs.h>
#include <Volume.h>

#include "core/MessageCodes.h"
#include "shell/AppView.h"
#include "shell/EntryRefItem.h"
#include "shell/ListedRefs.h"

static const char* const kAudioTypePrefix = "audio";
// The window shows how many files are listed this often while a walk runs: often enough
// to see it move, seldom enough that the walk does not wait on the window.
static const bigtime_t kProgressInterval = 250000;
static std::atomic<bigtime_t> sProgressInterval(kProgressInterval);

RefsAdder::RefsAdder(AppView* searched, AppView* target, const BMessenger& window)
    : fSearched(searched), fTarget(target), fWindow(window), fWindowGone(false),
      fProgressShown(system_time())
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
	entry_ref ref;
	for (int32 i = 0; !fWindowGone && refs->FindRef(kRefsField, i, &ref) == B_OK; i++)
		_WalkEntry(ref);
	return !fWindowGone;
}

void
RefsAdder::_WalkEntry(const entry_ref& ref)
{
	BNode node(&ref);
	// An entry lies on its folder's volume, unless it is a folder that another volume is
	// mounted on: only a folder needs a look of its own.
	if (node.InitCheck() != B_OK || _IsOnVirtualVolume(ref.device))
		return;
	_ShowProgressWhenDue();

	if (node.IsFile()) {
		char type[B_MIME_TYPE_LENGTH];
		BNodeInfo info(&node);
		if (info.GetType(type) == B_OK &&
		    strncmp(type, kAudioTypePrefix, strlen(kAudioTypePrefix)) == 0)
			_AddAudioFile(ref);
	} else if (node.IsDirectory()) {
		struct stat st;
		if (node.GetStat(&st) == B_OK && !_IsOnVirtualVolume(st.st_dev))
			_WalkFolder(ref, st.st_dev, st.st_ino);
	} else if (node.IsSymLink()) {
		_WalkLink(ref);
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
	BMessage contents(B_REFS_RECEIVED);
	entry_ref entry;
	while (folder.GetNextRef(&entry) == B_OK)
		contents.AddRef(kRefsField, &entry);
	AddRefs(&contents);
}

void
RefsAdder::_WalkLink(const entry_ref& ref)
{
	BEntry entry(&ref, true);
	entry_ref target;
	if (entry.InitCheck() != B_OK || entry.GetRef(&target) != B_OK)
		return;
	BMessage resolved(B_REFS_RECEIVED);
	resolved.AddRef(kRefsField, &target);
	AddRefs(&resolved);
}

void
RefsAdder::_AddAudioFile(const entry_ref& ref)
{
	if (!fWindow.LockTarget()) {
		fWindowGone = true;
		return;
	}
	// The new entry goes to the target's list, whose index alone holds it, as only that
	// list owns it.
	ListedRefs* listed = fTarget->fListedRefs;
	// A batch may rename the file between its listing and now; a name gone by now has been
	// listed under its new name, or will be.
	bool renamed = fTarget->IsBusy() && !BEntry(&ref).Exists();
	if (!renamed && !fSearched->fListedRefs->Contains(ref) && !listed->Contains(ref)) {
		entry_ref copy(ref);
		EntryRefItem* item = new EntryRefItem(&copy, 0, true);
		if (fTarget->fListView->AddItem(item))
			listed->Add(item->EntryRef());
		else
			delete item;
	}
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
	fTarget->_ShowAdding();
	_UnlockWindow();
}

void
RefsAdder::_UnlockWindow()
{
	BLooper* window = NULL;
	fWindow.Target(&window);
	window->Unlock();
}
