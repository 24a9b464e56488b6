/*
 * Reads a batch journal back into file records, taking only records signed with the user's key.
 * Load() checks the file and fetches the key; Parse() reads the header, which starts the chain,
 * and _Parse() then has _NextRecord() verify each record and _Take() put it into fFiles. The
 * records must be read in order, as each signature depends on the one before. When reading fails,
 * no files are left. Peek() stands apart: it looks at the ends of a file and touches none of this
 * state.
 */
#include "panels/JournalReader.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <Catalog.h>
#include <Entry.h>
#include <Path.h>
#include <String.h>

#include "panels/JournalFolder.h"
#include "panels/JournalKey.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "JournalReader"

// Records are read through a buffer of this size, not one system call each.
static const size_t kBufferSize = 64 * 1024;

namespace {

// Reads a file from its start in pieces of kBufferSize.
class BufferedInput : public BDataIO
{
public:
	BufferedInput(BFile* file) : fFile(file), fAt(0), fEnd(0), fBuffer(new char[kBufferSize]) {}

	virtual ssize_t Read(void* buffer, size_t size) override
	{
		char* to = static_cast<char*>(buffer);
		size_t done = 0;
		while (done < size) {
			if (fAt == fEnd) {
				ssize_t read = fFile->Read(fBuffer.get(), kBufferSize);
				// Bytes already copied are returned first; the end or an error shows only when
				// there are none.
				if (read <= 0)
					return done > 0 ? (ssize_t)done : read;
				fAt = 0;
				fEnd = (size_t)read;
			}
			size_t piece = std::min(size - done, fEnd - fAt);
			memcpy(to + done, fBuffer.get() + fAt, piece);
			fAt += piece;
			done += piece;
		}
		return (ssize_t)done;
	}
	virtual ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

private:
	// Not owned; it must outlive this object.
	BFile* fFile;
	// The bytes from fAt up to fEnd are read from the file but not yet handed out.
	size_t fAt;
	size_t fEnd;
	std::unique_ptr<char[]> fBuffer;
};

} // namespace

// The journal at path, opened for reading, when it is a file of the user's that no one
// else can change, reached by no link, within the journals' bound.
static status_t
open_trusted(const char* path, BFile* file, off_t* size, BString* error)
{
	BPath folder;
	status_t status = BPath(path).GetParent(&folder);
	if (status != B_OK) {
		*error = B_TRANSLATE("The journal of the last batch cannot be found.");
		return status;
	}
	// The folder comes first: whoever can change it can put another file in the journal's place,
	// whatever that file's own mode says.
	status = JournalFolder::Check(folder.Path(), error);
	if (status != B_OK)
		return status;
	struct stat st;
	// A link is not followed, and so is refused. Only writing by others is ruled out here, while
	// the key's file may not even be read by them.
	if (BEntry(path, false).GetStat(&st) != B_OK || !S_ISREG(st.st_mode) ||
	    st.st_uid != geteuid() || (st.st_mode & 022) != 0) {
		*error =
		    B_TRANSLATE("The journal of the last batch is not a file of your own that only you can "
		                "change, so it cannot be trusted.");
		return B_NOT_ALLOWED;
	}
	if (st.st_size > JournalFolder::kMaxTotalSize) {
		*error = B_TRANSLATE(
		    "The journal of the last batch is larger than any journal of this program.");
		return B_BAD_DATA;
	}
	struct stat opened;
	if (file->SetTo(path, B_READ_ONLY) != B_OK || file->GetStat(&opened) != B_OK) {
		*error = B_TRANSLATE("The journal of the last batch cannot be read.");
		return B_IO_ERROR;
	}
	// Swapped for another since it was looked at.
	if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
		*error = B_TRANSLATE("The journal of the last batch changed while it was opened.");
		return B_NOT_ALLOWED;
	}
	*size = opened.st_size;
	return B_OK;
}

JournalReader::JournalReader() : fInput(NULL), fLeft(0), fBatchFiles(0), fFinished(false)
{
}

// Whatever cannot be read or told for certain counts as kJournal, so that kEmpty and kUndone are
// given only on evidence.
JournalReader::peek_result
JournalReader::Peek(const char* path)
{
	BFile file(path, B_READ_ONLY);
	off_t size = 0;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK)
		return kJournal;
	// 28 bytes of header and the 20 of the first frame.
	char head[JournalFormat::kHeaderSize + JournalFormat::kFrameSize];
	ssize_t read = file.ReadAt(0, head, sizeof(head));
	if (read < 0)
		return kJournal;
	// Only a start of a header of ours, or a header and the batch's record alone.
	if (!JournalFormat::BeginsJournal(head, (size_t)read))
		return kJournal;
	// A journal of another version is no empty one of this.
	const char version[4] = {(char)JournalFormat::kVersion, 0, 0, 0};
	// The version's 4 bytes follow the 8 of the magic. The array above holds only its low byte,
	// which is enough while kVersion is below 256.
	if (read >= 12 && memcmp(head + 8, version, 4) != 0)
		return kJournal;
	// The batch's frame was not written whole, so no file can have been recorded.
	if (read < (ssize_t)sizeof(head))
		return kEmpty;
	uint32 length = 0;
	std::string signature;
	JournalFormat::ReadFrame(head + JournalFormat::kHeaderSize, &length, &signature);
	// A batch name of 5 bytes makes a body of 1 + 4 + 5 + 4 = 14, so a file of up to 48 + 14 = 62
	// bytes has nothing after the batch's record.
	if ((uint64)size <= sizeof(head) + (uint64)length)
		return kEmpty;

	std::string key;
	BString error;
	if (JournalKey::Get(&key, &error) != B_OK)
		return kJournal;
	// The mark depends on the key and the header alone, so it can be built again here and compared
	// with the file's last 21 bytes, its frame and type byte.
	std::string mark;
	JournalFormat::AppendUndone(key, head, &mark);
	std::string tail(mark.size(), '\0');
	if (file.ReadAt(size - (off_t)mark.size(), tail.data(), tail.size()) == (ssize_t)tail.size() &&
	    tail == mark)
		return kUndone;
	return kJournal;
}

status_t
JournalReader::Load(const char* path, BString* error)
{
	// Cleared here too, since a failure before Parse() would otherwise leave the files of an
	// earlier journal.
	fFiles.clear();
	BFile file;
	off_t size = 0;
	status_t status = open_trusted(path, &file, &size, error);
	if (status != B_OK)
		return status;
	std::string key;
	status = JournalKey::Get(&key, error);
	if (status != B_OK)
		return status;
	BufferedInput input(&file);
	return Parse(&input, size, key, error);
}

status_t
JournalReader::Parse(BDataIO* input, off_t size, const std::string& key, BString* error)
{
	fFiles.clear();
	fFinished = false;
	fBatchName.clear();
	fBatchFiles = 0;
	fInput = input;
	// Each read counts down from this, so nothing beyond size is read even if input has more.
	fLeft = size;
	// A file shorter than a header is read as far as it goes, and ReadHeader() finds the fitting
	// message.
	fHeader.assign(std::min((off_t)JournalFormat::kHeaderSize, size), '\0');
	status_t status = B_OK;
	if (!_Read(fHeader.data(), fHeader.size())) {
		*error = B_TRANSLATE("The journal of the last batch cannot be read.");
		status = B_IO_ERROR;
	} else {
		status = JournalFormat::ReadHeader(fHeader.data(), fHeader.size(), key, &fChain, error);
	}
	if (status == B_OK)
		status = _Parse(error);
	// The input is the caller's and is not kept beyond this call.
	fInput = NULL;
	if (status != B_OK)
		fFiles.clear();
	return status;
}

// All or nothing: a short read counts as a failure and leaves fLeft as it was.
bool
JournalReader::_Read(void* buffer, size_t size)
{
	if ((off_t)size > fLeft || fInput->Read(buffer, size) != (ssize_t)size)
		return false;
	fLeft -= (off_t)size;
	return true;
}

status_t
JournalReader::_Parse(BString* error)
{
	bool first = true;
	bool sound = true;
	std::string body;
	while (sound && fLeft > 0) {
		frame_result result = _NextRecord(&body);
		if (result == kUndoneMark) {
			*error = B_TRANSLATE("The journal of the last batch was undone already.");
			return B_NOT_ALLOWED;
		}
		// A batch cut short by a crash may end in a record that was being written; the
		// files of that record's group were not touched yet.
		if (result == kCutShort && !fFinished && !first)
			break;
		sound = result == kWholeRecord && _Take(body, first);
		first = false;
	}
	// first is still set when not even the batch's record was there, as in a file of just a
	// header.
	if (!sound || first) {
		*error = B_TRANSLATE("The journal of the last batch is damaged.");
		return B_BAD_DATA;
	}
	return B_OK;
}

JournalReader::frame_result
JournalReader::_NextRecord(std::string* body)
{
	char frame[JournalFormat::kFrameSize];
	if (!_Read(frame, sizeof(frame)))
		return kCutShort;
	uint32 length = 0;
	std::string signature;
	JournalFormat::ReadFrame(frame, &length, &signature);
	// Checked before memory is taken for the body. A length beyond the end is what a half-written
	// record looks like.
	if ((off_t)length > fLeft)
		return kCutShort;
	if (length > JournalFormat::kMaxRecordSize)
		return kDamaged;
	body->assign(length, '\0');
	// By fLeft these bytes should be there, so this is no cut-off end.
	if (!_Read(body->data(), length))
		return kDamaged;
	if (JournalFormat::Verify(&fChain, *body, signature))
		return kWholeRecord;
	// A wrong signature is damage in the middle of the journal. At its very end it may also be the
	// undone mark, signed from the header instead of the chain, or a record whose bytes did not
	// all reach the disk.
	bool last = fLeft == 0;
	std::string mark;
	JournalFormat::AppendUndone(fChain.key, fHeader.data(), &mark);
	if (last && std::string(frame, sizeof(frame)) + *body == mark)
		return kUndoneMark;
	return last ? kCutShort : kDamaged;
}

// The batch's record comes first and only there; nothing follows the end.
bool
JournalReader::_Take(const std::string& body, bool first)
{
	uint8 type = JournalFormat::RecordType(body);
	if (fFinished || first != (type == JournalFormat::kBatchRecord))
		return false;
	switch (type) {
		case JournalFormat::kBatchRecord:
			return JournalFormat::ReadBatch(body, &fBatchName, &fBatchFiles);
		case JournalFormat::kBeforeRecord: {
			uint32 number = 0;
			JournalFormat::FileRecord file;
			// Files are numbered from 0 without gaps, so that a number is also the index in fFiles
			// by which after records find their file.
			if (!JournalFormat::ReadBefore(body, &number, &file) || number != fFiles.size() ||
			    !JournalFormat::IsSound(file))
				return false;
			fFiles.push_back(std::move(file));
			return true;
		}
		case JournalFormat::kAfterRecord:
			return _TakeAfter(body);
		case JournalFormat::kEndRecord:
			fFinished = JournalFormat::ReadEnd(body);
			return fFinished;
	}
	// Any other type is refused, even with a good signature.
	return false;
}

bool
JournalReader::_TakeAfter(const std::string& body)
{
	uint32 number = 0;
	JournalFormat::FileRecord after;
	// An after record needs its before record ahead of it.
	if (!JournalFormat::ReadAfter(body, &number, &after) || number >= fFiles.size())
		return false;
	JournalFormat::FileRecord& file = fFiles[number];
	if (after.changes.size() != file.changes.size())
		return false;
	// Only the values after are taken over; kind, name and the value before are known from the
	// before record alone.
	for (size_t i = 0; i < file.changes.size(); i++)
		file.changes[i].after = std::move(after.changes[i].after);
	file.afterKnown = true;
	file.deviceAfter = after.deviceAfter;
	file.nodeAfter = after.nodeAfter;
	// Checked again, because the new values can be judged only by the kinds the before record
	// gave.
	return JournalFormat::IsSound(file);
}
