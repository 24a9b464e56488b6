/*
 * Maps a folder's device and inode to a descriptor or a path, so that a ref holding only those
 * numbers and a leaf name can be used. Remember() fills the map, directly or through RefFor(), and
 * Find() and Open() answer from it; a folder that was never remembered is not found, even if it
 * exists. PathFor() and CheckRef() build on these lookups. The map and its counters are shared by
 * the process under one lock, while the file system checks of a lookup run after the lock is
 * released.
 */
#include "DirectoryPathCache.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include <Debug.h>
#include <Entry.h>
#include <StorageDefs.h>

#include "StorageErrors.h"

namespace BPrivate {

namespace {

typedef std::pair<dev_t, ino_t> NodeKey;

struct Folder
{
	std::string path;
	// O_PATH descriptor of the folder, or -1 when it is known by its path only.
	int descriptor = -1;
};

// Guards sFolders, sHeld and sBudget. It is not recursive, so Open() and CheckRef() leave their
// locked block before they call Find(), which takes it again.
std::mutex sLock;
std::map<NodeKey, Folder>* sFolders = nullptr;
size_t sHeld = 0;
size_t sBudget = 0;

// The caller must hold sLock. The map is made on first use and not deleted, so code that runs
// while the process exits can still reach it.
std::map<NodeKey, Folder>&
folders()
{
	if (sFolders == nullptr)
		sFolders = new std::map<NodeKey, Folder>;
	return *sFolders;
}

// Folders may take half of the descriptors the process may open; the soft limit is raised
// to the hard one (at most 65536) first, as a program that holds many files should.
size_t
descriptor_budget()
{
	if (sBudget > 0)
		return sBudget;
	struct rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
		sBudget = 256;
		return sBudget;
	}
	const rlim_t kMost = 65536;
	// With a soft limit of 1024 and a hard one of 4096, wanted is 4096 and the budget becomes
	// 2048; if the raise is refused it is 1024 / 2 = 512. The result is at least 1, because 0 in
	// sBudget means not yet worked out.
	rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kMost : std::min(limit.rlim_max, kMost);
	if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
		struct rlimit raised = limit;
		raised.rlim_cur = wanted;
		if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
			limit = raised;
	}
	rlim_t current = limit.rlim_cur == RLIM_INFINITY ? kMost : limit.rlim_cur;
	sBudget = std::max<size_t>((size_t)current / 2, 1);
	return sBudget;
}

// The folder's current path through its descriptor; false when it was removed.
bool
path_of_descriptor(int descriptor, std::string* path)
{
	char link[64];
	snprintf(link, sizeof(link), "/proc/self/fd/%d", descriptor);
	char buffer[PATH_MAX];
	// readlink() does not end its result with a zero, so the length is passed on to assign().
	ssize_t length = readlink(link, buffer, sizeof(buffer) - 1);
	if (length <= 0 || buffer[0] != '/')
		return false;
	path->assign(buffer, (size_t)length);
	static const char kDeleted[] = " (deleted)";
	size_t suffix = sizeof(kDeleted) - 1;
	// Linux adds this suffix to the path of a removed folder, but a living folder may really have
	// such a name. The link count decides: only one without links is taken as removed.
	if (path->size() > suffix && path->compare(path->size() - suffix, suffix, kDeleted) == 0) {
		struct stat st;
		if (fstat(descriptor, &st) != 0 || st.st_nlink == 0)
			return false;
	}
	return true;
}

// Comparing device and inode, not just existence, catches another folder that has since taken the
// same path.
bool
is_folder(const std::string& path, dev_t device, ino_t directory)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device &&
	       st.st_ino == directory;
}

// An absolute path without trailing slashes; "" when the current folder is unknown.
std::string
absolute_path(const char* path)
{
	std::string result;
	if (path[0] != '/') {
		char cwd[PATH_MAX];
		if (getcwd(cwd, sizeof(cwd)) == nullptr)
			return std::string();
		result = cwd;
		result += '/';
	}
	result += path;
	while (result.size() > 1 && result.back() == '/')
		result.pop_back();
	return result;
}

// The path must hold a slash. "/home/docs" gives "/home" and "docs", "/etc" gives "/" and "etc",
// and "/" gives "/" and an empty leaf.
void
split_path(const std::string& path, std::string* parent, std::string* leaf)
{
	size_t slash = path.rfind('/');
	*parent = slash == 0 ? std::string("/") : path.substr(0, slash);
	*leaf = path.substr(slash + 1);
}

// The result is written only after path has been read, so both arguments may be the same string,
// as in RefFor().
status_t
resolve(const std::string& path, std::string* resolved)
{
	char buffer[PATH_MAX];
	if (realpath(path.c_str(), buffer) == nullptr)
		return status_for_errno(errno);
	*resolved = buffer;
	return B_OK;
}

} // namespace

void
DirectoryPathCache::Remember(dev_t device, ino_t directory, const char* path, int descriptor)
{
	std::lock_guard<std::mutex> guard(sLock);
	Folder& folder = folders()[NodeKey(device, directory)];
	folder.path = path;
	// The path is refreshed each time, but a descriptor already held is kept: it pins the inode,
	// so the number cannot pass to another folder meanwhile. Over the budget, the entry stays with
	// its path only.
	if (folder.descriptor >= 0 || sHeld >= descriptor_budget())
		return;
	int held = descriptor >= 0 ? fcntl(descriptor, F_DUPFD_CLOEXEC, 0)
	                           : open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
	struct stat st;
	// The path may lead elsewhere by now, so the descriptor is kept only if it is the very folder
	// named by the key.
	if (held >= 0 && (fstat(held, &st) != 0 || st.st_dev != device || st.st_ino != directory)) {
		close(held);
		held = -1;
	}
	if (held < 0)
		return;
	folder.descriptor = held;
	sHeld++;
}

status_t
DirectoryPathCache::Find(dev_t device, ino_t directory, std::string* path)
{
	int descriptor = -1;
	{
		std::lock_guard<std::mutex> guard(sLock);
		auto found = folders().find(NodeKey(device, directory));
		if (found == folders().end()) {
			_debugPrintf("DirectoryPathCache::Find(): no folder is known as (%llu, %llu)\n",
			             (unsigned long long)device, (unsigned long long)directory);
			return B_ENTRY_NOT_FOUND;
		}
		*path = found->second.path;
		descriptor = found->second.descriptor;
	}
	// A held folder is asked for its present path, which replaces the stored one. Without a
	// descriptor the stored path counts only if it still leads to the same device and inode.
	if (descriptor >= 0 ? path_of_descriptor(descriptor, path)
	                    : is_folder(*path, device, directory)) {
		return B_OK;
	}
	_debugPrintf("DirectoryPathCache::Find(): folder %s moved or vanished\n", path->c_str());
	path->clear();
	return B_ENTRY_NOT_FOUND;
}

status_t
DirectoryPathCache::Open(dev_t device, ino_t directory, int* descriptor, bool* owned)
{
	{
		std::lock_guard<std::mutex> guard(sLock);
		auto found = folders().find(NodeKey(device, directory));
		// The cache's own descriptor can be used after the lock is released because no code here
		// closes it once it is stored.
		if (found != folders().end() && found->second.descriptor >= 0) {
			*descriptor = found->second.descriptor;
			*owned = false;
			return B_OK;
		}
	}
	std::string path;
	status_t status = Find(device, directory, &path);
	if (status != B_OK)
		return status;
	*descriptor = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	if (*descriptor < 0)
		return status_for_errno(errno);
	// The folder can be swapped between the check in Find() and the open, so the opened descriptor
	// is compared with the key again.
	struct stat st;
	if (fstat(*descriptor, &st) != 0 || st.st_dev != device || st.st_ino != directory) {
		close(*descriptor);
		*descriptor = -1;
		return B_ENTRY_NOT_FOUND;
	}
	*owned = true;
	return B_OK;
}

// Refuses null, "", ".." and names with a slash, which could lead out of the ref's folder. "."
// passes, since RefFor() uses it for the root.
bool
DirectoryPathCache::IsLeafName(const char* name)
{
	if (name != nullptr && name[0] != '\0' && strchr(name, '/') == nullptr &&
	    strcmp(name, "..") != 0) {
		return true;
	}
	_debugPrintf("DirectoryPathCache: refused leaf name \"%s\"\n", name != nullptr ? name : "");
	return false;
}

status_t
DirectoryPathCache::PathFor(const entry_ref* ref, std::string* path)
{
	if (ref == nullptr || ref->name == nullptr)
		return B_BAD_VALUE;
	const char* name = ref->name;
	if (!IsLeafName(name))
		return B_BAD_VALUE;
	status_t status = Find(ref->device, ref->directory, path);
	if (status != B_OK)
		return status;
	if (strcmp(name, ".") == 0)
		return B_OK;
	// The root already ends in a slash: "/" and "etc" give "/etc", while "/home" and "docs" give
	// "/home/docs".
	if (*path != "/")
		*path += '/';
	*path += name;
	return B_OK;
}

status_t
DirectoryPathCache::CheckRef(const entry_ref* ref)
{
	if (ref == nullptr || ref->name == nullptr)
		return B_BAD_VALUE;
	if (!IsLeafName(ref->name))
		return B_BAD_VALUE;
	int descriptor = -1;
	{
		std::lock_guard<std::mutex> guard(sLock);
		auto found = folders().find(NodeKey(ref->device, ref->directory));
		if (found != folders().end())
			descriptor = found->second.descriptor;
	}
	// A held folder is gone only once it has no links left: a stat tells that, where
	// reading its path back costs many times more.
	struct stat st;
	if (descriptor >= 0 && fstat(descriptor, &st) == 0 && st.st_nlink > 0)
		return B_OK;
	std::string path;
	return Find(ref->device, ref->directory, &path);
}

status_t
DirectoryPathCache::RefFor(const char* path, entry_ref* ref)
{
	if (path == nullptr || path[0] == '\0' || ref == nullptr)
		return B_BAD_VALUE;
	std::string absolute = absolute_path(path);
	if (absolute.empty())
		return B_ERROR;
	std::string parent;
	std::string leaf;
	split_path(absolute, &parent, &leaf);
	// These paths have no leaf name of their own. "/home/docs/." resolves to "/home/docs" and
	// splits into "/home" and "docs"; the root has no parent and becomes "/" with the leaf ".".
	// Other leaves are not resolved, so a ref can name a link or an entry that does not exist yet.
	if (absolute == "/" || leaf == "." || leaf == "..") {
		status_t status = resolve(absolute, &absolute);
		if (status != B_OK)
			return status;
		split_path(absolute, &parent, &leaf);
		if (absolute == "/") {
			parent.assign(1, '/');
			leaf.assign(1, '.');
		}
	}
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	status_t status = resolve(parent, &parent);
	if (status != B_OK)
		return status;
	struct stat st;
	if (stat(parent.c_str(), &st) != 0)
		return status_for_errno(errno);
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	// Without this the new ref could not be looked up, as it carries only the folder's numbers.
	Remember(st.st_dev, st.st_ino, parent.c_str());
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	return ref->set_name(leaf.c_str());
}

} // namespace BPrivate
