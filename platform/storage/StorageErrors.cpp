/*
 * Translates errno values into platform statuses through one switch, so that callers compare a
 * single set of codes. Several errno values share a status, so the translation cannot be reversed.
 */
#include "StorageErrors.h"

#include <errno.h>

namespace BPrivate {

status_t
status_for_errno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case ENOENT:
		// Linux reports a missing extended attribute this way, so it reads like a missing file.
		case ENODATA:
			return B_ENTRY_NOT_FOUND;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case ENOSPC:
		case EDQUOT:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case ELOOP:
			return B_LINK_LIMIT;
		case EXDEV:
			return B_CROSS_DEVICE_LINK;
		case ENOMEM:
			return B_NO_MEMORY;
		case ENOTSUP:
			return B_NOT_SUPPORTED;
		case EINVAL:
			return B_BAD_VALUE;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		case EBUSY:
			return B_BUSY;
		case EINTR:
			return B_INTERRUPTED;
		case EIO:
			return B_IO_ERROR;
		// Size errors, such as an attribute buffer that is too small, count as bad arguments.
		case ERANGE:
		case E2BIG:
			return B_BAD_VALUE;
		case EPIPE:
			return B_BUSTED_PIPE;
		case EBADF:
			return B_FILE_ERROR;
		// Any value without a case above ends here.
		default:
			return B_ERROR;
	}
}

} // namespace BPrivate
