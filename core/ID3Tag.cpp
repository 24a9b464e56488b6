#include "core/ID3Tag.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include <DataIO.h>
#include <Debug.h>

#include "core/Latin1.h"
#include "core/String.h"

ID3Tag::ID3Tag(BPositionIO* file, const off_t* fileSize, int length, int offset)
    : fFile(file), fFileSize(fileSize), fLength(length), fOffset(offset), fValue(nullptr)
{
	_debugPrintf("ID3Tag::ID3Tag(BPositionIO*, const off_t*, int, int)\n");
	fValue = (char*)calloc(_Capacity(), 1);
}

ID3Tag::~ID3Tag()
{
	_debugPrintf("ID3Tag::~ID3Tag()\n");
	free(fValue);
}

const char*
ID3Tag::Value()
{
	_debugPrintf("ID3Tag::Value()\n");
	return fValue[0] != '\0' ? fValue : nullptr;
}

// Text is held as UTF-8 and stored as Latin-1 where it can be (see Latin1), so a field
// of 30 bytes holds up to 30 characters of Latin-1 or 30 bytes of other UTF-8 text.
void
ID3Tag::SetValue(const char* text)
{
	_debugPrintf("ID3Tag::SetValue(const char*)\n");
	memset(fValue, 0, _Capacity());
	if (text == nullptr)
		return;
	// A one-byte field holds a number, where a blank or a tab is a value like any other.
	if (fLength == 1) {
		fValue[0] = text[0];
		return;
	}
	String trimmed(Latin1::ToUtf8(text).c_str());
	trimmed.Trim();
	memcpy(fValue, trimmed.Value(), Latin1::FitLength(trimmed.Value(), fLength));
}

status_t
ID3Tag::Read()
{
	_debugPrintf("ID3Tag::Read()\n");
	if (fFile == nullptr)
		return B_ERROR;
	off_t position = _Position();
	if (position < 0)
		return B_ERROR;
	char* scratch = (char*)calloc(fLength + 1, 1);
	status_t status = B_OK;
	if (fFile->ReadAt(position, scratch, fLength) != fLength) {
		_debugPrintf("Error reading tag.\n");
		status = B_ERROR;
	}
	if (status == B_OK)
		SetValue(scratch);
	free(scratch);
	return status;
}

status_t
ID3Tag::Write()
{
	_debugPrintf("ID3Tag::Write()\n");
	if (fFile == nullptr)
		return B_ERROR;
	off_t position = _Position();
	if (position < 0)
		return B_ERROR;
	std::string stored(fLength, '\0');
	_Stored(stored.data());
	if (fFile->WriteAt(position, stored.data(), fLength) != fLength) {
		_debugPrintf("Error writing tag.\n");
		return B_ERROR;
	}
	return B_OK;
}

void
ID3Tag::CopyTo(char* tag, int tagSize) const
{
	if (tagSize + fOffset >= 0)
		_Stored(tag + tagSize + fOffset);
}

void
ID3Tag::TakeFrom(const char* tag, int tagSize)
{
	_debugPrintf("ID3Tag::TakeFrom(const char*, int)\n");
	if (tagSize + fOffset < 0)
		return;
	std::string scratch(tag + tagSize + fOffset, fLength);
	SetValue(scratch.c_str());
}

off_t
ID3Tag::_Position() const
{
	off_t position = *fFileSize + fOffset;
	if (*fFileSize < 0 || position < 0) {
		_debugPrintf("Error seeking tag.\n");
		return -1;
	}
	return position;
}

// A Latin-1 character takes up to two bytes in UTF-8.
size_t
ID3Tag::_Capacity() const
{
	return 2 * (size_t)fLength + 1;
}

void
ID3Tag::_Stored(char* bytes) const
{
	memset(bytes, 0, fLength);
	if (fLength == 1) {
		bytes[0] = fValue[0];
		return;
	}
	std::string stored = Latin1::Store(fValue);
	memcpy(bytes, stored.data(), stored.size() < (size_t)fLength ? stored.size() : fLength);
}
