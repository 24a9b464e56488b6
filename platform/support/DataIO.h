/*
 * Declares the stream interfaces and their memory versions. A subclass of BPositionIO supplies
 * positioned access, Seek and Position, and inherits Read, Write and GetSize, which are built from
 * those four.
 */
#ifndef _DATA_IO_H
#define _DATA_IO_H

#include <SupportDefs.h>

class BDataIO
{
public:
	BDataIO();
	virtual ~BDataIO();

	// Returns the number of bytes moved, which may be below size, or a negative error.
	virtual ssize_t Read(void* buffer, size_t size) = 0;
	virtual ssize_t Write(const void* buffer, size_t size) = 0;
};

class BPositionIO : public BDataIO
{
public:
	BPositionIO();
	virtual ~BPositionIO();

	virtual ssize_t Read(void* buffer, size_t size) override;
	virtual ssize_t Write(const void* buffer, size_t size) override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
	// Returns the new position, or a negative error.
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;
	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};

// A growing buffer in memory.
class BMallocIO : public BPositionIO
{
public:
	BMallocIO();
	virtual ~BMallocIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	virtual off_t Seek(off_t position, uint32 seekMode) override;
	virtual off_t Position() const override;
	virtual status_t SetSize(off_t size) override;

	// May be NULL before the first growth. Growing can move the block, so fetch the pointer again
	// after a write or SetSize.
	const void* Buffer() const;
	size_t BufferLength() const;

private:
	char* fData;
	size_t fLength;
	// Bytes allocated, never below fLength.
	size_t fCapacity;
	off_t fPosition;
};

// A fixed buffer in memory, read-only when built from a const pointer.
class BMemoryIO : public BPositionIO
{
public:
	BMemoryIO(void* data, size_t length);
	BMemoryIO(const void* data, size_t length);
	virtual ~BMemoryIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	virtual off_t Seek(off_t position, uint32 seekMode) override;
	virtual off_t Position() const override;

private:
	// Borrowed from the caller, who must keep it alive; the destructor frees nothing.
	char* fData;
	size_t fLength;
	bool fReadOnly;
	off_t fPosition;
};

#endif // _DATA_IO_H
