#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <Node.h>

class BEntry;
struct entry_ref;

// A folder, read entry by entry. Links to folders are followed.
class BDirectory : public BNode
{
public:
	BDirectory();
	BDirectory(const entry_ref* ref);
	BDirectory(const BEntry* entry);
	BDirectory(const char* path);
	virtual ~BDirectory();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	virtual void Unset() override;

	// Each entry once, without "." and ".."; B_ENTRY_NOT_FOUND after the last.
	virtual status_t GetNextRef(entry_ref* ref);
	virtual status_t GetNextEntry(BEntry* entry, bool traverse = false);
	virtual status_t Rewind();
	virtual int32 CountEntries();

	status_t GetEntry(BEntry* entry) const;
	bool Contains(const char* name) const;

private:
	void* fDir;
	dev_t fDevice;
	ino_t fInode;
};

// Creates path and every missing folder above it.
status_t create_directory(const char* path, mode_t mode);

#endif // _DIRECTORY_H
