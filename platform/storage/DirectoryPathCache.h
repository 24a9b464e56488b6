#ifndef _DIRECTORY_PATH_CACHE_H
#define _DIRECTORY_PATH_CACHE_H

#include <string>

#include <SupportDefs.h>

struct entry_ref;

namespace BPrivate {

// The folders that refs name, by (device, inode), for the whole process. Filled whenever a
// ref is made from a path or a folder is opened. A folder is held by a descriptor, as the
// original platform knew it by its node, so a ref follows its folder wherever it moves.
// Past a share of the process's descriptors a folder is known by its path only; such an
// answer is checked with stat, so a folder that moved or vanished fails instead of naming
// another one.
class DirectoryPathCache
{
public:
	// descriptor, when not -1, is an open descriptor of the folder to take a copy of.
	static void Remember(dev_t device, ino_t directory, const char* path, int descriptor = -1);
	// The folder's path as it is now.
	static status_t Find(dev_t device, ino_t directory, std::string* path);
	// A descriptor of the folder for the *at() calls. When owned is set on return, the
	// caller closes it; otherwise it is the cache's own, valid for the whole process.
	static status_t Open(dev_t device, ino_t directory, int* descriptor, bool* owned);

	// A name a ref may hold: one leaf, or "." for the folder itself.
	static bool IsLeafName(const char* name);
	// The path of the entry a ref names; its name must be a plain leaf name.
	static status_t PathFor(const entry_ref* ref, std::string* path);
	// What PathFor() checks, without making the path: a plain leaf name in a folder that
	// exists.
	static status_t CheckRef(const entry_ref* ref);
	// A ref for a path whose folder exists; the folder is remembered.
	static status_t RefFor(const char* path, entry_ref* ref);
};

} // namespace BPrivate

#endif // _DIRECTORY_PATH_CACHE_H
