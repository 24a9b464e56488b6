/*
 * Maps a directory constant to a path built from the environment: find_directory() picks the
 * source, trims the result, creates the folder on request and only then sets the caller's BPath. A
 * variable counts only when its value starts with '/'; without such a HOME the password database
 * is asked.
 */
#include <FindDirectory.h>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <Directory.h>
#include <Path.h>

namespace {

std::string
home_folder()
{
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] == '/')
		return home;
	struct passwd entry;
	struct passwd* found = nullptr;
	char buffer[4096];
	// getpwuid_r() returns 0 with found left null when the user has no entry, so both are tested.
	if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
	    found->pw_dir != nullptr) {
		return found->pw_dir;
	}
	return std::string();
}

// Only an absolute value counts, as the freedesktop rules say.
std::string
xdg_folder(const char* variable, const char* inHome)
{
	const char* value = getenv(variable);
	if (value != nullptr && value[0] == '/')
		return value;
	std::string home = home_folder();
	return home.empty() ? home : home + inHome;
}

std::string
temp_folder()
{
	const char* temp = getenv("TMPDIR");
	return temp != nullptr && temp[0] == '/' ? temp : "/tmp";
}

} // namespace

status_t
find_directory(directory_which which, BPath* path, bool createIt, BVolume* volume)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::string folder;
	switch (which) {
		case B_USER_DIRECTORY:
			folder = home_folder();
			break;
		case B_USER_CONFIG_DIRECTORY:
		case B_USER_SETTINGS_DIRECTORY:
			folder = xdg_folder("XDG_CONFIG_HOME", "/.config");
			break;
		case B_USER_STATE_DIRECTORY:
			folder = xdg_folder("XDG_STATE_HOME", "/.local/state");
			break;
		case B_SYSTEM_TEMP_DIRECTORY:
			folder = temp_folder();
			break;
		default:
			return B_BAD_VALUE;
	}
	// "/data//" becomes "/data", while "/" keeps its single character.
	while (folder.size() > 1 && folder.back() == '/')
		folder.pop_back();
	// Reached when neither HOME nor the password database named a home and no variable replaced
	// it.
	if (folder.empty())
		return B_ENTRY_NOT_FOUND;
	if (createIt) {
		status_t status = create_directory(folder.c_str(), 0700);
		if (status != B_OK)
			return status;
	}
	return path->SetTo(folder.c_str());
}
