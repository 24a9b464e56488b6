#ifndef _DIRECTORY_PATH_CACHE_H
#define _DIRECTORY_PATH_CACHE_H

#include <string>

#include <SupportDefs.h>

struct entry_ref;

namespace BPrivate {

// Where the folders that refs name live: (device, inode) to path, for the whole process.
// Filled whenever a ref is made from a path or a folder is opened; every answer is checked
// with stat, so a folder that moved or vanished fails instead of naming another one.
class DirectoryPathCache
{
public:
	static void Remember(dev_t device, ino_t directory, const char* path);
	static status_t Find(dev_t device, ino_t directory, std::string* path);

	// The path of the entry a ref names; its name must be a plain leaf name.
	static status_t PathFor(const entry_ref* ref, std::string* path);
	// A ref for a path whose folder exists; the folder is remembered.
	static status_t RefFor(const char* path, entry_ref* ref);
};

} // namespace BPrivate

#endif // _DIRECTORY_PATH_CACHE_H
