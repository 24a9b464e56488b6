#ifndef _FILE_H
#define _FILE_H

#include <DataIO.h>
#include <Node.h>
#include <StorageDefs.h>

class BEntry;
struct entry_ref;

// A regular file opened for reading and/or writing. Links are followed only when it is opened
// for reading alone; an open for writing refuses a link (B_BAD_TYPE). A file it creates is
// private to the user (mode 0600).
class BFile : public BNode, public BPositionIO
{
public:
	BFile();
	BFile(const entry_ref* ref, uint32 openMode);
	BFile(const BEntry* entry, uint32 openMode);
	BFile(const char* path, uint32 openMode);
	virtual ~BFile();

	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);
	status_t SetTo(const char* path, uint32 openMode);
	// The same, a file it creates given these permissions (before the umask) from the
	// start: a private file is never open to others, not even empty.
	status_t SetTo(const char* path, uint32 openMode, mode_t permissions);
	// Opens again, in openMode, the node that file has open, wherever its entry went since,
	// keeping the stat of file's opening: one call, where an open by name checks the node
	// anew. An open for writing needs a file that was not reached through a link (opened
	// for writing, or with B_NO_FOLLOW); B_NOT_ALLOWED for any other.
	status_t SetTo(const BFile* file, uint32 openMode);
	virtual void Unset() override;

	// Both reflect the open mode and are false while the file is not open.
	bool IsReadable() const;
	bool IsWritable() const;

	virtual ssize_t Read(void* buffer, size_t size) override;
	virtual ssize_t Write(const void* buffer, size_t size) override;
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	virtual off_t Seek(off_t position, uint32 seekMode) override;
	virtual off_t Position() const override;
	virtual status_t SetSize(off_t size) override;
	virtual status_t GetSize(off_t* size) const override;

private:
	// Opens name in folder (a descriptor, or AT_FDCWD for a path).
	status_t _Open(int folder, const char* name, uint32 openMode, mode_t permissions);

	uint32 fMode;
};

#endif // _FILE_H
