#include "panels/JournalReader.h"

#include <Catalog.h>
#include <File.h>
#include <String.h>

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "JournalReader"

JournalReader::JournalReader() : fPosition(0), fFinished(false)
{
}

status_t
JournalReader::Load(const char* path, BString* error)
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
		*error = B_TRANSLATE("The journal of the last batch cannot be read.");
		return status;
	}
	fContent.assign((size_t)size, '\0');
	if (file.ReadAt(0, fContent.data(), fContent.size()) != (ssize_t)fContent.size()) {
		fContent.clear();
		*error = B_TRANSLATE("The journal of the last batch cannot be read.");
		return B_IO_ERROR;
	}
	status = _Parse(error);
	fContent.clear();
	fContent.shrink_to_fit();
	if (status != B_OK)
		fFiles.clear();
	return status;
}

status_t
JournalReader::_Parse(BString* error)
{
	status_t status = JournalFormat::ReadHeader(fContent.data(), fContent.size(), error);
	if (status != B_OK)
		return status;

	fPosition = JournalFormat::kHeaderSize;
	bool first = true;
	bool sound = true;
	std::string body;
	while (sound && fPosition < fContent.size()) {
		frame_result result = _NextRecord(&body);
		// A batch cut short by a crash may end in a record that was being written; the
		// files of that record's group were not touched yet.
		if (result == kCutShort && !fFinished && !first)
			break;
		sound = result == kWholeRecord && _Take(body, first);
		first = false;
	}
	if (!sound || first) {
		*error = B_TRANSLATE("The journal of the last batch is damaged.");
		return B_BAD_DATA;
	}
	return B_OK;
}

JournalReader::frame_result
JournalReader::_NextRecord(std::string* body)
{
	size_t left = fContent.size() - fPosition;
	uint32 length = 0;
	uint32 checksum = 0;
	if (left >= JournalFormat::kFrameSize)
		JournalFormat::ReadFrame(fContent.data() + fPosition, &length, &checksum);
	bool complete = left >= JournalFormat::kFrameSize && length <= left - JournalFormat::kFrameSize;
	body->clear();
	if (complete)
		body->assign(fContent, fPosition + JournalFormat::kFrameSize, length);
	if (!complete || JournalFormat::Checksum(body->data(), body->size()) != checksum) {
		bool last = !complete || length == left - JournalFormat::kFrameSize;
		return last ? kCutShort : kDamaged;
	}
	fPosition += JournalFormat::kFrameSize + length;
	return kWholeRecord;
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
			return JournalFormat::ReadBatch(body, &fBatchName);
		case JournalFormat::kBeforeRecord: {
			uint32 number = 0;
			JournalFormat::FileRecord file;
			if (!JournalFormat::ReadBefore(body, &number, &file) || number != fFiles.size())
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
	return false;
}

bool
JournalReader::_TakeAfter(const std::string& body)
{
	uint32 number = 0;
	JournalFormat::FileRecord after;
	if (!JournalFormat::ReadAfter(body, &number, &after) || number >= fFiles.size())
		return false;
	JournalFormat::FileRecord& file = fFiles[number];
	if (after.changes.size() != file.changes.size())
		return false;
	for (size_t i = 0; i < file.changes.size(); i++)
		file.changes[i].after = std::move(after.changes[i].after);
	file.afterKnown = true;
	file.deviceAfter = after.deviceAfter;
	file.nodeAfter = after.nodeAfter;
	return true;
}
