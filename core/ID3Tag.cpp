#include "core/ID3Tag.h"

#include <stdlib.h>
#include <string.h>

#include <DataIO.h>
#include <Debug.h>

#include "core/String.h"

ID3Tag::ID3Tag(BPositionIO* file, const off_t* fileSize, int length, int offset)
    : fFile(file), fFileSize(fileSize), fLength(length), fOffset(offset),
      fValue((char*)calloc(length + 1, 1))
{
	_debugPrintf("ID3Tag::ID3Tag(BPositionIO*, const off_t*, int, int)\n");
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

void
ID3Tag::SetValue(const char* text)
{
	_debugPrintf("ID3Tag::SetValue(const char*)\n");
	memset(fValue, 0, fLength + 1);
	if (text == nullptr)
		return;
	// A one-byte field holds a number, where a blank or a tab is a value like any other.
	if (fLength == 1) {
		fValue[0] = text[0];
		return;
	}
	String trimmed(text);
	trimmed.Trim();
	size_t length = strlen(trimmed.Value());
	memcpy(fValue, trimmed.Value(), length < (size_t)fLength ? length : fLength);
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
	if (fFile->WriteAt(position, fValue, fLength) != fLength) {
		_debugPrintf("Error writing tag.\n");
		return B_ERROR;
	}
	return B_OK;
}

void
ID3Tag::CopyTo(char* tag, int tagSize) const
{
	if (tagSize + fOffset >= 0)
		memcpy(tag + tagSize + fOffset, fValue, fLength);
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
