/*
 * Renames a directory entry without replacing an existing one, by whichever of two ways the file
 * system supports. rename_no_replace() asks the kernel first and turns to link_and_unlink() only
 * when the call itself is refused. rename_case_only() builds on it with two such renames through a
 * temporary name. The fault bits make either kernel call act as refused, so both paths can be run
 * anywhere.
 */
#include "NoReplaceRename.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <Debug.h>

#include "StorageErrors.h"

namespace BPrivate {

namespace {

std::atomic<uint32> sFaults(B_RENAME_FAULT_NONE);
// Together with the process id this makes temporary names that differ between processes and
// between calls of one process.
std::atomic<uint32> sTemporaryCount(0);

bool
faulty(uint32 fault)
{
	return (sFaults.load(std::memory_order_relaxed) & fault) != 0;
}

// What a file system says when it cannot do a call at all, rather than failing it.
bool
unsupported(int error)
{
	// linkat() answers EPERM on a file system that has no hard links, so it counts here as well.
	return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// For a moment both names exist, so an interruption leaves the file reachable under at least one
// of them.
status_t
link_and_unlink(int oldFolder, const char* oldName, int newFolder, const char* newName)
{
	int result = faulty(B_RENAME_FAULT_NO_LINK) ? (errno = EPERM, -1)
	                                            : linkat(oldFolder, oldName, newFolder, newName, 0);
	if (result != 0) {
		int error = errno;
		if (error == EEXIST)
			return B_FILE_EXISTS;
		if (unsupported(error)) {
			_debugPrintf("rename_no_replace(): the file system can neither rename nor link %s "
			             "without replacing\n",
			             oldName);
			return B_NOT_SUPPORTED;
		}
		return status_for_errno(error);
	}
	if (unlinkat(oldFolder, oldName, 0) != 0) {
		int error = errno;
		// Both names are the same file: dropping the new one gives the old state back.
		unlinkat(newFolder, newName, 0);
		return status_for_errno(error);
	}
	return B_OK;
}

} // namespace

status_t
rename_no_replace(int oldFolder, const char* oldName, int newFolder, const char* newName)
{
	// The simulated failure sets errno as the kernel would, so the code below needs no case for
	// it.
	int result = faulty(B_RENAME_FAULT_NO_NOREPLACE)
	                 ? (errno = EINVAL, -1)
	                 : renameat2(oldFolder, oldName, newFolder, newName, RENAME_NOREPLACE);
	if (result == 0)
		return B_OK;
	int error = errno;
	if (error == EINVAL || error == ENOSYS)
		return link_and_unlink(oldFolder, oldName, newFolder, newName);
	return status_for_errno(error);
}

status_t
rename_case_only(int folder, const char* oldName, const char* newName)
{
	struct stat oldNode;
	struct stat newNode;
	// The same device and inode under both names is what tells a change of case from a clash;
	// links are compared themselves, not their targets.
	if (fstatat(folder, oldName, &oldNode, AT_SYMLINK_NOFOLLOW) != 0 ||
	    fstatat(folder, newName, &newNode, AT_SYMLINK_NOFOLLOW) != 0 ||
	    oldNode.st_dev != newNode.st_dev || oldNode.st_ino != newNode.st_ino) {
		return B_FILE_EXISTS;
	}
	char temporary[64];
	status_t status = B_FILE_EXISTS;
	// Only a taken temporary name is worth another try: .rename-812-0 is followed by
	// .rename-812-1, at most 16 in all.
	for (int attempt = 0; attempt < 16 && status == B_FILE_EXISTS; attempt++) {
		snprintf(temporary, sizeof(temporary), ".rename-%d-%u", (int)getpid(),
		         (unsigned)sTemporaryCount.fetch_add(1));
		status = rename_no_replace(folder, oldName, folder, temporary);
	}
	if (status != B_OK)
		return status;
	status = rename_no_replace(folder, temporary, folder, newName);
	// Another entry holds the name after all (a second link of one file): back again.
	if (status != B_OK && rename_no_replace(folder, temporary, folder, oldName) != B_OK)
		_debugPrintf("rename_case_only(): %s is left as %s\n", oldName, temporary);
	return status;
}

void
set_rename_faults(uint32 faults)
{
	sFaults.store(faults, std::memory_order_relaxed);
}

} // namespace BPrivate
