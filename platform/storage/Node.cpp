/*
 * Opens a file system node without following a link in its last component, and reads, writes,
 * lists and copies its extended attributes. A typed attribute is stored as the bytes of its type
 * code followed by the data. The SetTo() calls drop the former state and lead to _Open(), which
 * gets a readable descriptor or else an O_PATH one; fByPath records which, and later calls use the
 * descriptor or fPath accordingly. Attribute access shares two caches, the name listing and the
 * last value GetAttrInfo() fetched, and a write or removal through this object invalidates both.
 */
#include <Node.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <Debug.h>
#include <Entry.h>
#include <OS.h>
#include <StorageDefs.h>
#include <fs_attr.h>

#include "AttributeNames.h"
#include "DirectoryPathCache.h"
#include "FolderDescriptor.h"
#include "StorageErrors.h"

using BPrivate::kAttributeHeaderSize;
using BPrivate::status_for_errno;
using BPrivate::xattr_for_attribute;

namespace {

// Most attribute values fit this, so one call reads them without asking for the size.
const size_t kFirstReadSize = 256;

// The whole value of an extended attribute, however long it has grown meanwhile.
status_t
read_whole(const std::function<ssize_t(void*, size_t)>& get, std::string* data)
{
	// A value of 100 bytes is done after this one call. One of 1000 bytes fails it with
	// B_BAD_VALUE, which is taken as "buffer too small" and leads to the loop below.
	data->resize(kFirstReadSize);
	ssize_t first = get(data->data(), data->size());
	if (first >= 0) {
		data->resize((size_t)first);
		return B_OK;
	}
	if (first != B_BAD_VALUE)
		return (status_t)first;
	// The value can grow between asking for its size and reading it, so the pair is repeated, four
	// times at most, before giving up with B_BUSY.
	for (int attempt = 0; attempt < 4; attempt++) {
		ssize_t size = get(nullptr, 0);
		if (size < 0)
			return (status_t)size;
		data->resize((size_t)size);
		ssize_t got = get(data->data(), data->size());
		if (got >= 0) {
			data->resize((size_t)got);
			return B_OK;
		}
		if (got != B_BAD_VALUE)
			return (status_t)got;
	}
	return B_BUSY;
}

// The limit leaves room for the terminating zero in a buffer of B_ATTR_NAME_LENGTH bytes, the size
// GetNextAttrName() callers pass.
bool
valid_attribute_name(const char* name)
{
	return name != nullptr && name[0] != '\0' && strlen(name) < B_ATTR_NAME_LENGTH;
}

} // namespace

// The other constructors delegate here first: SetTo() begins with Unset(), which would otherwise
// close whatever number fFd happened to hold.
BNode::BNode()
    : fFd(-1), fByPath(false), fStatus(B_NO_INIT), fOpenStat(), fOpenStatKept(false),
      fAttrNames(nullptr), fAttrNamesSize(0), fAttrCursor(0), fAttrNamesCurrent(false)
{
}

// A failure stays in fStatus, where InitCheck() finds it.
BNode::BNode(const entry_ref* ref) : BNode()
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry) : BNode()
{
	SetTo(entry);
}

BNode::BNode(const char* path) : BNode()
{
	SetTo(path);
}

BNode::~BNode()
{
	Unset();
}

// The leaf is opened relative to the folder's descriptor, so no path has to be built for a node
// that can be read.
status_t
BNode::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == nullptr || !BPrivate::DirectoryPathCache::IsLeafName(ref->name))
		return fStatus = B_BAD_VALUE;
	BPrivate::FolderDescriptor folder(ref->device, ref->directory);
	fStatus = folder.InitCheck();
	if (fStatus != B_OK)
		return fStatus;
	return _Open(folder.Descriptor(), ref->name, ref);
}

status_t
BNode::SetTo(const BEntry* entry)
{
	Unset();
	entry_ref ref;
	if (entry == nullptr)
		return fStatus = B_BAD_VALUE;
	fStatus = entry->GetRef(&ref);
	if (fStatus != B_OK)
		return fStatus;
	return SetTo(&ref);
}

status_t
BNode::SetTo(const char* path)
{
	Unset();
	if (path == nullptr || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	return _Open(AT_FDCWD, path, nullptr);
}

// Can be called repeatedly: the descriptor is closed once and then marked as -1. Both attribute
// caches go too, as they describe the node being left.
void
BNode::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fByPath = false;
	fStatus = B_NO_INIT;
	fOpenStat = {};
	fOpenStatKept = false;
	fPath = "";
	_FreeAttrNames();
	_DropInfoValue();
}

status_t
BNode::InitCheck() const
{
	return fStatus;
}

status_t
BNode::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	// fstat() also works on an O_PATH descriptor, so nodes reached by path need no case of their
	// own.
	return fstat(fFd, st) == 0 ? B_OK : status_for_errno(errno);
}

status_t
BNode::GetOpenStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	// Only _SetOpenStat() marks a stat as kept; for a node opened by _Open() this asks the kernel.
	if (fStatus != B_OK || !fOpenStatKept)
		return GetStat(st);
	*st = fOpenStat;
	return B_OK;
}

// An extended attribute can only be set whole, so a write at an offset reads the old value,
// changes it in memory and sets it again. Offset and length are each bounded before they are
// added, so the sum cannot wrap around.
ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer, size_t length)
{
	if (fStatus != B_OK)
		return fStatus;
	if (!valid_attribute_name(name) || offset < 0 || (buffer == nullptr && length > 0))
		return B_BAD_VALUE;
	// The kernel refuses longer values; checked first so that no such buffer is built.
	if ((uint64)offset > XATTR_SIZE_MAX || length > XATTR_SIZE_MAX ||
	    kAttributeHeaderSize + (size_t)offset + length > XATTR_SIZE_MAX)
		return B_BAD_VALUE;
	std::string xattr = xattr_for_attribute(name);
	std::string value(kAttributeHeaderSize, '\0');
	if (offset > 0) {
		// Writing past the start keeps what lies before it.
		std::string old;
		read_whole([&](void* data, size_t size) { return _GetXattr(xattr.c_str(), data, size); },
		           &old);
		if (old.size() > kAttributeHeaderSize)
			value = old;
	}
	// Done after the old value is taken over, so that the new type replaces the old one.
	memcpy(value.data(), &type, kAttributeHeaderSize);
	// The value grows but never shrinks here. Writing 2 bytes at offset 5 over 3 bytes of data
	// gives 7, with zeros at 3 and 4; writing 2 at offset 4 over 10 bytes keeps the last 4.
	size_t end = kAttributeHeaderSize + (size_t)offset + length;
	if (value.size() < end)
		value.resize(end, '\0');
	if (length > 0)
		memcpy(value.data() + kAttributeHeaderSize + offset, buffer, length);
	status_t status = _SetXattr(xattr.c_str(), value.data(), value.size());
	if (status != B_OK) {
		_debugPrintf("BNode::WriteAttr(): cannot write attribute %s of %s: %s\n", name,
		             fPath.String(), strerror(errno));
		return status;
	}
	return (ssize_t)length;
}

ssize_t
BNode::ReadAttr(const char* name, type_code type, off_t offset, void* buffer, size_t length) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (!valid_attribute_name(name) || offset < 0 || (buffer == nullptr && length > 0))
		return B_BAD_VALUE;
	std::string xattr = xattr_for_attribute(name);
	std::string value;
	status_t status = B_OK;
	// The value GetAttrInfo() left is moved out, not copied, and serves one read only; the next
	// read asks the kernel again.
	if (!fInfoXattr.empty() && fInfoXattr == xattr)
		value.swap(fInfoValue);
	else
		status = read_whole(
		    [&](void* data, size_t size) { return _GetXattr(xattr.c_str(), data, size); }, &value);
	_DropInfoValue();
	if (status != B_OK)
		return status;
	if (value.size() < kAttributeHeaderSize) {
		_debugPrintf("BNode::ReadAttr(): attribute %s of %s is shorter than its type\n", name,
		             fPath.String());
		return B_BAD_DATA;
	}
	size_t dataSize = value.size() - kAttributeHeaderSize;
	if ((uint64)offset >= dataSize)
		return 0;
	// With 10 bytes of data, a read of 5 at offset 8 gives 2, and one at offset 10 has already
	// returned 0.
	size_t count = dataSize - (size_t)offset;
	if (count > length)
		count = length;
	memcpy(buffer, value.data() + kAttributeHeaderSize + offset, count);
	return (ssize_t)count;
}

status_t
BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return fStatus;
	if (!valid_attribute_name(name))
		return B_BAD_VALUE;
	return _RemoveXattr(xattr_for_attribute(name).c_str());
}

status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (!valid_attribute_name(name) || info == nullptr)
		return B_BAD_VALUE;
	_DropInfoValue();
	std::string xattr = xattr_for_attribute(name);
	std::string value;
	status_t status = read_whole(
	    [&](void* data, size_t size) { return _GetXattr(xattr.c_str(), data, size); }, &value);
	if (status != B_OK)
		return status;
	if (value.size() < kAttributeHeaderSize) {
		_debugPrintf("BNode::GetAttrInfo(): attribute %s of %s is shorter than its type\n", name,
		             fPath.String());
		return B_BAD_DATA;
	}
	// The type code is the head of the stored value and is not counted in the size told to the
	// caller.
	memcpy(&info->type, value.data(), kAttributeHeaderSize);
	info->size = (off_t)(value.size() - kAttributeHeaderSize);
	// The info's caller reads the value next, mostly: it is at hand then, of the size told.
	fInfoXattr.swap(xattr);
	fInfoValue.swap(value);
	return B_OK;
}

// The first call fetches the whole listing, a run of zero-terminated names, and later calls walk
// it with fAttrCursor. Names that appear meanwhile are not listed until RewindAttrs().
status_t
BNode::GetNextAttrName(char* buffer)
{
	if (fStatus != B_OK)
		return fStatus;
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fAttrNames == nullptr) {
		std::string names;
		status_t status = read_whole(
		    [&](void* data, size_t size) { return _ListXattrs((char*)data, size); }, &names);
		if (status != B_OK)
			return status;
		// The extra byte ends the last strlen() inside the block. It also makes an empty listing a
		// non-null pointer, which is how a held listing is told from none.
		fAttrNames = (char*)malloc(names.size() + 1);
		if (fAttrNames == nullptr)
			return B_NO_MEMORY;
		memcpy(fAttrNames, names.data(), names.size());
		fAttrNames[names.size()] = '\0';
		fAttrNamesSize = names.size();
		fAttrCursor = 0;
		fAttrNamesCurrent = true;
	}
	size_t prefixLength = strlen(BPrivate::kAttributePrefix);
	while (fAttrCursor < fAttrNamesSize) {
		const char* xattr = fAttrNames + fAttrCursor;
		// Moved on before the name is judged, so that a skipped name is not met again.
		fAttrCursor += strlen(xattr) + 1;
		std::string name;
		// Names outside the prefix, names that do not unescape and names too long for the caller's
		// buffer are passed over, not reported as errors.
		if (strncmp(xattr, BPrivate::kAttributePrefix, prefixLength) != 0 ||
		    !BPrivate::unescape_attribute_name(xattr + prefixLength, &name) || name.empty() ||
		    name.size() >= B_ATTR_NAME_LENGTH) {
			continue;
		}
		strcpy(buffer, name.c_str());
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

// Freeing the listing makes the next GetNextAttrName() fetch a new one, and until then _GetXattr()
// asks the kernel for every name.
status_t
BNode::RewindAttrs()
{
	if (fStatus != B_OK)
		return fStatus;
	_FreeAttrNames();
	return B_OK;
}

// Works on raw names and values, so type codes travel along unread. The first failure ends the
// copy, and what was copied before it stays on the target.
status_t
BNode::CopyAttrsTo(BNode* node) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (node == nullptr || node->fStatus != B_OK)
		return B_BAD_VALUE;
	std::string names;
	status_t status =
	    read_whole([&](void* data, size_t size) { return _ListXattrs((char*)data, size); }, &names);
	if (status != B_OK)
		return status;
	static const char kUserNamespace[] = "user.";
	for (size_t at = 0; at < names.size(); at += strlen(names.c_str() + at) + 1) {
		const char* xattr = names.c_str() + at;
		if (strncmp(xattr, kUserNamespace, sizeof(kUserNamespace) - 1) != 0)
			continue;
		std::string value;
		status = read_whole([&](void* data, size_t size) { return _GetXattr(xattr, data, size); },
		                    &value);
		// One that went away meanwhile is no longer the file's.
		if (status == B_ENTRY_NOT_FOUND)
			continue;
		if (status == B_OK)
			status = node->_SetXattr(xattr, value.data(), value.size());
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

status_t
BNode::CopyAccessListTo(BNode* node) const
{
	static const char kAccessList[] = "system.posix_acl_access";
	if (fStatus != B_OK)
		return fStatus;
	if (node == nullptr || node->fStatus != B_OK)
		return B_BAD_VALUE;
	std::string list;
	status_t status = read_whole(
	    [&](void* data, size_t size) { return _GetXattr(kAccessList, data, size); }, &list);
	if (status == B_OK)
		return node->_SetXattr(kAccessList, list.data(), list.size());
	// Having no list and a file system without lists are both normal here; any other error must
	// not lead to removing the target's list.
	if (status != B_ENTRY_NOT_FOUND && status != B_NOT_SUPPORTED)
		return status;
	// Without a list of its own, the mode alone says who may open the file.
	status = node->_RemoveXattr(kAccessList);
	// A target that had no list to remove is already in the wanted state.
	return status == B_ENTRY_NOT_FOUND || status == B_NOT_SUPPORTED ? B_OK : status;
}

status_t
BNode::SetOwner(uid_t owner)
{
	if (fStatus != B_OK)
		return fStatus;
	// An id of -1 leaves the group as it is. fchown() refuses an O_PATH descriptor, hence the
	// path, and lchown() changes a link itself instead of its target.
	int result = fByPath ? lchown(fPath.String(), owner, (gid_t)-1) : fchown(fFd, owner, (gid_t)-1);
	return result == 0 ? B_OK : status_for_errno(errno);
}

status_t
BNode::SetGroup(gid_t group)
{
	if (fStatus != B_OK)
		return fStatus;
	int result = fByPath ? lchown(fPath.String(), (uid_t)-1, group) : fchown(fFd, (uid_t)-1, group);
	return result == 0 ? B_OK : status_for_errno(errno);
}

status_t
BNode::SetPermissions(mode_t permissions)
{
	if (fStatus != B_OK)
		return fStatus;
	// A link has no permissions of its own to set.
	if (fByPath)
		return B_NOT_ALLOWED;
	// The mask drops the file type bits, so a whole st_mode may be passed.
	return fchmod(fFd, permissions & 07777) == 0 ? B_OK : status_for_errno(errno);
}

status_t
BNode::Sync()
{
	if (fStatus != B_OK)
		return fStatus;
	// fsync() refuses an O_PATH descriptor, so such a node answers success without a call.
	if (fByPath)
		return B_OK;
	return fsync(fFd) == 0 ? B_OK : status_for_errno(errno);
}

// Unset() closes the former descriptor and clears the stat and fByPath, so those may only be set
// after this call. It also empties fPath before path is read, so path must not point into it.
void
BNode::_SetDescriptor(int fd, const char* path, status_t status)
{
	Unset();
	fFd = fd;
	fPath = path;
	fStatus = status;
}

// Must follow _SetDescriptor(), which would clear it again.
void
BNode::_SetOpenStat(const struct stat& st)
{
	fOpenStat = st;
	fOpenStatKept = true;
}

// An O_PATH descriptor cannot read content, so it is not handed out as one that can.
int
BNode::_Descriptor() const
{
	return fByPath ? -1 : fFd;
}

const char*
BNode::_Path() const
{
	return fPath.String();
}

status_t
BNode::_Open(int folder, const char* name, const entry_ref* ref)
{
	BPrivate::check_pending_signals();
	struct stat st;
	if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
		return fStatus = status_for_errno(errno);
	// Only files and folders are opened for reading, without blocking should one have been
	// swapped for a FIFO meanwhile.
	int fd = -1;
	if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
		fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	// Also true when a regular file or folder failed to open, for example for lack of read
	// permission; it can still be described by its O_PATH descriptor.
	bool byPath = fd < 0;
	if (byPath) {
		// O_PATH opens nothing: a device is not touched and a FIFO cannot block.
		fd = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
		// The stat is taken again from the descriptor, as the name may have come to mean another
		// node since the first one.
		if (fd < 0 || fstat(fd, &st) != 0) {
			// Saved before close(), which may change errno.
			status_t status = status_for_errno(errno);
			if (fd >= 0)
				close(fd);
			return fStatus = status;
		}
	}
	// Such a node reaches its attributes through its path.
	std::string path = name;
	// The leaf name alone would be looked up in the working directory, so a node opened by ref
	// needs its full path here.
	if (byPath && ref != nullptr)
		BPrivate::DirectoryPathCache::PathFor(ref, &path);
	_SetDescriptor(fd, path.c_str(), B_OK);
	fByPath = byPath;
	// fOpenStatKept stays false: this stat serves the kind and the size, not GetOpenStat().
	fOpenStat = st;
	return B_OK;
}

bool
BNode::IsFile() const
{
	// The mode of a real node holds its type bits and so is not 0; a 0 means that no stat was
	// taken.
	return fOpenStat.st_mode != 0 ? S_ISREG(fOpenStat.st_mode) : BStatable::IsFile();
}

bool
BNode::IsDirectory() const
{
	return fOpenStat.st_mode != 0 ? S_ISDIR(fOpenStat.st_mode) : BStatable::IsDirectory();
}

bool
BNode::IsSymLink() const
{
	return fOpenStat.st_mode != 0 ? S_ISLNK(fOpenStat.st_mode) : BStatable::IsSymLink();
}

off_t
BNode::_Size() const
{
	struct stat st;
	// A kept stat comes from a subclass that may have written since, so its size is not relied on.
	if (fOpenStat.st_mode != 0 && !fOpenStatKept)
		return fOpenStat.st_size;
	return GetStat(&st) == B_OK ? st.st_size : -1;
}

ssize_t
BNode::_GetXattr(const char* xattrName, void* buffer, size_t size) const
{
	// A batch lists each file's attributes before it reads any: what the listing lacks is
	// known missing. What another program adds meanwhile is seen after RewindAttrs().
	if (_ListedWithout(xattrName))
		return B_ENTRY_NOT_FOUND;
	// A size of 0 makes the kernel return the length of the value without copying it, which
	// read_whole() uses.
	ssize_t result = fByPath ? lgetxattr(fPath.String(), xattrName, buffer, size)
	                         : fgetxattr(fFd, xattrName, buffer, size);
	if (result >= 0)
		return result;
	if (errno == ENOTSUP)
		_debugPrintf("BNode: the file system of %s keeps no user attributes\n", fPath.String());
	return status_for_errno(errno);
}

status_t
BNode::_SetXattr(const char* xattrName, const void* buffer, size_t size)
{
	// Both caches are given up before the call, so even a failed write leaves nothing stale
	// behind.
	_DropInfoValue();
	fAttrNamesCurrent = false;
	int result = fByPath ? lsetxattr(fPath.String(), xattrName, buffer, size, 0)
	                     : fsetxattr(fFd, xattrName, buffer, size, 0);
	if (result == 0)
		return B_OK;
	if (errno == ENOTSUP)
		_debugPrintf("BNode: the file system of %s keeps no user attributes\n", fPath.String());
	return status_for_errno(errno);
}

status_t
BNode::_RemoveXattr(const char* xattrName)
{
	_DropInfoValue();
	fAttrNamesCurrent = false;
	int result = fByPath ? lremovexattr(fPath.String(), xattrName) : fremovexattr(fFd, xattrName);
	return result == 0 ? B_OK : status_for_errno(errno);
}

// The listing holds names of every namespace the kernel shows; callers pick out theirs by prefix.
ssize_t
BNode::_ListXattrs(char* buffer, size_t size) const
{
	ssize_t result =
	    fByPath ? llistxattr(fPath.String(), buffer, size) : flistxattr(fFd, buffer, size);
	return result >= 0 ? result : status_for_errno(errno);
}

bool
BNode::_ListedWithout(const char* xattrName) const
{
	// Without a listing that can be relied on, nothing is known to be missing and the kernel has
	// to be asked.
	if (fAttrNames == nullptr || !fAttrNamesCurrent)
		return false;
	// Each step skips a name and its zero: after "user.a" at 0 the next name starts at 7.
	for (size_t at = 0; at < fAttrNamesSize; at += strlen(fAttrNames + at) + 1) {
		if (strcmp(fAttrNames + at, xattrName) == 0)
			return false;
	}
	return true;
}

void
BNode::_DropInfoValue() const
{
	fInfoXattr.clear();
	fInfoValue.clear();
}

// A null fAttrNames means that no listing is held, and free() accepts it.
void
BNode::_FreeAttrNames()
{
	free(fAttrNames);
	fAttrNames = nullptr;
	fAttrNamesSize = 0;
	fAttrCursor = 0;
	fAttrNamesCurrent = false;
}
