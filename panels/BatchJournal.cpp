#include "panels/BatchJournal.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <fs_attr.h>

#include "core/ID3Tags.h"
#include "core/MessageCodes.h"
#include "settings/SettingsFile.h"

// The file: the magic, the format's version, then records. A record is its body's length
// and checksum (CRC-32), then the body, whose first byte says what it is. All numbers are
// little-endian.
static const char kMagic[8] = {'Q', 'V', 'J', 'O', 'U', 'R', 'N', 'L'};
static const uint32 kVersion = 1;
static const size_t kHeaderSize = sizeof(kMagic) + 4;
static const size_t kFrameSize = 8;

enum record_type : uint8
{
	kBatchRecord = 'H',
	kBeforeRecord = 'B',
	kAfterRecord = 'A',
	kEndRecord = 'E'
};

static const char* kFolderName = "journals";
static const char* kPrefix = "batch-";
static const char* kSuffix = ".journal";
// The journals hold the user's values: only the user reads them.
static const mode_t kFolderMode = 0700;
// Values up to this size are read in one call; the program writes none longer.
static const size_t kQuickReadSize = 1024;

static std::atomic<bool> sEnabled(true);
static BatchJournal::field_reader sFieldReader = NULL;
static BatchJournal::field_writer sFieldWriter = NULL;

namespace {

// Eight tables, so that the checksum takes eight bytes a step: a journal is checksummed
// whole as it is written, and one byte a step made that a good part of its cost.
struct CrcTable
{
	CrcTable()
	{
		for (uint32 i = 0; i < 256; i++) {
			uint32 c = i;
			for (int k = 0; k < 8; k++)
				c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
			entries[0][i] = c;
		}
		for (uint32 i = 0; i < 256; i++) {
			for (int t = 1; t < 8; t++)
				entries[t][i] = entries[0][entries[t - 1][i] & 0xFF] ^ (entries[t - 1][i] >> 8);
		}
	}
	uint32 entries[8][256];
};

} // namespace

static uint32
checksum_of(const std::string& data)
{
	static const CrcTable table;
	const auto& t = table.entries;
	const unsigned char* bytes = (const unsigned char*)data.data();
	size_t left = data.size();
	uint32 crc = 0xFFFFFFFFu;
	for (; left >= 8; bytes += 8, left -= 8) {
		uint32 low = crc ^ ((uint32)bytes[0] | (uint32)bytes[1] << 8 | (uint32)bytes[2] << 16 |
		                    (uint32)bytes[3] << 24);
		crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
		      t[4][low >> 24] ^ t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
	}
	for (; left > 0; bytes++, left--)
		crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
	return crc ^ 0xFFFFFFFFu;
}

namespace {

// Builds one record's body.
class Encoder
{
public:
	void Int(uint64 value, int bytes)
	{
		char little[8];
		for (int i = 0; i < bytes; i++)
			little[i] = (char)((value >> (8 * i)) & 0xFF);
		fBody.append(little, (size_t)bytes);
	}
	void Text(const std::string& text)
	{
		Int(text.size(), 4);
		fBody += text;
	}
	void Put(const BatchJournal::Value& value)
	{
		Int(value.present ? 1 : 0, 1);
		Int(value.type, 4);
		Int((uint64)value.size, 8);
		Text(value.data);
	}
	const std::string& Body() const { return fBody; }
	// The framed record, appended to out.
	void AppendTo(std::string* out) const
	{
		Encoder frame;
		frame.Int(fBody.size(), 4);
		frame.Int(checksum_of(fBody), 4);
		*out += frame.fBody;
		*out += fBody;
	}

private:
	std::string fBody;
};

// Reads one record's body; any read past its end makes it bad.
class Decoder
{
public:
	Decoder(const char* data, size_t size) : fData(data), fLeft(size), fGood(true) {}

	uint64 Int(int bytes)
	{
		if (fLeft < (size_t)bytes) {
			fGood = false;
			return 0;
		}
		uint64 value = 0;
		for (int i = 0; i < bytes; i++)
			value |= (uint64)(unsigned char)fData[i] << (8 * i);
		fData += bytes;
		fLeft -= bytes;
		return value;
	}
	std::string Text()
	{
		uint64 length = Int(4);
		if (!fGood || length > fLeft) {
			fGood = false;
			return std::string();
		}
		std::string text(fData, length);
		fData += length;
		fLeft -= length;
		return text;
	}
	BatchJournal::Value Get()
	{
		BatchJournal::Value value;
		uint64 present = Int(1);
		value.present = present == 1;
		if (present > 1)
			fGood = false;
		value.type = (uint32)Int(4);
		value.size = (int64)Int(8);
		value.data = Text();
		return value;
	}
	bool Good() const { return fGood; }
	bool AtEnd() const { return fLeft == 0; }

private:
	const char* fData;
	size_t fLeft;
	bool fGood;
};

struct JournalName
{
	int64 number;
	std::string path;
};

} // namespace

// The journals of a folder, oldest first.
static std::vector<JournalName>
list_journals(const char* folder)
{
	std::vector<JournalName> journals;
	BDirectory directory(folder);
	entry_ref ref;
	while (directory.InitCheck() == B_OK && directory.GetNextRef(&ref) == B_OK) {
		long long number = 0;
		int length = 0;
		std::string format = std::string(kPrefix) + "%lld" + kSuffix + "%n";
		if (sscanf(ref.name, format.c_str(), &number, &length) != 1 ||
		    (size_t)length != strlen(ref.name) || number < 0)
			continue;
		journals.push_back(JournalName{number, std::string(folder) + "/" + ref.name});
	}
	std::sort(journals.begin(), journals.end(),
	          [](const JournalName& a, const JournalName& b) { return a.number < b.number; });
	return journals;
}

std::string
BatchJournal::FileRecord::LeafAfter() const
{
	for (const Change& change : changes) {
		if (change.kind == kNameChange && change.after.present)
			return change.after.data;
	}
	return leaf;
}

void
BatchJournal::SetFieldAccess(field_reader reader, field_writer writer)
{
	sFieldReader = reader;
	sFieldWriter = writer;
}

status_t
BatchJournal::ReadField(BFile* file, const char* name, Value* value)
{
	return sFieldReader != NULL ? sFieldReader(file, name, value) : B_NOT_SUPPORTED;
}

status_t
BatchJournal::WriteField(const char* path, const char* name, const Value& value)
{
	return sFieldWriter != NULL ? sFieldWriter(path, name, value) : B_NOT_SUPPORTED;
}

status_t
BatchJournal::GetFolder(BPath* path)
{
	status_t status = SettingsFile::GetFolder(path);
	if (status != B_OK)
		return status;
	return path->Append(kFolderName);
}

status_t
BatchJournal::FindLatest(const char* folder, BString* path)
{
	std::vector<JournalName> journals = list_journals(folder);
	if (journals.empty())
		return B_ENTRY_NOT_FOUND;
	*path = journals.back().path.c_str();
	return B_OK;
}

bool
BatchJournal::HasJournal()
{
	BPath folder;
	BString path;
	return GetFolder(&folder) == B_OK && FindLatest(folder.Path(), &path) == B_OK;
}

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

status_t
BatchJournal::ReadAttribute(BNode* node, const char* name, Value* value)
{
	*value = Value();
	attr_info info;
	status_t status = node->GetAttrInfo(name, &info);
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;
	value->present = true;
	value->type = info.type;
	value->data.resize((size_t)info.size);
	ssize_t read = node->ReadAttr(name, info.type, 0, value->data.data(), value->data.size());
	if (read < 0)
		return (status_t)read;
	value->data.resize((size_t)read);
	return B_OK;
}

status_t
BatchJournal::ReadAttributeData(BNode* node, const char* name, Value* value)
{
	*value = Value();
	char buffer[kQuickReadSize];
	ssize_t read = node->ReadAttr(name, 0, 0, buffer, sizeof(buffer));
	if (read == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (read < 0)
		return (status_t)read;
	if (read == (ssize_t)sizeof(buffer)) {
		status_t status = ReadAttribute(node, name, value);
		value->type = 0;
		return status;
	}
	value->present = true;
	value->data.assign(buffer, (size_t)read);
	return B_OK;
}

status_t
BatchJournal::ReadTag(BFile* file, Value* value, off_t sizeHint)
{
	*value = Value();
	char lastBytes[ID3Tags::kTagSize];
	off_t end = 0;
	if (ID3Tags::ReadEnd(file, sizeHint, &end, lastBytes)) {
		value->size = end;
		if (end >= ID3Tags::kTagSize && memcmp(lastBytes, "TAG", 3) == 0) {
			value->present = true;
			value->data.assign(lastBytes, ID3Tags::kTagSize);
		}
		return B_OK;
	}
	off_t size = 0;
	status_t status = file->GetSize(&size);
	if (status != B_OK)
		return status;
	value->size = size;
	if (size < ID3Tags::kTagSize)
		return B_OK;
	std::string bytes(ID3Tags::kTagSize, '\0');
	if (file->ReadAt(size - ID3Tags::kTagSize, bytes.data(), ID3Tags::kTagSize) !=
	    ID3Tags::kTagSize)
		return B_IO_ERROR;
	if (bytes.compare(0, 3, "TAG") == 0) {
		value->present = true;
		value->data = bytes;
	}
	return B_OK;
}

BatchJournal::BatchJournal()
    : fFile(NULL), fSyncer(kJournalSyncerThreadName, 1), fHeaderSyncing(false), fHeaderStatus(B_OK),
      fWritten(0), fFolderDevice(0), fFolderNode(0), fPendingBase(0), fChangedCount(0),
      fFinished(false)
{
}

BatchJournal::~BatchJournal()
{
	_WaitHeader();
	delete fFile;
}

status_t
BatchJournal::Begin(const char* folder, const char* batchName)
{
	create_directory(folder, kFolderMode);
	// Old journals go only at End(), after the final sync: removing them here made the
	// first sync wait for the freed blocks. Until then the running journal may pass the
	// limits by one journal and its own size.
	std::vector<JournalName> journals = list_journals(folder);
	int64 number = journals.empty() ? 1 : journals.back().number + 1;

	char leaf[64];
	snprintf(leaf, sizeof(leaf), "%s%08lld%s", kPrefix, (long long)number, kSuffix);
	fPath = (std::string(folder) + "/" + leaf).c_str();
	fFile = new BFile(fPath.String(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	status_t status = fFile->InitCheck();
	if (status != B_OK) {
		delete fFile;
		fFile = NULL;
		return status;
	}

	Encoder version;
	version.Int(kVersion, 4);
	std::string header = std::string(kMagic, sizeof(kMagic)) + version.Body();
	Encoder batch;
	batch.Int(kBatchRecord, 1);
	batch.Text(batchName);
	batch.AppendTo(&header);
	status = _Write(header);
	if (status != B_OK)
		return status;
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
BatchJournal::AddFile(const entry_ref& ref, dev_t device, ino_t node)
{
	return _Add(ref, NULL, (uint64)device, (uint64)node);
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
	Pending* found = _PendingAt(number);
	if (found == NULL)
		return;
	Pending& pending = *found;
	if (!pending.listed) {
		pending.listed = true;
		char attribute[B_ATTR_NAME_LENGTH];
		status_t status = pending.file->RewindAttrs();
		while (status == B_OK && (status = pending.file->GetNextAttrName(attribute)) == B_OK)
			pending.attributes.insert(attribute);
		pending.listFailed = status != B_ENTRY_NOT_FOUND;
	}
	Change change;
	change.kind = kAttributeChange;
	change.name = name;
	if (pending.listFailed || pending.attributes.count(name) != 0)
		ReadAttribute(pending.file, name, &change.before);
	pending.record.changes.push_back(change);
}

void
BatchJournal::AddTag(int32 number)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	Change change;
	change.kind = kTagChange;
	ReadTag(pending->file, &change.before, pending->size);
	pending->record.changes.push_back(change);
}

void
BatchJournal::AddRename(int32 number, const char* newLeaf)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	FileRecord& record = pending->record;
	Change change;
	change.kind = kNameChange;
	change.before.present = true;
	change.before.data = record.leaf;
	// Until the rename is done, the name it is meant to give.
	change.after.present = true;
	change.after.data = newLeaf;
	record.changes.push_back(change);
}

void
BatchJournal::AddField(int32 number, const char* name)
{
	Pending* pending = _PendingAt(number);
	if (pending == NULL)
		return;
	Change change;
	change.kind = kFieldChange;
	change.name = name;
	ReadField(pending->file, name, &change.before);
	pending->record.changes.push_back(change);
}

status_t
BatchJournal::WritePending()
{
	if (fFile == NULL)
		return B_NO_INIT;
	std::vector<const FileRecord*> unwritten;
	int32 number;
	{
		std::lock_guard<std::mutex> guard(fPendingLock);
		number = fPendingBase + (int32)fWritten;
		for (size_t i = fWritten; i < fPending.size(); i++)
			unwritten.push_back(&fPending[i].record);
	}
	std::string records;
	for (const FileRecord* written : unwritten) {
		const FileRecord& record = *written;
		Encoder body;
		body.Int(kBeforeRecord, 1);
		body.Int((uint32)number++, 4);
		body.Int(record.device, 8);
		body.Int(record.node, 8);
		body.Text(record.folder);
		body.Text(record.leaf);
		body.Int(record.changes.size(), 2);
		for (const Change& change : record.changes) {
			body.Int(change.kind, 1);
			body.Text(change.name);
			body.Put(change.before);
			body.Put(change.after);
		}
		body.AppendTo(&records);
	}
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
	if (status != B_OK)
		return status;
	return fFile != NULL ? fFile->Sync() : B_NO_INIT;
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
	for (Change& change : pending->record.changes) {
		if (change.kind == kAttributeChange && change.name == name) {
			change.after = Value();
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
	for (Change& change : pending->record.changes) {
		if (change.kind != kTagChange)
			continue;
		// As ReadTag() would find it.
		change.after = Value();
		change.after.size = size;
		if (memcmp(lastBytes, "TAG", 3) == 0) {
			change.after.present = true;
			change.after.data.assign(lastBytes, ID3Tags::kTagSize);
		}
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
	FileRecord& record = pending->record;
	BFile* file = pending->file;
	record.deviceAfter = record.device;
	record.nodeAfter = record.node;
	// A writer of other tag formats may have put a new file in the old one's place.
	std::unique_ptr<BFile> replaced;
	for (const Change& change : record.changes) {
		if (change.kind == kFieldChange) {
			replaced.reset(_FindReplacement(&record));
			if (replaced != NULL)
				file = replaced.get();
			break;
		}
	}

	Encoder body;
	body.Int(kAfterRecord, 1);
	body.Int((uint32)number, 4);
	body.Int(record.deviceAfter, 8);
	body.Int(record.nodeAfter, 8);
	body.Int(record.changes.size(), 2);
	bool changed = false;
	for (Change& change : record.changes) {
		// Read through the file opened before the change: the same node, wherever it is.
		// What the worker wrote is what the file holds, unless another node took its place.
		if (change.kind == kAttributeChange && !(change.afterWritten && replaced == NULL))
			ReadAttributeData(file, change.name.c_str(), &change.after);
		else if (change.kind == kTagChange && !(change.afterWritten && replaced == NULL))
			ReadTag(file, &change.after, file == pending->file ? change.before.size : -1);
		else if (change.kind == kFieldChange)
			ReadField(file, change.name.c_str(), &change.after);
		body.Put(change.after);
		changed = changed || !change.after.SameData(change.before);
	}
	// Written with the group's next flush or its end, not synced: a record that is lost
	// with a crash only makes the undo compare with the state before.
	body.AppendTo(&fAfterRecords);
	record.afterKnown = true;
	if (changed)
		fChangedCount++;
}

BFile*
BatchJournal::_FindReplacement(FileRecord* record)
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
	if (fFile != NULL && _Write(fAfterRecords) != B_OK)
		Abandon();
	fAfterRecords.clear();
}

status_t
BatchJournal::End()
{
	if (fFile == NULL)
		return B_NO_INIT;
	status_t status = _WaitHeader();
	EndGroup(NextNumber());
	Encoder end;
	end.Int(kEndRecord, 1);
	std::string framed;
	end.AppendTo(&framed);
	// Writing the last group's states after may have abandoned the journal.
	if (status == B_OK && fFile != NULL) {
		status = _Write(framed);
		if (status == B_OK)
			status = fFile->Sync();
	}
	delete fFile;
	fFile = NULL;

	BPath folder;
	BPath(fPath.String()).GetParent(&folder);
	// A batch that changed no file has nothing to undo.
	if (fChangedCount == 0)
		BEntry(fPath.String()).Remove();
	_Prune(folder.Path(), kMaxJournals);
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
BatchJournal::_Write(const std::string& records)
{
	const char* data = records.data();
	size_t left = records.size();
	while (left > 0) {
		ssize_t written = fFile->Write(data, left);
		if (written <= 0)
			return written < 0 ? (status_t)written : B_IO_ERROR;
		data += written;
		left -= (size_t)written;
	}
	return B_OK;
}

void
BatchJournal::_Prune(const char* folder, int32 maxCount)
{
	std::vector<JournalName> journals = list_journals(folder);
	int64 total = 0;
	std::vector<int64> sizes;
	for (const JournalName& journal : journals) {
		off_t size = 0;
		BEntry(journal.path.c_str()).GetSize(&size);
		sizes.push_back(size);
		total += size;
	}
	// The newest stays, however big it is.
	size_t oldest = 0;
	while (journals.size() - oldest > 1 &&
	       ((int32)(journals.size() - oldest) > maxCount || total > kMaxTotalSize)) {
		BEntry(journals[oldest].path.c_str()).Remove();
		total -= sizes[oldest];
		oldest++;
	}
}

status_t
BatchJournal::Load(const char* path, BString* error)
{
	fFiles.clear();
	fFinished = false;
	fBatchName.clear();

	BFile file(path, B_READ_ONLY);
	off_t size = 0;
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = file.GetSize(&size);
	if (status != B_OK) {
		*error = "The journal of the last batch cannot be read.";
		return status;
	}
	std::string content((size_t)size, '\0');
	if (file.ReadAt(0, content.data(), content.size()) != (ssize_t)content.size()) {
		*error = "The journal of the last batch cannot be read.";
		return B_IO_ERROR;
	}
	status = _Parse(content, error);
	if (status != B_OK)
		fFiles.clear();
	return status;
}

status_t
BatchJournal::_Parse(const std::string& content, BString* error)
{
	if (content.size() < kHeaderSize || content.compare(0, sizeof(kMagic), kMagic, 8) != 0) {
		*error = "The file is not a batch journal of this program.";
		return B_BAD_DATA;
	}
	uint32 version = (uint32)Decoder(content.data() + sizeof(kMagic), 4).Int(4);
	if (version != kVersion) {
		char text[128];
		snprintf(text, sizeof(text),
		         "The journal was written in format %u, which this version of the program "
		         "does not know.",
		         (unsigned)version);
		*error = text;
		return B_BAD_DATA;
	}

	const BString damaged = "The journal of the last batch is damaged.";
	size_t position = kHeaderSize;
	bool first = true;
	while (position < content.size()) {
		Decoder frame(content.data() + position, content.size() - position);
		uint64 length = frame.Int(4);
		uint32 checksum = (uint32)frame.Int(4);
		bool complete = frame.Good() && length <= content.size() - position - kFrameSize;
		std::string body = complete ? content.substr(position + kFrameSize, length) : "";
		if (!complete || checksum_of(body) != checksum) {
			// A batch cut short by a crash may end in a record that was being written; the
			// files of that record's group were not touched yet.
			bool lastRecord = !complete || position + kFrameSize + length == content.size();
			if (!fFinished && !first && lastRecord)
				break;
			*error = damaged;
			return B_BAD_DATA;
		}
		position += kFrameSize + length;

		Decoder record(body.data(), body.size());
		uint8 type = (uint8)record.Int(1);
		if (fFinished || first != (type == kBatchRecord)) {
			*error = damaged;
			return B_BAD_DATA;
		}
		first = false;
		if (type == kBatchRecord) {
			fBatchName = record.Text();
		} else if (type == kBeforeRecord) {
			uint32 number = (uint32)record.Int(4);
			FileRecord file;
			file.device = record.Int(8);
			file.node = record.Int(8);
			file.folder = record.Text();
			file.leaf = record.Text();
			file.deviceAfter = file.device;
			file.nodeAfter = file.node;
			uint64 count = record.Int(2);
			for (uint64 i = 0; i < count && record.Good(); i++) {
				Change change;
				change.kind = (uint8)record.Int(1);
				change.name = record.Text();
				change.before = record.Get();
				change.after = record.Get();
				if (change.kind < kAttributeChange || change.kind > kFieldChange)
					break;
				file.changes.push_back(change);
			}
			if (number != fFiles.size() || file.changes.size() != count) {
				*error = damaged;
				return B_BAD_DATA;
			}
			fFiles.push_back(file);
		} else if (type == kAfterRecord) {
			uint32 number = (uint32)record.Int(4);
			uint64 deviceAfter = record.Int(8);
			uint64 nodeAfter = record.Int(8);
			uint64 count = record.Int(2);
			if (number >= fFiles.size() || count != fFiles[number].changes.size()) {
				*error = damaged;
				return B_BAD_DATA;
			}
			for (Change& change : fFiles[number].changes)
				change.after = record.Get();
			fFiles[number].afterKnown = true;
			fFiles[number].deviceAfter = deviceAfter;
			fFiles[number].nodeAfter = nodeAfter;
		} else if (type == kEndRecord) {
			fFinished = true;
		} else {
			*error = damaged;
			return B_BAD_DATA;
		}
		if (!record.Good() || !record.AtEnd()) {
			*error = damaged;
			return B_BAD_DATA;
		}
	}
	if (first) {
		*error = damaged;
		return B_BAD_DATA;
	}
	return B_OK;
}
