#ifndef _REGULAR_FILE_H
#define _REGULAR_FILE_H

#include <string>

#include <SupportDefs.h>

namespace BPrivate {

enum class LinkPolicy
{
	kFollow,
	kRefuse
};

// Reads the whole of a regular file of at most maxSize bytes. Nothing else is opened, and
// opening cannot block: a FIFO or a device in the file's place is refused untouched.
status_t read_regular_file(const std::string& path, off_t maxSize, LinkPolicy links,
                           std::string* data);

} // namespace BPrivate

#endif // _REGULAR_FILE_H
