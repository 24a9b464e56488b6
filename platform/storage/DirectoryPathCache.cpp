/*
 * Maps the (device, inode) pair of a folder to the path it was last remembered under, so that an
 * entry_ref can be made from a path and turned back into one. RefFor goes from path to ref and
 * stores the parent folder through Remember; PathFor goes the other way, asking Find for the
 * folder and appending the leaf. The map is shared by all threads behind sLock, which is held for
 * map access but not across the stat and realpath calls. A ref resolves only if its folder was
 * remembered earlier in this process.
 */
#include "DirectoryPathCache.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::mutex sLock;
std::map<NodeKey, std::string>* sPaths = nullptr;

// Callers hold sLock, since both the creation and the returned map are unprotected here.
std::map<NodeKey, std::string>&
paths()
{
	if (sPaths == nullptr)
		sPaths = new std::map<NodeKey, std::string>;
	return *sPaths;
}

void
forget(const NodeKey& key, const std::string& path)
{
	std::lock_guard<std::mutex> guard(sLock);
	auto found = paths().find(key);
	// Find releases the lock before its stat, so another thread may have remembered a new path for
	// this folder meanwhile. Only the path that failed the check is dropped.
	if (found != paths().end() && found->second == path)
		paths().erase(found);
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
	// The size test keeps "/" itself, while "/a//" becomes "/a".
	while (result.size() > 1 && result.back() == '/')
		result.pop_back();
	return result;
}

// Expects an absolute path. "/a/b" gives "/a" and "b", "/a" gives "/" and "a", and "/" gives "/"
// with an empty leaf, which RefFor replaces.
void
split_path(const std::string& path, std::string* parent, std::string* leaf)
{
	size_t slash = path.rfind('/');
	*parent = slash == 0 ? std::string("/") : path.substr(0, slash);
	*leaf = path.substr(slash + 1);
}

// The result is built in buffer first, so path and resolved may be the same string, as RefFor
// passes them.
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
DirectoryPathCache::Remember(dev_t device, ino_t directory, const char* path)
{
	std::lock_guard<std::mutex> guard(sLock);
	paths()[NodeKey(device, directory)] = path;
}

status_t
DirectoryPathCache::Find(dev_t device, ino_t directory, std::string* path)
{
	NodeKey key(device, directory);
	{
		std::lock_guard<std::mutex> guard(sLock);
		auto found = paths().find(key);
		if (found == paths().end()) {
			_debugPrintf("DirectoryPathCache::Find(): no folder is known as (%llu, %llu)\n",
			             (unsigned long long)device, (unsigned long long)directory);
			return B_ENTRY_NOT_FOUND;
		}
		*path = found->second;
	}
	struct stat st;
	if (stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device &&
	    st.st_ino == directory) {
		return B_OK;
	}
	_debugPrintf("DirectoryPathCache::Find(): folder %s moved or vanished\n", path->c_str());
	forget(key, *path);
	path->clear();
	return B_ENTRY_NOT_FOUND;
}

status_t
DirectoryPathCache::PathFor(const entry_ref* ref, std::string* path)
{
	if (ref == nullptr || ref->name == nullptr)
		return B_BAD_VALUE;
	const char* name = ref->name;
	// A leaf of "." is let through, because RefFor uses it to name the root folder.
	if (name[0] == '\0' || strchr(name, '/') != nullptr || strcmp(name, "..") == 0) {
		_debugPrintf("DirectoryPathCache::PathFor(): refused leaf name \"%s\"\n", name);
		return B_BAD_VALUE;
	}
	status_t status = Find(ref->device, ref->directory, path);
	if (status != B_OK)
		return status;
	if (strcmp(name, ".") == 0)
		return B_OK;
	if (*path != "/")
		*path += '/';
	*path += name;
	return B_OK;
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
	// These forms do not name an entry inside their parent, so the whole path is resolved and
	// split again. If b is a real folder, "/a/b/.." becomes "/a", that is "a" in "/".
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
	// Only the parent is resolved: a leaf that is a link stays the link itself, and a leaf that
	// does not exist is accepted.
	status_t status = resolve(parent, &parent);
	if (status != B_OK)
		return status;
	struct stat st;
	if (stat(parent.c_str(), &st) != 0)
		return status_for_errno(errno);
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	Remember(st.st_dev, st.st_ino, parent.c_str());
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	return ref->set_name(leaf.c_str());
}

} // namespace BPrivate
