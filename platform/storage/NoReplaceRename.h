#ifndef _NO_REPLACE_RENAME_H
#define _NO_REPLACE_RENAME_H

#include <SupportDefs.h>

namespace BPrivate {

// Renames oldName in oldFolder to newName in newFolder (folder descriptors) without ever
// replacing an entry that exists: the kernel's no-replace rename, or where the file system
// lacks it, a hard link to the new name (which fails when the name exists) and the removal
// of the old one. B_FILE_EXISTS when the new name is taken, B_NOT_SUPPORTED where the file
// system offers neither.
status_t rename_no_replace(int oldFolder, const char* oldName, int newFolder, const char* newName);

// Renames within one folder to a name that differs only in letter case on a file system
// that takes both names for one entry: through a temporary name, each step no-replace.
// B_FILE_EXISTS when the new name is another entry after all.
status_t rename_case_only(int folder, const char* oldName, const char* newName);

// For tests: file system features to act as if missing, so that the fall-backs run.
enum rename_fault
{
	B_RENAME_FAULT_NONE = 0,
	B_RENAME_FAULT_NO_NOREPLACE = 1,
	B_RENAME_FAULT_NO_LINK = 2,
};
void set_rename_faults(uint32 faults);

} // namespace BPrivate

#endif // _NO_REPLACE_RENAME_H
