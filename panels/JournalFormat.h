#ifndef JOURNAL_FORMAT_H
#define JOURNAL_FORMAT_H

#include <SupportDefs.h>

#include <string>
#include <vector>

class BString;

// What a batch journal holds and how its records are laid out on the disk: the magic, the
// format's version and random bytes of its own, then records. A record is its body's
// length and signature, then the body, whose first byte says what it is. Each signature is
// keyed with the user's journal key and covers the signature before it, so that no record
// can be made, changed, moved or taken from another journal without the key; the first
// one's covers the header. The encoders append framed records; the decoders take one
// record's body and fail on anything but a whole, sound one.
class JournalFormat
{
public:
	enum change_kind
	{
		// A typed attribute: its raw data and type code.
		kAttributeChange = 1,
		// The file's last 128 bytes when they are an ID3v1 tag, and the file's size.
		kTagChange = 2,
		// The leaf name; before it the old one, after it the new one.
		kNameChange = 3,
		// A field of another tag format, by its name, as that format's writer gives it.
		kFieldChange = 4,
		// The file's size, which the batch leaves as it is: what tells a renamed file once
		// a write of ours has put another node in its place. Journals made before have none.
		kSizeChange = 5
	};

	enum record_type : uint8
	{
		kBatchRecord = 'H',
		kBeforeRecord = 'B',
		kAfterRecord = 'A',
		kEndRecord = 'E',
		// Appended to a journal that is undone but could not be removed. Its signature
		// covers the header's alone, so that it is checked without reading the rest.
		kUndoneRecord = 'U'
	};

	// The signing of one journal's records in turn.
	struct Chain
	{
		std::string key;
		std::string last;
	};

	struct Value
	{
		bool present = false;
		uint32 type = 0;
		int64 size = 0;
		std::string data;

		bool operator==(const Value& other) const = default;
		// The same but for the type, which the state after leaves out.
		bool SameData(const Value& other) const
		{
			return present == other.present && size == other.size && data == other.data;
		}
	};

	struct Change
	{
		uint8 kind = 0;
		std::string name;
		Value before;
		Value after;
		// Whether after holds what the worker wrote, so that it need not be read back.
		bool afterWritten = false;
	};

	// One file of the batch, known by device, inode and the path it had before.
	struct FileRecord
	{
		uint64 device = 0;
		uint64 node = 0;
		std::string folder;
		std::string leaf;
		std::vector<Change> changes;
		// Whether the state after the change reached the journal.
		bool afterKnown = false;
		// The node after the change: another one where a tag writer put a new file in
		// the old one's place.
		uint64 deviceAfter = 0;
		uint64 nodeAfter = 0;

		// The leaf the batch gave the file: the new name of a rename, else the old one.
		std::string LeafAfter() const;
	};

	// The magic, the version and the random bytes; then the length and signature before
	// each record's body.
	static const size_t kHeaderSize = 28;
	static const size_t kSignatureSize = 16;
	static const size_t kFrameSize = 4 + kSignatureSize;
	// No record is longer: a file's values with its tag's bytes take far less.
	static const uint32 kMaxRecordSize = 16 * 1024 * 1024;
	static const uint32 kVersion = 2;

	// The magic, the version, the random bytes and the batch's record, which says how many
	// files the batch takes; chain is set for the records that follow. The records are
	// appended unsigned: Sign() signs them in the order they go to the disk.
	static void AppendHeader(const std::string& key, const char* batchName, uint32 fileCount,
	                         Chain* chain, std::string* out);
	// The file's state before its changes.
	static void AppendBefore(uint32 number, const FileRecord& record, std::string* out);
	// The file's node and each change's state after.
	static void AppendAfter(uint32 number, const FileRecord& record, std::string* out);
	static void AppendEnd(std::string* out);
	// Signs the framed records of records from the offset from on, in turn.
	static void Sign(Chain* chain, std::string* records, size_t from);
	// The mark of an undone journal, for the journal of that header.
	static void AppendUndone(const std::string& key, const char* header, std::string* out);

	// Checks the magic and the version of the bytes that begin a journal, and starts chain
	// with key for its records; fails with a message for the user.
	static status_t ReadHeader(const char* data, size_t size, const std::string& key, Chain* chain,
	                           BString* error);
	// Whether the bytes begin with the magic, or with as much of it as they hold.
	static bool BeginsJournal(const char* data, size_t size);
	// The body's length and signature from the frame of kFrameSize bytes at data.
	static void ReadFrame(const char* data, uint32* length, std::string* signature);
	// Whether signature is the next of chain for the body; chain moves on when it is.
	static bool Verify(Chain* chain, const std::string& body, const std::string& signature);
	// The kind of record the body holds; 0 for an empty one.
	static uint8 RecordType(const std::string& body);
	// The decoders of each record's body, its type byte and all; false for a body that is
	// not whole and sound.
	static bool ReadBatch(const std::string& body, std::string* batchName, uint32* fileCount);
	static bool ReadBefore(const std::string& body, uint32* number, FileRecord* record);
	// Into record its node after and, for each change of the body, a change that holds
	// only its state after.
	static bool ReadAfter(const std::string& body, uint32* number, FileRecord* record);
	static bool ReadEnd(const std::string& body);
	// Whether every name and value of the record fits its kind: a leaf name, an ID3v1 tag
	// of exactly 128 bytes that begin "TAG", a size no smaller than the bytes kept.
	static bool IsSound(const FileRecord& record);
	static bool ReadUndone(const std::string& body);
};

#endif // JOURNAL_FORMAT_H
