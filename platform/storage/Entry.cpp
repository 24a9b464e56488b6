/*
 * Keeps a ref to an entry together with a status, and works on the entry through its folder.
 * SetTo() has DirectoryPathCache check or make the ref; after that, GetStat(), Rename() and
 * Remove() pass the folder's descriptor and the leaf name to the *at() calls, so they need no full
 * path. The entry itself may be missing: a good status speaks for the ref, not for what is on
 * disk. The other methods return the stored status when it is an error.
 */
#include <Entry.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Debug.h>
#include <Path.h>
#include <StorageDefs.h>

#include "DirectoryPathCache.h"
#include "FolderDescriptor.h"
#include "NoReplaceRename.h"
#include "StorageErrors.h"

using BPrivate::DirectoryPathCache;
using BPrivate::status_for_errno;

namespace {

// Stricter than DirectoryPathCache::IsLeafName(): a new name may not be "." either, and must be
// shorter than B_FILE_NAME_LENGTH.
bool
valid_leaf_name(const char* name)
{
	return name != nullptr && name[0] != '\0' && strchr(name, '/') == nullptr &&
	       strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && strlen(name) < B_FILE_NAME_LENGTH;
}

} // namespace

BEntry::BEntry() : fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const entry_ref* ref, bool traverse) : fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const char* path, bool traverse) : fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const BEntry& entry) : fRef(entry.fRef), fStatus(entry.fStatus)
{
}

BEntry::~BEntry()
{
}

BEntry&
BEntry::operator=(const BEntry& entry)
{
	fRef = entry.fRef;
	fStatus = entry.fStatus;
	return *this;
}

bool
BEntry::operator==(const BEntry& entry) const
{
	// Refs are compared only when both entries are set. Otherwise the statuses decide, so two
	// entries that were never set are equal.
	if (fStatus != B_OK || entry.fStatus != B_OK)
		return fStatus == entry.fStatus;
	return fRef == entry.fRef;
}

bool
BEntry::operator!=(const BEntry& entry) const
{
	return !(*this == entry);
}

status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	if (!traverse) {
		// No path is needed: that the folder still exists is enough.
		status_t status = DirectoryPathCache::CheckRef(ref);
		if (status != B_OK)
			return fStatus = status;
		fRef = *ref;
		return fStatus = B_OK;
	}
	std::string path;
	status_t status = DirectoryPathCache::PathFor(ref, &path);
	if (status != B_OK)
		return fStatus = status;
	fRef = *ref;
	struct stat st;
	// Only a link needs resolving. A failed lstat() is no error here, because an entry may name
	// something that does not exist yet.
	if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
		return fStatus = B_OK;
	char target[PATH_MAX];
	if (realpath(path.c_str(), target) == nullptr) {
		_debugPrintf("BEntry::SetTo(): %s is a broken link\n", path.c_str());
		fRef = entry_ref();
		return fStatus = B_ENTRY_NOT_FOUND;
	}
	// realpath() has followed the whole chain of links, so the ref now names the final target in
	// the target's own folder.
	return fStatus = DirectoryPathCache::RefFor(target, &fRef);
}

status_t
BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	entry_ref ref;
	status_t status = DirectoryPathCache::RefFor(path, &ref);
	if (status != B_OK)
		return fStatus = status;
	// RefFor() has just remembered the folder, so the lookup by device and inode in this call can
	// find it.
	return SetTo(&ref, traverse);
}

void
BEntry::Unset()
{
	fRef = entry_ref();
	fStatus = B_NO_INIT;
}

status_t
BEntry::InitCheck() const
{
	return fStatus;
}

// A broken link exists, since GetStat() looks at the link itself. An error of another kind, such
// as a folder that cannot be searched, also gives false.
bool
BEntry::Exists() const
{
	struct stat st;
	return GetStat(&st) == B_OK;
}

status_t
BEntry::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	BPrivate::FolderDescriptor folder(fRef.device, fRef.directory);
	status_t status = folder.InitCheck();
	if (status != B_OK)
		return status;
	return fstatat(folder.Descriptor(), fRef.name, st, AT_SYMLINK_NOFOLLOW) == 0
	           ? B_OK
	           : status_for_errno(errno);
}

status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	*ref = fRef;
	return B_OK;
}

status_t
BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(&fRef);
}

// The caller must provide room for the whole name and its terminating zero.
status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	strcpy(buffer, fRef.name);
	return B_OK;
}

status_t
BEntry::GetParent(BEntry* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	// The folder's path is copied out before parent is changed, so parent may be this same entry.
	// The root, held as "/" with the leaf ".", comes out as its own parent.
	std::string folder;
	status_t status = DirectoryPathCache::Find(fRef.device, fRef.directory, &folder);
	if (status != B_OK)
		return status;
	return parent->SetTo(folder.c_str());
}

status_t
BEntry::Rename(const char* name, bool clobber)
{
	if (fStatus != B_OK)
		return fStatus;
	if (!valid_leaf_name(name)) {
		_debugPrintf("BEntry::Rename(): refused new name \"%s\"\n", name ? name : "(null)");
		return B_BAD_VALUE;
	}
	// An unchanged name succeeds at once, without a look at whether the entry exists.
	if (strcmp(name, fRef.name) == 0)
		return B_OK;
	BPrivate::FolderDescriptor descriptor(fRef.device, fRef.directory);
	status_t status = descriptor.InitCheck();
	if (status != B_OK)
		return status;
	int folder = descriptor.Descriptor();
	// renameat() replaces an existing target in one step; without clobber, a taken name must come
	// back as B_FILE_EXISTS for the case check below.
	status = clobber
	             ? (renameat(folder, fRef.name, folder, name) == 0 ? B_OK : status_for_errno(errno))
	             : BPrivate::rename_no_replace(folder, fRef.name, folder, name);
	// A file system blind to letter case takes the new name for this very entry.
	if (status == B_FILE_EXISTS && !clobber)
		status = BPrivate::rename_case_only(folder, fRef.name, name);
	if (status != B_OK) {
		_debugPrintf("BEntry::Rename(): %s to %s failed (status %d)\n", fRef.name, name,
		             (int)status);
		return status;
	}
	// The ref takes the new name only after the rename on disk succeeded, so after a failed one
	// the entry still names the old file.
	return fRef.set_name(name);
}

status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	BPrivate::FolderDescriptor descriptor(fRef.device, fRef.directory);
	status_t status = descriptor.InitCheck();
	if (status != B_OK)
		return status;
	int folder = descriptor.Descriptor();
	struct stat st;
	// unlinkat() removes a folder only with AT_REMOVEDIR, and only an empty one. As links are not
	// followed, a link to a folder is removed as a link. If the stat fails, unlinkat() reports the
	// reason. The ref and status stay as they were, so the object can still name the removed
	// entry.
	int flags = 0;
	if (fstatat(folder, fRef.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
		flags = AT_REMOVEDIR;
	return unlinkat(folder, fRef.name, flags) == 0 ? B_OK : status_for_errno(errno);
}
