/*
 * Holds one path as an owned C string together with a status. The SetTo overloads start with
 * Unset, build the new path and hand it to _Set, which stores the copy. Paths that need
 * normalizing take a detour through DirectoryPathCache, to an entry_ref and back to a path. After
 * a failed SetTo the old path is gone and fStatus holds the error.
 */
#include <Path.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <Entry.h>

#include "DirectoryPathCache.h"

using BPrivate::DirectoryPathCache;

namespace {

// Relative paths, ".", "..", doubled and trailing slashes are resolved through the file
// system; anything else is kept as written.
bool
needs_normalizing(const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return true;
	// The root "/" is exempt, since its only slash is not a trailing one.
	if (path.size() > 1 && path.back() == '/')
		return true;
	if (path.find("//") != std::string::npos || path.find("/./") != std::string::npos ||
	    path.find("/../") != std::string::npos) {
		return true;
	}
	// The searches above need a slash on both sides, so a final "." or "..", as in "/a/..", is
	// tested here.
	size_t leaf = path.rfind('/') + 1;
	return path.compare(leaf, std::string::npos, ".") == 0 ||
	       path.compare(leaf, std::string::npos, "..") == 0;
}

} // namespace

BPath::BPath() : fName(nullptr), fStatus(B_NO_INIT)
{
}

BPath::BPath(const entry_ref* ref) : BPath()
{
	SetTo(ref);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize) : BPath()
{
	SetTo(dir, leaf, normalize);
}

BPath::BPath(const BPath& path) : BPath()
{
	*this = path;
}

BPath::~BPath()
{
	free(fName);
}

BPath&
BPath::operator=(const BPath& path)
{
	// Without this test Unset would free the very name that is about to be copied.
	if (this == &path)
		return *this;
	Unset();
	if (path.fStatus == B_OK)
		_Set(path.fName);
	else
		fStatus = path.fStatus;
	return *this;
}

BPath&
BPath::operator=(const char* path)
{
	SetTo(path);
	return *this;
}

bool
BPath::operator==(const BPath& path) const
{
	return *this == path.Path();
}

bool
BPath::operator==(const char* path) const
{
	// With a null on either side, only two nulls are equal, so two unset paths match whatever
	// their statuses.
	if (fName == nullptr || path == nullptr)
		return fName == path;
	return strcmp(fName, path) == 0;
}

bool
BPath::operator!=(const BPath& path) const
{
	return !(*this == path);
}

bool
BPath::operator!=(const char* path) const
{
	return !(*this == path);
}

status_t
BPath::SetTo(const entry_ref* ref)
{
	Unset();
	std::string path;
	fStatus = DirectoryPathCache::PathFor(ref, &path);
	if (fStatus != B_OK)
		return fStatus;
	return _Set(path.c_str());
}

status_t
BPath::SetTo(const char* dir, const char* leaf, bool normalize)
{
	Unset();
	if (dir == nullptr || dir[0] == '\0' || (leaf != nullptr && leaf[0] == '/'))
		return fStatus = B_BAD_VALUE;
	std::string path = dir;
	if (leaf != nullptr && leaf[0] != '\0') {
		if (path.back() != '/')
			path += '/';
		path += leaf;
	}
	if (!normalize && !needs_normalizing(path))
		return _Set(path.c_str());
	entry_ref ref;
	fStatus = DirectoryPathCache::RefFor(path.c_str(), &ref);
	if (fStatus != B_OK)
		return fStatus;
	return SetTo(&ref);
}

void
BPath::Unset()
{
	free(fName);
	fName = nullptr;
	fStatus = B_NO_INIT;
}

status_t
BPath::InitCheck() const
{
	return fStatus;
}

status_t
BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return fStatus;
	if (path == nullptr || path[0] == '/')
		return B_BAD_VALUE;
	// SetTo frees fName before it reads dir, so it must be given a copy.
	std::string dir = fName;
	return SetTo(dir.c_str(), path, normalize);
}

const char*
BPath::Path() const
{
	return fName;
}

const char*
BPath::Leaf() const
{
	if (fName == nullptr)
		return nullptr;
	// Relies on the stored path containing a slash; for "/" the leaf is an empty string.
	return strrchr(fName, '/') + 1;
}

status_t
BPath::GetParent(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (strcmp(fName, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	// For "/a/b" the leaf starts at 3, so 2 characters remain: "/a". For "/a" none remain, which
	// stands for the root. The local copy lets path be this same object.
	std::string parent(fName, (size_t)(Leaf() - fName - 1));
	return path->_Set(parent.empty() ? "/" : parent.c_str());
}

status_t
BPath::_Set(const char* path)
{
	// Copying before freeing keeps the old name intact when memory runs out.
	char* copy = strdup(path);
	if (copy == nullptr)
		return fStatus = B_NO_MEMORY;
	free(fName);
	fName = copy;
	return fStatus = B_OK;
}
