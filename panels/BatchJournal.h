#ifndef BATCH_JOURNAL_H
#define BATCH_JOURNAL_H

#include <String.h>

#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "panels/HelperThreads.h"
#include "panels/JournalFormat.h"

class BFile;
struct entry_ref;

// The journal of one batch as it is written, in the journals' folder, so that the batch can
// be taken back later, also after a crash. A worker declares, file by file, what it is
// about to change; Flush() puts the declarations of a whole group on the disk before any
// file of the group is changed, and RecordAfter() then notes what each file holds once
// changed.
class BatchJournal
{
public:
	// How many files a group holds at most: one sync of the journal per group. While one
	// group is changed the next is journalled, so twice as many files are open at once;
	// that stays within the descriptor table a process commonly has, since growing it
	// while other threads run waits out a kernel grace period (milliseconds each time).
	static constexpr int32 kGroupSize = 100;

	// Only the benchmarks turn journalling off, to measure what it costs.
	static void SetEnabled(bool enabled);
	static bool IsEnabled();

	BatchJournal();
	~BatchJournal();

	// Begin() makes a new journal in the journals' folder for a batch of fileCount files, or
	// fails with a message for the user; End() drops the oldest beyond the folder's limits.
	// A journal that is never ended stays as a batch that did not finish.
	status_t Begin(const char* batchName, uint32 fileCount, BString* error);
	// Starts the record of a file about to change and gives its number in the batch, or -1.
	// The file stays the caller's and open until the record's RecordAfter(): the journal
	// reads through it what the file holds before and after the change.
	int32 AddFile(const entry_ref& ref, BFile* file);
	// The same for a file whose name alone is about to change, known by device, inode and
	// size.
	int32 AddFile(const entry_ref& ref, dev_t device, ino_t node, off_t size);
	void AddAttribute(int32 number, const char* name);
	void AddTag(int32 number);
	void AddRename(int32 number, const char* newLeaf);
	// Reads what the file of that number holds before, for the attributes and the tag
	// added; on any thread, one at a time for each record. WritePending() reads what was
	// not read yet.
	void ReadBefore(int32 number);
	// What the worker read of the file of that number just before, taken instead of
	// reading it again: its attributes' names, listed whole, and its size and last 128
	// bytes (lastBytes NULL for a shorter file), as JournalValues::ReadTag() finds them.
	void TakeListing(int32 number, const std::set<std::string>& attributes);
	void TakeEnd(int32 number, off_t size, const char* lastBytes);
	void AddField(int32 number, const char* name);
	// The number the next file added gets.
	int32 NextNumber() const;
	// Writes the records added since the last write; Sync() puts them on the disk. No file
	// of theirs may change before both are done. Flush() does both.
	status_t WritePending();
	status_t Sync();
	status_t Flush();
	// The size the file of that number had when it was added, or -1.
	off_t SizeBefore(int32 number) const;
	// The attributes the file of that number held when its changes were declared, or NULL
	// where they were not listed whole.
	const std::set<std::string>* Listing(int32 number) const;
	// Notes that the worker wrote these bytes, whole, to the attribute of the file of that
	// number, and the write succeeded: RecordAfter() takes them instead of reading them.
	void NoteWritten(int32 number, const char* name, const std::string& data);
	// The same for the file's ID3v1 tag: its size and last 128 bytes after the writes.
	void NoteTagWritten(int32 number, off_t size, const char* lastBytes);
	// Notes what the file of that number holds now.
	void RecordAfter(int32 number);
	// Writes the states after, and forgets the records of the files before number, once
	// they are done.
	void EndGroup(int32 number);
	// Marks the batch finished; the journal of a batch that changed no file is removed.
	status_t End();
	// Removes a journal that could not be begun whole.
	void Abandon();
	// Whether a write or a sync failed: the journal then takes no more, and the records
	// before the failure stay as they were, so that what they cover can be undone.
	bool Failed() const { return fFailed; }
	const char* Path() const { return fPath.String(); }
	// The journal's one syncer thread, free for the writer's jobs (writing and syncing the
	// next group beside the change of this one) once the header is on the disk.
	HelperThreads* Syncer();

private:
	struct Pending
	{
		JournalFormat::FileRecord record;
		BFile* file;
		// The file's size when it was added.
		off_t size = -1;
		// The file's attributes, listed once, so that an absent one costs no call.
		bool listed = false;
		bool listFailed = false;
		std::set<std::string> attributes;
		// Whether the values before of its attributes and tag are read.
		bool read = true;
		// The tag's state before, when the worker gave it.
		bool endKnown = false;
		JournalFormat::Value end;
	};

	void _ReadBefore(Pending& pending);

	int32 _Add(const entry_ref& ref, BFile* file, uint64 device, uint64 node);
	// Opens the file now at the record's place when it is another node than before.
	static BFile* _FindReplacement(JournalFormat::FileRecord* record);
	// The result of the header's sync, which runs on the syncer from Begin() on.
	status_t _WaitHeader();
	// Signs the records from the offset from on and writes them.
	status_t _Write(std::string& records, size_t from = 0);
	// The pending record of that number, or NULL. A record stays where it is until
	// EndGroup() forgets it, so what this gives may be used without the lock.
	Pending* _PendingAt(int32 number);
	const Pending* _PendingAt(int32 number) const;

	BFile* fFile;
	HelperThreads fSyncer;
	bool fHeaderSyncing;
	status_t fHeaderStatus;
	JournalFormat::Chain fChain;
	// The journal's size up to its last whole write.
	off_t fWrittenSize;
	bool fFailed;
	BString fPath;
	// The next group is added on one thread while the group before changes on another:
	// the lock guards fPending, fWritten, and fAfterRecords and fChangedCount while a group
	// changes on several threads. A record is touched by one thread at a time,
	// the adding one until it is written, the changing one after.
	mutable std::mutex fPendingLock;
	std::deque<Pending> fPending;
	// How many of the pending records are written.
	size_t fWritten;
	// The states after of the group that runs, framed.
	std::string fAfterRecords;
	// The folder of the last file added, which the next is likely to share.
	uint64 fFolderDevice;
	uint64 fFolderNode;
	std::string fFolder;
	int32 fPendingBase;
	// The files whose state after differs from the state before.
	int32 fChangedCount;
};

#endif // BATCH_JOURNAL_H
