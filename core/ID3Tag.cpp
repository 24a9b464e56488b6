#include "core/ID3Tag.h"

#include <stdlib.h>
#include <string.h>

#include <Debug.h>

#include "core/String.h"

ID3Tag::ID3Tag(FILE* file, int length, int offset)
    : fFile(file), fLength(length), fOffset(offset), fValue((char*)calloc(length + 1, 1))
{
	_debugPrintf("ID3Tag::ID3Tag(FILE*, int, int)\n");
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
	char* scratch = (char*)calloc(fLength + 1, 1);
	status_t status = _Seek();
	if (status == B_OK && fread(scratch, 1, fLength, fFile) != (size_t)fLength) {
		_debugPrintf("Error reading tag.\n");
		status = B_ERROR;
	}
	if (status == B_OK)
		SetValue(scratch);
	free(scratch);
	return status;
}

// The write is flushed at once on a buffered stream too, so that a full disk shows in the
// status and not only when the file is closed.
status_t
ID3Tag::Write()
{
	_debugPrintf("ID3Tag::Write()\n");
	if (fFile == nullptr)
		return B_ERROR;
	if (_Seek() != B_OK)
		return B_ERROR;
	if (fwrite(fValue, 1, fLength, fFile) != (size_t)fLength || fflush(fFile) != 0) {
		_debugPrintf("Error writing tag.\n");
		return B_ERROR;
	}
	return B_OK;
}

status_t
ID3Tag::_Seek()
{
	if (fseek(fFile, fOffset, SEEK_END) != 0) {
		_debugPrintf("Error seeking tag.\n");
		return B_ERROR;
	}
	return B_OK;
}
