/*
 * Implements the value type that names an entry by device, folder inode and leaf name. Each ref
 * owns its own heap copy of the name, which set_name() alone replaces and the destructor frees;
 * the name may be null.
 */
#include <Entry.h>

#include <stdlib.h>
#include <string.h>

#include "DirectoryPathCache.h"

entry_ref::entry_ref() : device(-1), directory(-1), name(nullptr)
{
}

// The name must start as null, because set_name() frees the old pointer.
entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
    : device(device), directory(directory), name(nullptr)
{
	set_name(name);
}

entry_ref::entry_ref(const entry_ref& ref)
    : device(ref.device), directory(ref.directory), name(nullptr)
{
	set_name(ref.name);
}

entry_ref::~entry_ref()
{
	free(name);
}

status_t
entry_ref::set_name(const char* newName)
{
	// The copy is made before the old name is freed, so newName may point into the present name,
	// and a failed copy leaves that name in place.
	char* copy = nullptr;
	if (newName != nullptr) {
		copy = strdup(newName);
		if (copy == nullptr)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}

bool
entry_ref::operator==(const entry_ref& ref) const
{
	if (device != ref.device || directory != ref.directory)
		return false;
	if (name == nullptr || ref.name == nullptr)
		return name == ref.name;
	return strcmp(name, ref.name) == 0;
}

bool
entry_ref::operator!=(const entry_ref& ref) const
{
	return !(*this == ref);
}

bool
entry_ref::operator<(const entry_ref& ref) const
{
	if (device != ref.device)
		return device < ref.device;
	if (directory != ref.directory)
		return directory < ref.directory;
	// A null name sorts before any other, and two null names are equal, as in operator==; sets and
	// maps need this agreement.
	if (name == nullptr || ref.name == nullptr)
		return name == nullptr && ref.name != nullptr;
	return strcmp(name, ref.name) < 0;
}

entry_ref&
entry_ref::operator=(const entry_ref& ref)
{
	if (this == &ref)
		return *this;
	device = ref.device;
	directory = ref.directory;
	set_name(ref.name);
	return *this;
}

status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	return BPrivate::DirectoryPathCache::RefFor(path, ref);
}
