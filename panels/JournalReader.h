#ifndef JOURNAL_READER_H
#define JOURNAL_READER_H

#include <string>
#include <vector>

#include "panels/JournalFormat.h"

class BString;

// A batch's journal as read back for the undo: its name, and each file's record with what
// it held before and, where that reached the journal, after. Only a journal of ours is
// taken; one that is damaged or not ours is refused whole, never acted on.
class JournalReader
{
public:
	JournalReader();

	// Fails with a message for the user for anything but a journal of ours.
	status_t Load(const char* path, BString* error);
	int32 CountFiles() const { return (int32)fFiles.size(); }
	const JournalFormat::FileRecord& FileAt(int32 index) const { return fFiles[index]; }
	bool IsFinished() const { return fFinished; }
	const char* BatchName() const { return fBatchName.c_str(); }

private:
	enum frame_result
	{
		kWholeRecord,
		// A record that was being written when the batch was cut short.
		kCutShort,
		kDamaged
	};

	status_t _Parse(BString* error);
	// The body of the next record, its checksum checked, and where it ends.
	frame_result _NextRecord(std::string* body);
	bool _Take(const std::string& body, bool first);
	bool _TakeAfter(const std::string& body);

	// The journal's bytes, and how far they are taken.
	std::string fContent;
	size_t fPosition;
	std::vector<JournalFormat::FileRecord> fFiles;
	std::string fBatchName;
	bool fFinished;
};

#endif // JOURNAL_READER_H
