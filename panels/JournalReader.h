#ifndef JOURNAL_READER_H
#define JOURNAL_READER_H

#include <File.h>

#include <string>
#include <vector>

#include "panels/JournalFormat.h"

class BString;

// A batch's journal as read back for the undo: its name, and each file's record with what
// it held before and, where that reached the journal, after. Only a journal of ours is
// taken: a file of the user's in the user's own journals' folder, not a link, within the
// journals' size bound, and signed with the user's key. One that is damaged or not ours
// is refused whole, never acted on. Records are read as a stream.
class JournalReader
{
public:
	enum peek_result
	{
		kJournal,
		// Begun and never given a file: the batch was killed as it started.
		kEmpty,
		// Undone already, but kept where it could not be removed.
		kUndone
	};

	JournalReader();

	// What the journal's first and last bytes say of it, with no check of the rest.
	static peek_result Peek(const char* path);

	// Fails with a message for the user for anything but a journal of ours.
	status_t Load(const char* path, BString* error);
	// Takes a journal's bytes signed with key, as Load() takes a file's, without the checks
	// of the file itself.
	status_t Parse(BDataIO* input, off_t size, const std::string& key, BString* error);
	int32 CountFiles() const { return (int32)fFiles.size(); }
	const JournalFormat::FileRecord& FileAt(int32 index) const { return fFiles[index]; }
	bool IsFinished() const { return fFinished; }
	// How many files the batch took, as it began; 0 when it took none.
	uint32 CountBatchFiles() const { return fBatchFiles; }
	const char* BatchName() const { return fBatchName.c_str(); }
	// The journal's header, of JournalFormat::kHeaderSize bytes, once loaded.
	const char* Header() const { return fHeader.data(); }

private:
	enum frame_result
	{
		kWholeRecord,
		// A record that was being written when the batch was cut short.
		kCutShort,
		kDamaged,
		kUndoneMark
	};

	status_t _Parse(BString* error);
	// The body of the next record, its signature checked.
	frame_result _NextRecord(std::string* body);
	bool _Read(void* buffer, size_t size);
	bool _Take(const std::string& body, bool first);
	bool _TakeAfter(const std::string& body);

	BDataIO* fInput;
	// What is left of the journal to read.
	off_t fLeft;
	std::string fHeader;
	JournalFormat::Chain fChain;
	std::vector<JournalFormat::FileRecord> fFiles;
	std::string fBatchName;
	uint32 fBatchFiles;
	bool fFinished;
};

#endif // JOURNAL_READER_H
