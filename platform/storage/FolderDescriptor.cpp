/*
 * Obtains a folder descriptor through DirectoryPathCache::Open(), which also reports whether this
 * object owns it. The destructor closes only an owned one, so a borrowed descriptor stays open.
 */
#include "FolderDescriptor.h"

#include <unistd.h>

#include "DirectoryPathCache.h"

namespace BPrivate {

FolderDescriptor::FolderDescriptor(dev_t device, ino_t directory)
    : fDescriptor(-1), fOwned(false), fStatus(B_NO_INIT)
{
	fStatus = DirectoryPathCache::Open(device, directory, &fDescriptor, &fOwned);
}

FolderDescriptor::~FolderDescriptor()
{
	if (fOwned && fDescriptor >= 0)
		close(fDescriptor);
}

status_t
FolderDescriptor::InitCheck() const
{
	return fStatus;
}

int
FolderDescriptor::Descriptor() const
{
	return fDescriptor;
}

} // namespace BPrivate
