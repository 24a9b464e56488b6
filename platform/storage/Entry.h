#ifndef _ENTRY_H
#define _ENTRY_H

#include <Statable.h>
#include <SupportDefs.h>

class BDirectory;
class BPath;

// A reference to an entry: the device and folder (inode) that hold it, and its leaf name.
struct entry_ref
{
	entry_ref();
	entry_ref(dev_t device, ino_t directory, const char* name);
	entry_ref(const entry_ref& ref);
	~entry_ref();

	status_t set_name(const char* name);

	bool operator==(const entry_ref& ref) const;
	bool operator!=(const entry_ref& ref) const;
	// By device, folder, then name (no name first), so that refs can key a set or a map.
	bool operator<(const entry_ref& ref) const;
	entry_ref& operator=(const entry_ref& ref);

	dev_t device;
	ino_t directory;
	char* name;
};

// Fills ref for path; the folder that holds it must exist, the leaf need not.
status_t get_ref_for_path(const char* path, entry_ref* ref);

// An entry in a folder, existing or not.
class BEntry : public BStatable
{
public:
	BEntry();
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const char* path, bool traverse = false);
	BEntry(const BEntry& entry);
	virtual ~BEntry();

	BEntry& operator=(const BEntry& entry);
	bool operator==(const BEntry& entry) const;
	bool operator!=(const BEntry& entry) const;

	// With traverse, a link is resolved to its final target; a broken link is an error.
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const char* path, bool traverse = false);
	void Unset();
	status_t InitCheck() const;

	bool Exists() const;
	virtual status_t GetStat(struct stat* st) const override;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;
	status_t GetParent(BEntry* parent) const;

	// Renames within the entry's own folder. Without clobber an existing entry is never
	// replaced; where the file system has no such rename a hard link stands in, and where
	// it has neither the rename is refused.
	status_t Rename(const char* name, bool clobber = false);
	status_t Remove();

private:
	entry_ref fRef;
	status_t fStatus;
};

#endif // _ENTRY_H
