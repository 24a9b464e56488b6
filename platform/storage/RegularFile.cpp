/*
 * Reads a regular file whole into a string, checking its kind by path before opening and its kind
 * and size again on the descriptor.
 */
#include "RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StorageErrors.h"

namespace BPrivate {

status_t
read_regular_file(const std::string& path, off_t maxSize, LinkPolicy links, std::string* data)
{
	struct stat st;
	int found = links == LinkPolicy::kFollow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
	if (found != 0)
		return status_for_errno(errno);
	if (!S_ISREG(st.st_mode))
		return B_BAD_TYPE;
	// O_NONBLOCK keeps open() from waiting on a FIFO that took the file's place after the first
	// check.
	int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
	if (links == LinkPolicy::kRefuse)
		flags |= O_NOFOLLOW;
	int fd = open(path.c_str(), flags);
	if (fd < 0)
		return status_for_errno(errno);
	// Checked again on what was opened: the entry may have been swapped meanwhile.
	status_t status = fstat(fd, &st) == 0 ? B_OK : status_for_errno(errno);
	if (status == B_OK && (!S_ISREG(st.st_mode) || st.st_size > maxSize))
		status = B_BAD_DATA;
	if (status == B_OK) {
		data->resize((size_t)st.st_size);
		// A file that shrank after fstat() gives a short read and B_BAD_DATA; *data has been
		// resized by then.
		ssize_t got = pread(fd, data->data(), data->size(), 0);
		if (got < 0)
			status = status_for_errno(errno);
		else if ((size_t)got != data->size())
			status = B_BAD_DATA;
	}
	close(fd);
	return status;
}

} // namespace BPrivate
