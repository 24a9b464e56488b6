#ifndef ENTRY_LOOKER_H
#define ENTRY_LOOKER_H

#include <sys/types.h>

#include <Entry.h>
#include <OS.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// What the walk needs to know of one entry, learnt without the window's lock.
struct EntryLook
{
	enum Kind
	{
		kSkipped,
		kAudioFile,
		kFolder,
		kLink
	};

	Kind kind = kSkipped;
	// A folder's own device and node.
	dev_t device = 0;
	ino_t node = 0;
};

// Looks at a folder's entries ahead of the walk on a few threads of its own, while the walk
// takes the looks in the folder's order. The threads end with the looker.
class EntryLooker
{
public:
	// The entries of one folder, looked at a chunk at a time.
	class Batch
	{
	public:
		Batch(EntryLooker* looker, const std::deque<entry_ref>& entries);
		// Waits for the chunks that the looker's threads are looking at.
		~Batch();

		Batch(const Batch&) = delete;
		Batch& operator=(const Batch&) = delete;

		size_t CountChunks() const;
		// The entries of chunk, once every one has been looked at: by a thread of the
		// looker, or here when none has begun it.
		void Await(size_t chunk, size_t* first, size_t* end);
		const EntryLook& LookAt(size_t index) const;

	private:
		friend class EntryLooker;

		void _Look(size_t chunk);

		EntryLooker* fLooker;
		const std::deque<entry_ref>& fEntries;
		std::vector<EntryLook> fLooks;
		// Guarded by the looker's lock.
		std::vector<bool> fDone;
		size_t fNext;
		int32 fInFlight;
	};

	EntryLooker();
	~EntryLooker();

	EntryLooker(const EntryLooker&) = delete;
	EntryLooker& operator=(const EntryLooker&) = delete;

	// A folder with no more entries than this is looked at by the walk alone.
	static const size_t kChunkSize = 8;

	static EntryLook Look(const entry_ref& ref);

private:
	static int32 _ThreadFunc(void* data);
	void _Serve();
	// The latest batch with a chunk that nobody has begun: the walk waits on the folder it
	// entered last.
	Batch* _BatchWithWork() const;

	std::mutex fLock;
	std::condition_variable fWork;
	std::condition_variable fDone;
	std::vector<Batch*> fBatches;
	bool fQuitting;
	std::vector<thread_id> fThreads;
};

#endif // ENTRY_LOOKER_H
