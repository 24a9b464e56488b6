#ifndef _STORAGE_DEFS_H
#define _STORAGE_DEFS_H

#include <fcntl.h>
#include <limits.h>

#include <SupportDefs.h>

#define B_DEV_NAME_LENGTH 128
#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 1024
#define B_ATTR_NAME_LENGTH (B_FILE_NAME_LENGTH - 1)
// 255 - 15 + 1 = 241 bytes, terminator included.
#define B_MIME_TYPE_LENGTH (B_ATTR_NAME_LENGTH - 15 + 1)

// Open modes of BFile.
enum
{
	B_READ_ONLY = O_RDONLY,
	B_WRITE_ONLY = O_WRONLY,
	B_READ_WRITE = O_RDWR,
	B_FAIL_IF_EXISTS = O_EXCL,
	B_CREATE_FILE = O_CREAT,
	B_ERASE_FILE = O_TRUNC,
	B_OPEN_AT_END = O_APPEND,
	// A file opened for reading alone is then not reached through a link either, so that
	// it may be opened again for writing (BFile::SetTo(const BFile*, uint32)).
	B_NO_FOLLOW = O_NOFOLLOW,
};

#endif // _STORAGE_DEFS_H
