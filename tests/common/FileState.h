#ifndef FILE_STATE_H
#define FILE_STATE_H

#include <map>
#include <string>

// All that a write can change in a file: its bytes, its extended attributes and its
// modification and change times (a change of either shows in the change time).
struct FileState
{
	std::string bytes;
	std::map<std::string, std::string> attributes;
	long long modified = 0;
	long long changed = 0;

	bool operator==(const FileState& other) const = default;
};

FileState file_state(const std::string& path);
// Waits until the clock the file system stamps files by has passed the file's change time,
// so that any later change to the file shows in it.
void wait_past_change_time(const std::string& path);

#endif // FILE_STATE_H
