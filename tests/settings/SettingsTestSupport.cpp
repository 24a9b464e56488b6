/*
 * Builds the settings paths below XDG_CONFIG_HOME and moves raw bytes and flattened messages
 * between files and memory. The paths nest, so a change to company_folder moves the other two as
 * well. Apart from write_bytes, which makes parent folders, nothing here creates a path it
 * returns.
 */
#include "SettingsTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <Message.h>

std::filesystem::path
company_folder()
{
	// XDG_CONFIG_HOME must be set, since a path cannot be built from a null pointer.
	return std::filesystem::path(getenv("XDG_CONFIG_HOME")) / "Dunmarrow Software (no longer...)";
}

std::filesystem::path
settings_folder()
{
	return company_folder() / "Quorvane";
}

std::filesystem::path
settings_path(const char* leafName)
{
	return settings_folder() / leafName;
}

std::vector<char>
read_bytes(const std::filesystem::path& path)
{
	// A file that cannot be opened reads as an empty vector, just like an empty file.
	std::ifstream stream(path, std::ios::binary);
	return std::vector<char>(std::istreambuf_iterator<char>(stream), {});
}

void
write_bytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream stream(path, std::ios::binary | std::ios::trunc);
	stream.write(bytes.data(), bytes.size());
}

std::vector<char>
flattened(const BMessage& message)
{
	std::vector<char> bytes(message.FlattenedSize());
	message.Flatten(bytes.data(), bytes.size());
	return bytes;
}

bool
read_message(const std::filesystem::path& path, BMessage* message)
{
	std::vector<char> bytes = read_bytes(path);
	return !bytes.empty() && message->Unflatten(bytes.data(), bytes.size()) == B_OK;
}

std::vector<std::string>
folder_names(const std::filesystem::path& folder)
{
	std::vector<std::string> names;
	std::error_code error;
	// With the error code passed in, a missing folder gives an empty list instead of an exception.
	for (const auto& entry : std::filesystem::directory_iterator(folder, error))
		names.push_back(entry.path().filename().string());
	// Directory order is unspecified, so sorting makes exact comparisons possible.
	std::sort(names.begin(), names.end());
	return names;
}
