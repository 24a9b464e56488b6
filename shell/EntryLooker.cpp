/*
 * Finds out what kind of thing each entry is on background threads, while the caller takes the
 * results in order. A batch registers with the looker; its chunks are claimed by advancing fNext
 * under fLock, looked at without the lock, and reported through fDone. The caller awaits chunks
 * from 0 upwards and then reads their looks. A batch must be gone before its looker, and the
 * entries must outlive the batch unchanged.
 */
#include "shell/EntryLooker.h"

#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include <Node.h>
#include <NodeInfo.h>
#include <StorageDefs.h>

#include "core/MessageCodes.h"

static const char* const kAudioTypePrefix = "audio";
// Enough to keep the walk fed while it adds; few enough to leave the machine to the user.
static const int32 kLookerThreads = 3;

// The chunk count is rounded up: 20 entries in chunks of 8 give (20 + 7) / 8 = 3, the last holding
// 4.
EntryLooker::Batch::Batch(EntryLooker* looker, const std::deque<entry_ref>& entries)
    : fLooker(looker), fEntries(entries), fLooks(entries.size()),
      fDone((entries.size() + kChunkSize - 1) / kChunkSize, false), fNext(0), fInFlight(0)
{
	{
		std::lock_guard<std::mutex> guard(fLooker->fLock);
		// Registering comes last, since a thread may start on the batch as soon as the lock is
		// released.
		fLooker->fBatches.push_back(this);
	}
	fLooker->fWork.notify_all();
}

EntryLooker::Batch::~Batch()
{
	std::unique_lock<std::mutex> guard(fLooker->fLock);
	std::vector<Batch*>& batches = fLooker->fBatches;
	// Leaving the list first keeps threads from claiming more chunks. The wait then covers those
	// already claimed, whose threads still write into this batch.
	batches.erase(std::remove(batches.begin(), batches.end(), this), batches.end());
	fLooker->fDone.wait(guard, [this] { return fInFlight == 0; });
}

size_t
EntryLooker::Batch::CountChunks() const
{
	return fDone.size();
}

void
EntryLooker::Batch::Await(size_t chunk, size_t* first, size_t* end)
{
	*first = chunk * kChunkSize;
	*end = std::min(*first + kChunkSize, fEntries.size());
	std::unique_lock<std::mutex> guard(fLooker->fLock);
	// Chunks are begun in order and awaited in order: one not begun is the next.
	if (fNext == chunk) {
		// Claimed under the lock so that no thread takes it as well. fDone is not set for a chunk
		// looked at here, so a chunk may be awaited only once.
		fNext++;
		guard.unlock();
		_Look(chunk);
		return;
	}
	fLooker->fDone.wait(guard, [&] { return fDone[chunk]; });
}

const EntryLook&
EntryLooker::Batch::LookAt(size_t index) const
{
	// Takes no lock, so it may be read only after Await() has returned for the index's chunk.
	return fLooks[index];
}

void
EntryLooker::Batch::_Look(size_t chunk)
{
	size_t end = std::min((chunk + 1) * kChunkSize, fEntries.size());
	for (size_t i = chunk * kChunkSize; i < end; i++)
		fLooks[i] = EntryLooker::Look(fEntries[i]);
}

EntryLooker::EntryLooker() : fQuitting(false)
{
	for (int32 i = 0; i < kLookerThreads; i++) {
		thread_id thread =
		    spawn_thread(_ThreadFunc, kEntryLookerThreadName, B_NORMAL_PRIORITY, this);
		// Fewer threads, or none, only cost speed: Await() looks at unclaimed chunks itself.
		if (thread < 0)
			break;
		if (resume_thread(thread) == B_OK)
			fThreads.push_back(thread);
	}
}

EntryLooker::~EntryLooker()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Set under the lock, so that a thread about to wait can't miss the wake-up.
		fQuitting = true;
	}
	fWork.notify_all();
	for (thread_id thread : fThreads)
		wait_for_thread(thread, NULL);
}

EntryLook
EntryLooker::Look(const entry_ref& ref)
{
	EntryLook look;
	// A BNode does not follow a symbolic link, so a link is reported as one and left to the caller
	// to resolve.
	BNode node(&ref);
	if (node.InitCheck() != B_OK)
		return look;
	if (node.IsFile()) {
		char type[B_MIME_TYPE_LENGTH];
		BNodeInfo info(&node);
		if (info.GetType(type) == B_OK &&
		    strncmp(type, kAudioTypePrefix, strlen(kAudioTypePrefix)) == 0)
			look.kind = EntryLook::kAudioFile;
	} else if (node.IsDirectory()) {
		struct stat st;
		if (node.GetStat(&st) == B_OK) {
			look.kind = EntryLook::kFolder;
			look.device = st.st_dev;
			look.node = st.st_ino;
		}
	} else if (node.IsSymLink()) {
		look.kind = EntryLook::kLink;
	}
	return look;
}

int32
EntryLooker::_ThreadFunc(void* data)
{
	static_cast<EntryLooker*>(data)->_Serve();
	return 0;
}

void
EntryLooker::_Serve()
{
	std::unique_lock<std::mutex> guard(fLock);
	while (true) {
		Batch* batch = NULL;
		fWork.wait(guard, [&] { return fQuitting || (batch = _BatchWithWork()) != NULL; });
		if (fQuitting)
			return;
		size_t chunk = batch->fNext++;
		// Raised in the same locked step as the claim, so the batch's destructor can't miss this
		// chunk.
		batch->fInFlight++;
		guard.unlock();
		batch->_Look(chunk);
		guard.lock();
		batch->fDone[chunk] = true;
		batch->fInFlight--;
		fDone.notify_all();
	}
}

EntryLooker::Batch*
EntryLooker::_BatchWithWork() const
{
	for (auto batch = fBatches.rbegin(); batch != fBatches.rend(); ++batch) {
		if ((*batch)->fNext < (*batch)->fDone.size())
			return *batch;
	}
	return NULL;
}
