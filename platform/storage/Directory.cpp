/*
 * Opens a folder by path, ref or entry and reads its entries one at a time. The ways of opening
 * end in SetTo(const char*), which keeps one descriptor for the node and another for the directory
 * stream, and makes the folder known to DirectoryPathCache. GetNextRef() stamps its refs with the
 * folder's device and inode, which that cache later turns back into a path. Reading and counting
 * share one stream position.
 */
#include <Directory.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Debug.h>
#include <Entry.h>
#include <OS.h>

#include "DirectoryPathCache.h"
#include "StorageErrors.h"

using BPrivate::DirectoryPathCache;
using BPrivate::status_for_errno;

namespace {

bool
is_dot_or_dot_dot(const char* name)
{
	return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

} // namespace

BDirectory::BDirectory() : fDir(nullptr), fDevice(0), fInode(0)
{
}

// The delegated constructor sets fDir to null first, because SetTo() begins with Unset(), which
// closes the stream it finds. The status is dropped here, so a failure shows only in InitCheck().
BDirectory::BDirectory(const entry_ref* ref) : BDirectory()
{
	SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry) : BDirectory()
{
	SetTo(entry);
}

BDirectory::BDirectory(const char* path) : BDirectory()
{
	SetTo(path);
}

BDirectory::~BDirectory()
{
	Unset();
}

status_t
BDirectory::SetTo(const entry_ref* ref)
{
	Unset();
	std::string path;
	status_t status = DirectoryPathCache::PathFor(ref, &path);
	if (status != B_OK) {
		_SetDescriptor(-1, "", status);
		return status;
	}
	return SetTo(path.c_str());
}

status_t
BDirectory::SetTo(const BEntry* entry)
{
	Unset();
	entry_ref ref;
	status_t status = entry != nullptr ? entry->GetRef(&ref) : B_BAD_VALUE;
	if (status != B_OK) {
		_SetDescriptor(-1, "", status);
		return status;
	}
	return SetTo(&ref);
}

status_t
BDirectory::SetTo(const char* path)
{
	Unset();
	if (path == nullptr || path[0] == '\0') {
		_SetDescriptor(-1, "", B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	BPrivate::check_pending_signals();
	char absolute[PATH_MAX];
	// The path is kept for GetEntry() and the cache, so a relative one is made absolute before the
	// current folder can change.
	if (path[0] != '/' && realpath(path, absolute) != nullptr)
		path = absolute;
	int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	struct stat st;
	int readerFd = -1;
	status_t status = B_OK;
	// closedir() also closes the descriptor under its stream, so the stream gets a duplicate and
	// fd stays with the node. The tests stop at the first failure, which leaves errno as that call
	// set it.
	if (fd < 0 || fstat(fd, &st) != 0 || (readerFd = dup(fd)) < 0)
		status = status_for_errno(errno);
	DIR* dir = status == B_OK ? fdopendir(readerFd) : nullptr;
	if (status == B_OK && dir == nullptr)
		status = status_for_errno(errno);
	if (status != B_OK) {
		_debugPrintf("BDirectory::SetTo(): cannot open folder %s (status %d)\n", path, (int)status);
		if (readerFd >= 0 && dir == nullptr)
			close(readerFd);
		if (fd >= 0)
			close(fd);
		_SetDescriptor(-1, path, status);
		return status;
	}
	_SetDescriptor(fd, path, B_OK);
	fDir = dir;
	fDevice = st.st_dev;
	fInode = st.st_ino;
	DirectoryPathCache::Remember(fDevice, fInode, path, fd);
	return B_OK;
}

void
BDirectory::Unset()
{
	if (fDir != nullptr)
		closedir((DIR*)fDir);
	fDir = nullptr;
	fDevice = 0;
	fInode = 0;
	BNode::Unset();
}

status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	BPrivate::check_pending_signals();
	while (true) {
		// readdir() returns null both at the end and on an error. Only errno tells them apart, so
		// it is cleared before each call.
		errno = 0;
		struct dirent* entry = readdir((DIR*)fDir);
		if (entry == nullptr)
			return errno == 0 ? B_ENTRY_NOT_FOUND : status_for_errno(errno);
		if (is_dot_or_dot_dot(entry->d_name))
			continue;
		ref->device = fDevice;
		ref->directory = fInode;
		return ref->set_name(entry->d_name);
	}
}

status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	entry_ref ref;
	status_t status = GetNextRef(&ref);
	if (status != B_OK) {
		entry->Unset();
		return status;
	}
	return entry->SetTo(&ref, traverse);
}

status_t
BDirectory::Rewind()
{
	if (InitCheck() != B_OK)
		return InitCheck();
	rewinddir((DIR*)fDir);
	return B_OK;
}

int32
BDirectory::CountEntries()
{
	if (Rewind() != B_OK)
		return InitCheck();
	int32 count = 0;
	entry_ref ref;
	while (GetNextRef(&ref) == B_OK)
		count++;
	// Counting uses up the stream, so a caller in the middle of a listing starts again from the
	// first entry.
	Rewind();
	return count;
}

status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	return entry->SetTo(_Path());
}

bool
BDirectory::Contains(const char* name) const
{
	struct stat st;
	return InitCheck() == B_OK && name != nullptr &&
	       fstatat(_Descriptor(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

status_t
create_directory(const char* path, mode_t mode)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	std::string full = path;
	size_t next = full[0] == '/' ? 1 : 0;
	// Makes one level per turn: "a/b/c" gives "a", "a/b" and "a/b/c". A doubled or final slash
	// gives a level that ends in '/', which is skipped.
	while (next <= full.size()) {
		size_t slash = full.find('/', next);
		if (slash == std::string::npos)
			slash = full.size();
		std::string level = full.substr(0, slash);
		next = slash + 1;
		if (level.empty() || level.back() == '/')
			continue;
		if (mkdir(level.c_str(), mode) == 0)
			continue;
		if (errno != EEXIST)
			return status_for_errno(errno);
		// An existing level will do if it is a folder or a link to one, as stat() follows links. A
		// failure leaves the levels already made in place.
		struct stat st;
		if (stat(level.c_str(), &st) != 0)
			return status_for_errno(errno);
		if (!S_ISDIR(st.st_mode))
			return B_NOT_A_DIRECTORY;
	}
	return B_OK;
}
