/*
 * Snapshots a file's bytes, extended attributes and times so that tests can compare two states.
 */
#include "common/FileState.h"

#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <sched.h>

#include "common/AudioFiles.h"

FileState
file_state(const std::string& path)
{
	FileState state;
	state.bytes = read_file(path);
	char names[8192];
	ssize_t length = llistxattr(path.c_str(), names, sizeof(names));
	// The list is a run of NUL-terminated names, so each step skips one name and its NUL. A failed
	// call gives -1 and the loop does not start.
	for (ssize_t i = 0; i < length; i += strlen(names + i) + 1) {
		char value[8192];
		ssize_t size = lgetxattr(path.c_str(), names + i, value, sizeof(value));
		// An unreadable value is kept as an empty one.
		state.attributes[names + i] = std::string(value, size > 0 ? size : 0);
	}
	struct stat st;
	if (lstat(path.c_str(), &st) == 0) {
		state.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
		state.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
	}
	return state;
}

void
wait_past_change_time(const std::string& path)
{
	long long changed = file_state(path).changed;
	while (true) {
		struct timespec now;
		clock_gettime(CLOCK_REALTIME_COARSE, &now);
		if (now.tv_sec * 1000000000LL + now.tv_nsec > changed)
			return;
		sched_yield();
	}
}
