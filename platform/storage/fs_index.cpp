/*
 * Emulates volume indexes with plain files: a file's existence is the index, and its content is
 * the type number as text. Creating and removing go through index_file, which checks and escapes
 * the name inside the device's folder from index_folder. Listing opens that same folder and turns
 * file names back into index names.
 */
#include <fs_index.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <Directory.h>
#include <FindDirectory.h>
#include <Path.h>
#include <StorageDefs.h>

#include "AttributeNames.h"
#include "StorageErrors.h"

// Linux keeps no attribute indexes, so each device gets a folder "beos_index/DEVICE" in the
// settings folder with one file per index name: the least that callers ask of them.

namespace {

int
fail(status_t status)
{
	// The status goes back unchanged; only errno is narrowed, so B_IO_ERROR, for example, leaves
	// EINVAL.
	errno = status == B_ENTRY_NOT_FOUND ? ENOENT : status == B_FILE_EXISTS ? EEXIST : EINVAL;
	return status;
}

status_t
index_folder(dev_t device, std::string* folder)
{
	BPath settings;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &settings);
	if (status != B_OK)
		return status;
	char leaf[32];
	snprintf(leaf, sizeof(leaf), "%llu", (unsigned long long)device);
	*folder = std::string(settings.Path()) + "/beos_index/" + leaf;
	// Listing comes through here too, so a device that has no folder yet gives an empty list.
	return create_directory(folder->c_str(), 0700);
}

status_t
index_file(dev_t device, const char* name, std::string* file)
{
	// The length limit applies to the name before escaping. The dot names are refused because in a
	// path they mean the folder itself and its parent.
	if (name == nullptr || name[0] == '\0' || strlen(name) >= B_ATTR_NAME_LENGTH ||
	    strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
		return B_BAD_VALUE;
	}
	status_t status = index_folder(device, file);
	if (status == B_OK) {
		*file += '/';
		*file += BPrivate::escape_attribute_name(name);
	}
	return status;
}

} // namespace

DIR*
fs_open_index_dir(dev_t device)
{
	std::string folder;
	status_t status = index_folder(device, &folder);
	if (status != B_OK) {
		fail(status);
		return nullptr;
	}
	return opendir(folder.c_str());
}

struct dirent*
fs_read_index_dir(DIR* dir)
{
	if (dir == nullptr) {
		errno = EINVAL;
		return nullptr;
	}
	while (struct dirent* entry = readdir(dir)) {
		std::string name;
		if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0 ||
		    !BPrivate::unescape_attribute_name(entry->d_name, &name)) {
			continue;
		}
		// The plain name is never longer than its escaped form.
		strcpy(entry->d_name, name.c_str());
		// This is readdir's own storage with the name rewritten in place, so it lasts only until
		// the next read of dir.
		return entry;
	}
	return nullptr;
}

void
fs_rewind_index_dir(DIR* dir)
{
	if (dir != nullptr)
		rewinddir(dir);
}

int
fs_close_index_dir(DIR* dir)
{
	if (dir == nullptr)
		return fail(B_BAD_VALUE);
	return closedir(dir) == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

int
fs_create_index(dev_t device, const char* name, int type, uint32 flags)
{
	std::string file;
	status_t status = index_file(device, name, &file);
	if (status != B_OK)
		return fail(status);
	// O_EXCL makes a second create of the same index fail instead of overwriting its stored type.
	int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
	if (fd < 0)
		return BPrivate::status_for_errno(errno);
	char text[16];
	int length = snprintf(text, sizeof(text), "%d\n", type);
	ssize_t written = write(fd, text, (size_t)length);
	close(fd);
	// After a short write the file must go, or the index would be listed and O_EXCL would refuse a
	// retry.
	if (written != length) {
		unlink(file.c_str());
		return fail(B_IO_ERROR);
	}
	return B_OK;
}

int
fs_remove_index(dev_t device, const char* name)
{
	std::string file;
	status_t status = index_file(device, name, &file);
	if (status != B_OK)
		return fail(status);
	return unlink(file.c_str()) == 0 ? B_OK : BPrivate::status_for_errno(errno);
}
