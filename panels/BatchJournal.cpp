#include "panels/BatchJournal.h"

#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <vector>

#include <Catalog.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include "core/ID3Tags.h"
#include "core/MessageCodes.h"
#include "panels/JournalFolder.h"
#include "panels/JournalKey.h"
#include "panels/JournalValues.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "BatchJournal"

static std::atomic<bool> sEnabled(true);

void
BatchJournal::SetEnabled(bool enabled)
{
	sEnabled.store(enabled);
}

bool
BatchJournal::IsEnabled()
{
	return sEnabled.load();
}

BatchJournal::BatchJournal()
    : fFile(NULL), fSyncer(kJournalSyncerThreadName, 1), fHeaderSyncing(false), fHeaderStatus(B_OK),
      fWrittenSize(0), fFailed(false), fWritten(0), fFolderDevice(0), fFolderNode(0),
      fPendingBase(0), fChangedCount(0)
{
}

BatchJournal::~BatchJournal()
{
	_WaitHeader();
	delete fFile;
}

status_t
BatchJournal::Begin(const char* batchName, uint32 fileCount, BString* error)
{
	std::string key;
	BPath folder;
	status_t status = JournalFolder::Prepare(error);
	if (status == B_OK)
		status = JournalKey::Get(&key, error);
	if (status == B_OK)
		status = JournalFolder::GetFolder(&folder);
	if (status != B_OK)
		return status;
	// Old journals go only at End(), after the final sync: removing them here made the
	// first sync wait for the freed blocks. Until then the running journal may pass the
	// limits by one journal and its own size.
	fFile = new BFile;
	status = JournalFolder::CreateJournal(folder.Path(), &fPath, fFile);
	if (status == B_OK) {
		std::string header;
		JournalFormat::AppendHeader(key, batchName, fileCount, &fChain, &header);
		status = _Write(header, JournalFormat::kHeaderSize);
	}
	if (status != B_OK) {
		*error = JournalFolder::AboutFolder(B_TRANSLATE("The journal cannot be written in %s: the "
		                                                "disk may be full, or the folder may not "
		                                                "be writable."),
		                                    folder.Path());
		Abandon();
		return status;
	}
	// The first commit after much else was written can take many milliseconds: it runs
	// beside the first group's preparation, and the first write of records waits for it.
	BFile* file = fFile;
	fSyncer.Start([file] { return file->Sync(); });
	fHeaderSyncing = true;
	return B_OK;
}

int32
BatchJournal::AddFile(const entry_ref& ref, BFile* file)
{
	// The size is a hint that the tag's read checks, so the opening's stat serves.
	struct stat st;
	if (file == NULL || file->InitCheck() != B_OK || file->GetOpenStat(&st) != B_OK)
		return -1;
	int32 number = _Add(ref, file, (uint64)st.st_dev, (uint64)st.st_ino);
	if (number >= 0)
		_PendingAt(number)->size = st.st_size;
	return number;
}

int32
BatchJournal::AddFile(const entry_ref& ref, dev_t device, ino_t node, off_t size)
{
	int32 number = _Add(ref, NULL, (uint64)device, (uint64)node);
	if (number >= 0)
		_PendingAt(number)->size = size;
	return number;
}

int32
BatchJournal::_Add(const entry_ref& ref, BFile* file, uint64 device, uint64 node)
{
	if (fFile == NULL || ref.name == NULL)
		return -1;
	if (fFolder.empty() || fFolderDevice != (uint64)ref.device ||
	    fFolderNode != (uint64)ref.directory) {
		BPath path(&ref);
		BPath folder;
		if (path.InitCheck() != B_OK || path.GetParent(&folder) != B_OK)
			return -1;
		fFolder = folder.Path();
		fFolderDevice = (uint64)ref.device;
		fFolderNode = (uint64)ref.directory;
	}
	Pending pending;
	pending.record.device = device;
	pending.record.node = node;
	pending.record.folder = fFolder;
	pending.record.leaf = ref.name;
	pending.file = file;
	std::lock_guard<std::mutex> guard(fPendingLock);
	fPending.push_back(std::move(pending));
	return fPendingBase + (int32)fPending.size() - 1;
}

int32
BatchJournal::NextNumber() const
{
	std::lock_guard<std::mutex> guard(fPendingLock);
	return fPendingBase + (int32)fPending.size();
}

BatchJournal::Pending*
BatchJournal::_PendingAt(int32 number)
{
	std::lock_guard<std::mutex> guard(fPendingLock);
	int32 index = number - fPendingBase;
	return index >= 0 && index < (int32)fPending.size() ? &fPending[index] : NULL;
}

const BatchJournal::Pending*
BatchJournal::_PendingAt(int32 number) const
{
	return const_cast<BatchJournal*>(this)->_PendingAt(number);
}

void
BatchJournal::AddAttribute(int32 number, const char* name)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	JournalFormat::Change change;
	change.kind = JournalFormat::kAttributeChange;
	change.name = name;
	pending->record.changes.push_back(change);
	pending->read = false;
}

void
BatchJournal::AddTag(int32 number)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	JournalFormat::Change change;
	change.kind = JournalFormat::kTagChange;
	pending->record.changes.push_back(change);
	pending->read = false;
}

void
BatchJournal::ReadBefore(int32 number)
{
	Pending* pending = _PendingAt(number);
	if (pending != NULL)
		_ReadBefore(*pending);
}

void
BatchJournal::_ReadBefore(Pending& pending)
{
	if (pending.read)
		return;
	pending.read = true;
	for (JournalFormat::Change& change : pending.record.changes) {
		if (change.kind == JournalFormat::kTagChange && pending.endKnown)
			change.before = pending.end;
		else if (change.kind == JournalFormat::kTagChange)
			JournalValues::ReadTag(pending.file, &change.before, pending.size);
		if (change.kind != JournalFormat::kAttributeChange)
			continue;
		if (!pending.listed) {
			pending.listed = true;
			char attribute[B_ATTR_NAME_LENGTH];
			status_t status = pending.file->RewindAttrs();
			while (status == B_OK && (status = pending.file->GetNextAttrName(attribute)) == B_OK)
				pending.attributes.insert(attribute);
			pending.listFailed = status != B_ENTRY_NOT_FOUND;
		}
		if (pending.listFailed || pending.attributes.count(change.name) != 0)
			JournalValues::ReadAttribute(pending.file, change.name.c_str(), &change.before);
	}
}

void
BatchJournal::TakeListing(int32 number, const std::set<std::string>& attributes)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL || pending->listed)
		return;
	pending->attributes = attributes;
	pending->listed = true;
	pending->listFailed = false;
}

void
BatchJournal::TakeEnd(int32 number, off_t size, const char* lastBytes)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	pending->end = JournalValues::TagValue(size, lastBytes);
	pending->endKnown = true;
}

void
BatchJournal::AddRename(int32 number, const char* newLeaf)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	JournalFormat::FileRecord& record = pending->record;
	JournalFormat::Change change;
	change.kind = JournalFormat::kNameChange;
	change.before.present = true;
	change.before.data = record.leaf;
	// Until the rename is done, the name it is meant to give.
	change.after.present = true;
	change.after.data = newLeaf;
	record.changes.push_back(change);
	if (pending->size < 0)
		return;
	JournalFormat::Change size;
	size.kind = JournalFormat::kSizeChange;
	size.before.present = true;
	size.before.size = pending->size;
	size.after = size.before;
	size.afterWritten = true;
	record.changes.push_back(size);
}

void
BatchJournal::AddField(int32 number, const char* name)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	JournalFormat::Change change;
	change.kind = JournalFormat::kFieldChange;
	change.name = name;
	JournalValues::ReadField(pending->file, name, &change.before);
	pending->record.changes.push_back(change);
}

status_t
BatchJournal::WritePending()
{
	if (fFile == NULL)
		return B_NO_INIT;
	std::vector<Pending*> unwritten;
	int32 number;
	{
		std::lock_guard<std::mutex> guard(fPendingLock);
		number = fPendingBase + (int32)fWritten;
		for (size_t i = fWritten; i < fPending.size(); i++)
			unwritten.push_back(&fPending[i]);
	}
	// What no one read beside the adding is read here, before it may change.
	for (Pending* pending : unwritten)
		_ReadBefore(*pending);
	std::string records;
	for (const Pending* pending : unwritten)
		JournalFormat::AppendBefore((uint32)number++, pending->record, &records);
	status_t status = _Write(records);
	if (status == B_OK) {
		std::lock_guard<std::mutex> guard(fPendingLock);
		fWritten += unwritten.size();
	}
	return status;
}

status_t
BatchJournal::Sync()
{
	status_t status = _WaitHeader();
	if (status == B_OK)
		status = fFile != NULL && !fFailed ? fFile->Sync() : B_NO_INIT;
	if (status != B_OK)
		fFailed = true;
	return status;
}

status_t
BatchJournal::Flush()
{
	status_t status = WritePending();
	return status == B_OK ? Sync() : status;
}

off_t
BatchJournal::SizeBefore(int32 number) const
{
	const Pending* pending = _PendingAt(number);
	return pending != NULL ? pending->size : -1;
}

const std::set<std::string>*
BatchJournal::Listing(int32 number) const
{
	const Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return NULL;
	return pending->listed && !pending->listFailed ? &pending->attributes : NULL;
}

void
BatchJournal::NoteWritten(int32 number, const char* name, const std::string& data)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	for (JournalFormat::Change& change : pending->record.changes) {
		if (change.kind == JournalFormat::kAttributeChange && change.name == name) {
			change.after = JournalFormat::Value();
			change.after.present = true;
			change.after.data = data;
			change.afterWritten = true;
		}
	}
}

void
BatchJournal::NoteTagWritten(int32 number, off_t size, const char* lastBytes)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL || size < ID3Tags::kTagSize)
		return;
	for (JournalFormat::Change& change : pending->record.changes) {
		if (change.kind != JournalFormat::kTagChange)
			continue;
		// As JournalValues::ReadTag() would find it.
		change.after = JournalValues::TagValue(size, lastBytes);
		change.afterWritten = true;
	}
}

void
BatchJournal::RecordAfter(int32 number)
{
	Pending* pending = NULL;
	{
		std::lock_guard<std::mutex> guard(fPendingLock);
		int32 index = number - fPendingBase;
		if (fFile != NULL && index >= 0 && index < (int32)fWritten)
			pending = &fPending[index];
	}
	if (pending == NULL)
		return;
	// A rename is found after the batch under either name, so its record needs no look:
	// a refused one leaves the file under its old name.
	JournalFormat::FileRecord& record = pending->record;
	BFile* file = pending->file;
	record.deviceAfter = record.device;
	record.nodeAfter = record.node;
	// A writer of other tag formats may have put a new file in the old one's place.
	std::unique_ptr<BFile> replaced;
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind == JournalFormat::kFieldChange) {
			replaced.reset(_FindReplacement(&record));
			if (replaced != NULL)
				file = replaced.get();
			break;
		}
	}

	bool changed = false;
	for (JournalFormat::Change& change : record.changes) {
		// Read through the file opened before the change: the same node, wherever it is.
		// What the worker wrote is what the file holds, unless another node took its place.
		if (change.kind == JournalFormat::kAttributeChange &&
		    !(change.afterWritten && replaced == NULL))
			JournalValues::ReadAttributeData(file, change.name.c_str(), &change.after);
		else if (change.kind == JournalFormat::kTagChange &&
		         !(change.afterWritten && replaced == NULL))
			JournalValues::ReadTag(file, &change.after,
			                       file == pending->file ? change.before.size : -1);
		else if (change.kind == JournalFormat::kFieldChange)
			JournalValues::ReadField(file, change.name.c_str(), &change.after);
		changed = changed || !change.after.SameData(change.before);
	}
	// Written with the group's next flush or its end, not synced: a record that is lost
	// with a crash only makes the undo compare with the state before. The files of a group
	// may end in any order, as the records are known by number.
	std::lock_guard<std::mutex> guard(fPendingLock);
	JournalFormat::AppendAfter((uint32)number, record, &fAfterRecords);
	record.afterKnown = true;
	if (changed)
		fChangedCount++;
}

BFile*
BatchJournal::_FindReplacement(JournalFormat::FileRecord* record)
{
	struct stat st;
	std::string path = record->folder + "/" + record->LeafAfter();
	if (BEntry(path.c_str()).GetStat(&st) != B_OK ||
	    ((uint64)st.st_dev == record->device && (uint64)st.st_ino == record->node))
		return NULL;
	BFile* file = new BFile(path.c_str(), B_READ_ONLY);
	if (file->InitCheck() != B_OK || file->GetStat(&st) != B_OK) {
		delete file;
		return NULL;
	}
	record->deviceAfter = (uint64)st.st_dev;
	record->nodeAfter = (uint64)st.st_ino;
	return file;
}

void
BatchJournal::EndGroup(int32 number)
{
	std::unique_lock<std::mutex> guard(fPendingLock);
	while (fPendingBase < number && !fPending.empty()) {
		fPending.pop_front();
		fPendingBase++;
		if (fWritten > 0)
			fWritten--;
	}
	guard.unlock();
	// A failed write keeps what was written before: the undo then compares these files
	// with their states before.
	if (fFile != NULL)
		_Write(fAfterRecords);
	fAfterRecords.clear();
}

status_t
BatchJournal::End()
{
	if (fFile == NULL)
		return B_NO_INIT;
	status_t status = _WaitHeader();
	EndGroup(NextNumber());
	std::string framed;
	JournalFormat::AppendEnd(&framed);
	// A journal that failed is left as a batch that did not finish.
	if (status == B_OK)
		status = _Write(framed);
	if (status == B_OK)
		status = Sync();
	delete fFile;
	fFile = NULL;

	BPath folder;
	BPath(fPath.String()).GetParent(&folder);
	// A batch that changed no file has nothing to undo.
	if (fChangedCount == 0)
		BEntry(fPath.String()).Remove();
	JournalFolder::Prune(folder.Path());
	return status;
}

void
BatchJournal::Abandon()
{
	_WaitHeader();
	delete fFile;
	fFile = NULL;
	BEntry(fPath.String()).Remove();
}

HelperThreads*
BatchJournal::Syncer()
{
	_WaitHeader();
	return &fSyncer;
}

status_t
BatchJournal::_WaitHeader()
{
	// Kept, so that a job on the syncer that syncs the journal need not wait for it.
	if (fHeaderSyncing) {
		fHeaderStatus = fSyncer.Wait();
		fHeaderSyncing = false;
	}
	return fHeaderStatus;
}

status_t
BatchJournal::_Write(std::string& records, size_t from)
{
	if (fFailed)
		return B_IO_ERROR;
	JournalFormat::Sign(&fChain, &records, from);
	const char* data = records.data();
	size_t left = records.size();
	while (left > 0) {
		ssize_t written = fFile->Write(data, left);
		if (written <= 0) {
			// Cut back to the last whole write, so that nothing torn is read as a record.
			fFailed = true;
			fFile->SetSize(fWrittenSize);
			fFile->Seek(fWrittenSize, SEEK_SET);
			return written < 0 ? (status_t)written : B_IO_ERROR;
		}
		data += written;
		left -= (size_t)written;
	}
	fWrittenSize += (off_t)records.size();
	return B_OK;
}
