/*
 * Implements sequential access on top of positioned access, and two streams over memory. Read and
 * Write in BPositionIO call ReadAt or WriteAt at the current position, then Seek forward by the
 * bytes moved. Both memory streams share the helpers for reading and seeking, and differ in
 * writing: BMallocIO grows its buffer, while BMemoryIO stops at the end of the one it was given.
 * ReadAt and WriteAt leave the position alone.
 */
#include <DataIO.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The new position for Seek, or -1 when it would fall before the start.
off_t
seek_target(off_t position, uint32 seekMode, off_t current, off_t end)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET:
			base = 0;
			break;
		case SEEK_CUR:
			base = current;
			break;
		case SEEK_END:
			base = end;
			break;
		default:
			return B_BAD_VALUE;
	}
	// The first test must come before the sum, which could otherwise overflow. Positions beyond
	// the end are allowed: with an end of 10, SEEK_END and 5 give 15, while -11 is refused.
	if ((position > 0 && base > INT64_MAX - position) || base + position < 0)
		return B_BAD_VALUE;
	return base + position;
}

// Moves current as Seek does; the new position, or the error that leaves it where it was.
off_t
seek_to(off_t* current, off_t position, uint32 seekMode, off_t end)
{
	off_t target = seek_target(position, seekMode, *current, end);
	if (target >= 0)
		*current = target;
	return target;
}

// Reads from a buffer in memory of length bytes: what there is of size bytes at position.
ssize_t
read_from(const char* data, size_t length, off_t position, void* buffer, size_t size)
{
	if (buffer == nullptr || position < 0)
		return B_BAD_VALUE;
	// Reading at or past the end is not an error but gives 0 bytes. With 10 bytes of data, asking
	// for 5 at position 8 gives 2.
	if ((size_t)position >= length)
		return 0;
	size_t available = length - (size_t)position;
	if (size > available)
		size = available;
	memcpy(buffer, data + position, size);
	return size;
}

} // namespace

BDataIO::BDataIO()
{
}

BDataIO::~BDataIO()
{
}

BPositionIO::BPositionIO()
{
}

BPositionIO::~BPositionIO()
{
}

ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	ssize_t result = ReadAt(Position(), buffer, size);
	// Advances by what was really moved, which may be less than size; errors and zero leave the
	// position unchanged.
	if (result > 0)
		Seek(result, SEEK_CUR);
	return result;
}

ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	ssize_t result = WriteAt(Position(), buffer, size);
	if (result > 0)
		Seek(result, SEEK_CUR);
	return result;
}

// Default for streams that cannot be resized; BMallocIO overrides it.
status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}

status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	// Seek is not const, but measuring the end and coming back leaves the stream unchanged.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t current = self->Position();
	off_t end = self->Seek(0, SEEK_END);
	// Done before the error check, so the position is restored even when seeking to the end
	// failed.
	self->Seek(current, SEEK_SET);
	if (end < 0)
		return (status_t)end;
	*size = end;
	return B_OK;
}

BMallocIO::BMallocIO() : fData(nullptr), fLength(0), fCapacity(0), fPosition(0)
{
}

BMallocIO::~BMallocIO()
{
	free(fData);
}

ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	return read_from(fData, fLength, position, buffer, size);
}

ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == nullptr || position < 0 || size > (size_t)SSIZE_MAX)
		return B_BAD_VALUE;
	// Keeps the sum below from wrapping around to a small end, which would skip the growth and
	// write outside the buffer.
	if ((uint64)position > SIZE_MAX - size)
		return B_BAD_VALUE;
	size_t end = (size_t)position + size;
	// Writing past the end grows the buffer first, and SetSize zeroes the gap: with 4 bytes
	// stored, writing 2 at position 10 gives length 12 and zeros in bytes 4 to 9.
	if (end > fLength) {
		status_t status = SetSize(end);
		if (status != B_OK)
			return status;
	}
	memcpy(fData + position, buffer, size);
	return size;
}

off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	return seek_to(&fPosition, position, seekMode, fLength);
}

off_t
BMallocIO::Position() const
{
	return fPosition;
}

status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	size_t length = (size_t)size;
	if (length > fCapacity) {
		// Doubling from at least 256 keeps repeated small writes from reallocating each time: a
		// length of 1000 goes 256, 512, 1024. Where doubling would overflow, the exact length is
		// used.
		size_t capacity = fCapacity < 256 ? 256 : fCapacity;
		while (capacity < length)
			capacity = capacity > SIZE_MAX / 2 ? length : capacity * 2;
		// The result goes to a local first, because a failed realloc leaves the old block
		// allocated and in use.
		char* data = (char*)realloc(fData, capacity);
		if (data == nullptr)
			return B_NO_MEMORY;
		fData = data;
		fCapacity = capacity;
	}
	// Shrinking keeps the old bytes and the capacity, so growing again must clear them. The
	// position is not adjusted either way.
	if (length > fLength)
		memset(fData + fLength, 0, length - fLength);
	fLength = length;
	return B_OK;
}

const void*
BMallocIO::Buffer() const
{
	return fData;
}

size_t
BMallocIO::BufferLength() const
{
	return fLength;
}

BMemoryIO::BMemoryIO(void* data, size_t length)
    : fData((char*)data), fLength(length), fReadOnly(false), fPosition(0)
{
}

// The cast drops const only to share one field; fReadOnly makes WriteAt refuse before it touches
// the data.
BMemoryIO::BMemoryIO(const void* data, size_t length)
    : fData((char*)data), fLength(length), fReadOnly(true), fPosition(0)
{
}

BMemoryIO::~BMemoryIO()
{
}

ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	return read_from(fData, fLength, position, buffer, size);
}

ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (buffer == nullptr || position < 0)
		return B_BAD_VALUE;
	// The buffer cannot grow, so writes are cut at its end and give 0 from there on.
	if ((size_t)position >= fLength)
		return 0;
	size_t available = fLength - (size_t)position;
	if (size > available)
		size = available;
	memcpy(fData + position, buffer, size);
	return size;
}

off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	return seek_to(&fPosition, position, seekMode, fLength);
}

off_t
BMemoryIO::Position() const
{
	return fPosition;
}
