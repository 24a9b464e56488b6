/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction; an
 * empty fPath means that no folder was made.
 */
#include "common/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

TempDir::TempDir()
{
	std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-XXXXXX").string();
	// mkdtemp replaces the X's in place, so pattern holds the real name only after success.
	if (mkdtemp(pattern.data()) != nullptr)
		fPath = pattern;
}

TempDir::~TempDir()
{
	if (fPath.empty())
		return;
	std::error_code error;
	std::filesystem::permissions(fPath, std::filesystem::perms::owner_all,
	                             std::filesystem::perm_options::add, error);
	// Each subfolder regains its owner bits before the iterator steps into it, so that remove_all
	// can empty it. Symlinks are skipped because permissions would follow them out of the tree.
	for (const auto& entry : std::filesystem::recursive_directory_iterator(fPath, error)) {
		if (entry.is_directory(error) && !entry.is_symlink(error))
			std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
			                             std::filesystem::perm_options::add, error);
	}
	std::filesystem::remove_all(fPath, error);
}

std::string
TempDir::File(const char* name) const
{
	return fPath + "/" + name;
}
