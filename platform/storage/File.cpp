#include <File.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Debug.h>
#include <Entry.h>
#include <OS.h>

#include "DirectoryPathCache.h"
#include "FolderDescriptor.h"
#include "StorageErrors.h"

using BPrivate::status_for_errno;

namespace {

const uint32 kOpenFlags = O_ACCMODE | O_CREAT | O_TRUNC | O_EXCL | O_APPEND | O_NOFOLLOW;
// A file made here holds the user's settings, journals or a copy of a file: nobody else can
// open it from its first byte. Whoever means to share it sets its mode afterwards.
const mode_t kCreatedMode = 0600;

// Only regular files are opened: a FIFO or a device could block or act on its own.
status_t
check_regular(const struct stat& st)
{
	if (S_ISDIR(st.st_mode))
		return B_IS_A_DIRECTORY;
	if (!S_ISREG(st.st_mode))
		return B_BAD_TYPE;
	return B_OK;
}

// Why an open failed: a name that is not a regular file (a link not followed, a FIFO
// without a reader) says so; a regular one refused without blocking only while another
// program holds a lease on it is opened again and waited for, as by any other program.
int
reopen_after_failure(int folder, const char* name, int flags, bool follow, status_t* status)
{
	int error = errno;
	struct stat st;
	if (fstatat(folder, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
		*status = check_regular(st);
		if (*status != B_OK)
			return -1;
		if (error == EWOULDBLOCK) {
			int fd = openat(folder, name, flags & ~O_NONBLOCK, kCreatedMode);
			*status = fd >= 0 ? B_OK : status_for_errno(errno);
			return fd;
		}
	}
	*status = status_for_errno(error);
	return -1;
}

} // namespace

BFile::BFile() : fMode(0)
{
}

BFile::BFile(const entry_ref* ref, uint32 openMode) : fMode(0)
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode) : fMode(0)
{
	SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode) : fMode(0)
{
	SetTo(path, openMode);
}

BFile::~BFile()
{
}

status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	Unset();
	// Opened in the folder's held descriptor: no path is built or read back for it.
	if (ref == nullptr || !BPrivate::DirectoryPathCache::IsLeafName(ref->name)) {
		_SetDescriptor(-1, "", B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	BPrivate::FolderDescriptor folder(ref->device, ref->directory);
	if (folder.InitCheck() != B_OK) {
		_SetDescriptor(-1, ref->name, folder.InitCheck());
		return folder.InitCheck();
	}
	return _Open(folder.Descriptor(), ref->name, openMode, kCreatedMode);
}

status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	Unset();
	entry_ref ref;
	// A null entry is B_BAD_VALUE; an entry that is not set passes on its own status.
	status_t status = entry != nullptr ? entry->GetRef(&ref) : B_BAD_VALUE;
	if (status != B_OK) {
		_SetDescriptor(-1, "", status);
		return status;
	}
	return SetTo(&ref, openMode);
}

status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	if (path == nullptr || path[0] == '\0') {
		_SetDescriptor(-1, "", B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	return _Open(AT_FDCWD, path, openMode, kCreatedMode);
}

status_t
BFile::SetTo(const char* path, uint32 openMode, mode_t permissions)
{
	Unset();
	if (path == nullptr || path[0] == '\0') {
		_SetDescriptor(-1, "", B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	return _Open(AT_FDCWD, path, openMode, permissions);
}

status_t
BFile::SetTo(const BFile* file, uint32 openMode)
{
	if (file == this)
		return B_BAD_VALUE;
	Unset();
	bool writes = (openMode & O_ACCMODE) != O_RDONLY;
	bool linkless = file != nullptr &&
	                ((file->fMode & O_ACCMODE) != O_RDONLY || (file->fMode & O_NOFOLLOW) != 0);
	status_t status = B_OK;
	struct stat st;
	if (file == nullptr || file->InitCheck() != B_OK || file->_Descriptor() < 0 ||
	    file->GetOpenStat(&st) != B_OK)
		status = B_BAD_VALUE;
	else if (writes && !linkless)
		status = B_NOT_ALLOWED;
	if (status != B_OK) {
		_SetDescriptor(-1, "", status);
		return status;
	}
	BPrivate::check_pending_signals();
	// The descriptor's own entry in /proc leads to its node, which its opening found to be
	// a regular file, so the open cannot block; creating or erasing has no place here.
	char link[32];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", file->_Descriptor());
	int flags = (int)(openMode & (O_ACCMODE | O_APPEND)) | O_CLOEXEC | O_NOCTTY;
	int fd = open(link, flags);
	if (fd < 0) {
		status = status_for_errno(errno);
		_SetDescriptor(-1, file->_Path(), status);
		return status;
	}
	_SetDescriptor(fd, file->_Path(), B_OK);
	_SetOpenStat(st);
	fMode = openMode | (file->fMode & O_NOFOLLOW);
	return B_OK;
}

status_t
BFile::_Open(int folder, const char* name, uint32 openMode, mode_t permissions)
{
	BPrivate::check_pending_signals();
	// A file opened for change is never reached through a link: an entry swapped for a
	// link since it was listed must not lead a write into a file nobody chose.
	bool follow = (openMode & O_ACCMODE) == O_RDONLY && (openMode & O_NOFOLLOW) == 0;
	// A FIFO opened for reading alone or writing alone blocks until its other end is
	// opened, and a device may wait in its open: every open is non-blocking, what it
	// opened is checked, and only a regular file is kept, blocking again. A stat before
	// the open would cost a second walk of the name for every file of a batch.
	int flags = (int)(openMode & kOpenFlags) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
	if (!follow)
		flags |= O_NOFOLLOW;
	status_t status = B_OK;
	int fd = openat(folder, name, flags, permissions);
	if (fd < 0)
		fd = reopen_after_failure(folder, name, flags, follow, &status);
	struct stat st;
	if (status == B_OK && fstat(fd, &st) != 0)
		status = status_for_errno(errno);
	if (status == B_OK)
		status = check_regular(st);
	if (status == B_OK && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
		status = status_for_errno(errno);
	if (status != B_OK) {
		_debugPrintf("BFile::SetTo(): cannot open %s (status %d)\n", name, (int)status);
		if (fd >= 0)
			close(fd);
		_SetDescriptor(-1, name, status);
		return status;
	}
	_SetDescriptor(fd, name, B_OK);
	_SetOpenStat(st);
	fMode = openMode;
	return B_OK;
}

void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}

bool
BFile::IsReadable() const
{
	// O_RDONLY is 0 on Linux, so an unopened file with fMode 0 looks readable by its mode alone.
	// The InitCheck below is what tells the two apart.
	uint32 access = fMode & O_ACCMODE;
	return InitCheck() == B_OK && (access == O_RDONLY || access == O_RDWR);
}

bool
BFile::IsWritable() const
{
	uint32 access = fMode & O_ACCMODE;
	return InitCheck() == B_OK && (access == O_WRONLY || access == O_RDWR);
}

ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	// Only a call interrupted before it moved any data is repeated. A short count is returned as
	// it is, and 0 means the end of the file.
	do
		result = read(_Descriptor(), buffer, size);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : status_for_errno(errno);
}

ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	// The count may be smaller than size, so a caller that needs everything written must continue
	// with the rest.
	do
		result = write(_Descriptor(), buffer, size);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : status_for_errno(errno);
}

ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result;
	// pread works at the given offset and leaves the position used by Read and Write where it was.
	do
		result = pread(_Descriptor(), buffer, size, position);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : status_for_errno(errno);
}

ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result;
	// Like ReadAt, this leaves the current position alone.
	do
		result = pwrite(_Descriptor(), buffer, size, position);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : status_for_errno(errno);
}

off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// seekMode goes to lseek unchanged, so it must hold the platform's SEEK_ values.
	off_t result = lseek(_Descriptor(), position, (int)seekMode);
	return result >= 0 ? result : status_for_errno(errno);
}

off_t
BFile::Position() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// A move by zero from the current place reports the position without changing it.
	off_t result = lseek(_Descriptor(), 0, SEEK_CUR);
	return result >= 0 ? result : status_for_errno(errno);
}

status_t
BFile::SetSize(off_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (size < 0)
		return B_BAD_VALUE;
	// Growing the file fills the new part with zeros, and the current position does not move.
	return ftruncate(_Descriptor(), size) == 0 ? B_OK : status_for_errno(errno);
}

status_t
BFile::GetSize(off_t* size) const
{
	return BStatable::GetSize(size);
}
