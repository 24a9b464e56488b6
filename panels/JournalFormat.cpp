#include "panels/JournalFormat.h"

#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <Catalog.h>
#include <String.h>

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "JournalFormat"

// All numbers are little-endian; the checksum is the standard CRC-32.
static const char kMagic[8] = {'Q', 'V', 'J', 'O', 'U', 'R', 'N', 'L'};
static const uint32 kVersion = 1;

namespace {

// Appends one framed record to a string: the frame is filled in once the body is whole, so
// that the body is built in place and never copied.
class Encoder
{
public:
	Encoder(std::string* out, uint8 type) : fOut(out), fStart(out->size())
	{
		fOut->append(JournalFormat::kFrameSize, '\0');
		Int(type, 1);
	}
	~Encoder()
	{
		const char* body = fOut->data() + fStart + JournalFormat::kFrameSize;
		size_t length = fOut->size() - fStart - JournalFormat::kFrameSize;
		_Put(fStart, length, 4);
		_Put(fStart + 4, JournalFormat::Checksum(body, length), 4);
	}

	void Int(uint64 value, int bytes)
	{
		char little[8];
		for (int i = 0; i < bytes; i++)
			little[i] = (char)((value >> (8 * i)) & 0xFF);
		fOut->append(little, (size_t)bytes);
	}
	void Text(const std::string& text)
	{
		Int(text.size(), 4);
		*fOut += text;
	}
	void Put(const JournalFormat::Value& value)
	{
		Int(value.present ? 1 : 0, 1);
		Int(value.type, 4);
		Int((uint64)value.size, 8);
		Text(value.data);
	}

private:
	void _Put(size_t at, uint64 value, int bytes)
	{
		for (int i = 0; i < bytes; i++)
			(*fOut)[at + i] = (char)((value >> (8 * i)) & 0xFF);
	}

	std::string* fOut;
	size_t fStart;
};

// Reads one record's body; any read past its end, or a body of another type, makes it bad.
class Decoder
{
public:
	Decoder(const char* data, size_t size) : fData(data), fLeft(size), fGood(true) {}
	Decoder(const std::string& body, uint8 type) : Decoder(body.data(), body.size())
	{
		fGood = Int(1) == type;
	}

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
	JournalFormat::Value Get()
	{
		JournalFormat::Value value;
		uint64 present = Int(1);
		value.present = present == 1;
		if (present > 1)
			fGood = false;
		value.type = (uint32)Int(4);
		value.size = (int64)Int(8);
		value.data = Text();
		return value;
	}
	// Whether every read was whole and nothing is left.
	bool Done() const { return fGood && fLeft == 0; }
	bool Good() const { return fGood; }

private:
	const char* fData;
	size_t fLeft;
	bool fGood;
};

} // namespace

std::string
JournalFormat::FileRecord::LeafAfter() const
{
	for (const Change& change : changes) {
		if (change.kind == kNameChange && change.after.present)
			return change.after.data;
	}
	return leaf;
}

void
JournalFormat::AppendHeader(const char* batchName, std::string* out)
{
	out->append(kMagic, sizeof(kMagic));
	for (int i = 0; i < 4; i++)
		out->push_back((char)((kVersion >> (8 * i)) & 0xFF));
	Encoder batch(out, kBatchRecord);
	batch.Text(batchName);
}

void
JournalFormat::AppendBefore(uint32 number, const FileRecord& record, std::string* out)
{
	Encoder body(out, kBeforeRecord);
	body.Int(number, 4);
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
}

void
JournalFormat::AppendAfter(uint32 number, const FileRecord& record, std::string* out)
{
	Encoder body(out, kAfterRecord);
	body.Int(number, 4);
	body.Int(record.deviceAfter, 8);
	body.Int(record.nodeAfter, 8);
	body.Int(record.changes.size(), 2);
	for (const Change& change : record.changes)
		body.Put(change.after);
}

void
JournalFormat::AppendEnd(std::string* out)
{
	Encoder end(out, kEndRecord);
}

status_t
JournalFormat::ReadHeader(const char* data, size_t size, BString* error)
{
	if (size < kHeaderSize || memcmp(data, kMagic, sizeof(kMagic)) != 0) {
		*error = B_TRANSLATE("The file is not a batch journal of this program.");
		return B_BAD_DATA;
	}
	uint32 version = (uint32)Decoder(data + sizeof(kMagic), 4).Int(4);
	if (version != kVersion) {
		char text[128];
		snprintf(text, sizeof(text),
		         B_TRANSLATE("The journal was written in format %u, which this version of the "
		                     "program does not know."),
		         (unsigned)version);
		*error = text;
		return B_BAD_DATA;
	}
	return B_OK;
}

void
JournalFormat::ReadFrame(const char* data, uint32* length, uint32* checksum)
{
	Decoder frame(data, kFrameSize);
	*length = (uint32)frame.Int(4);
	*checksum = (uint32)frame.Int(4);
}

uint32
JournalFormat::Checksum(const char* data, size_t size)
{
	return (uint32)crc32_z(crc32_z(0, NULL, 0), (const Bytef*)data, size);
}

uint8
JournalFormat::RecordType(const std::string& body)
{
	return body.empty() ? 0 : (uint8)body[0];
}

bool
JournalFormat::ReadBatch(const std::string& body, std::string* batchName)
{
	Decoder record(body, kBatchRecord);
	*batchName = record.Text();
	return record.Done();
}

bool
JournalFormat::ReadBefore(const std::string& body, uint32* number, FileRecord* file)
{
	Decoder record(body, kBeforeRecord);
	*number = (uint32)record.Int(4);
	file->device = record.Int(8);
	file->node = record.Int(8);
	file->folder = record.Text();
	file->leaf = record.Text();
	file->deviceAfter = file->device;
	file->nodeAfter = file->node;
	uint64 count = record.Int(2);
	for (uint64 i = 0; i < count && record.Good(); i++) {
		Change change;
		change.kind = (uint8)record.Int(1);
		change.name = record.Text();
		change.before = record.Get();
		change.after = record.Get();
		if (change.kind < kAttributeChange || change.kind > kFieldChange)
			break;
		file->changes.push_back(change);
	}
	return file->changes.size() == count && record.Done();
}

bool
JournalFormat::ReadAfter(const std::string& body, uint32* number, FileRecord* file)
{
	Decoder record(body, kAfterRecord);
	*number = (uint32)record.Int(4);
	file->deviceAfter = record.Int(8);
	file->nodeAfter = record.Int(8);
	uint64 count = record.Int(2);
	for (uint64 i = 0; i < count && record.Good(); i++) {
		Change change;
		change.after = record.Get();
		file->changes.push_back(change);
	}
	return record.Done();
}

bool
JournalFormat::ReadEnd(const std::string& body)
{
	return Decoder(body, kEndRecord).Done();
}
