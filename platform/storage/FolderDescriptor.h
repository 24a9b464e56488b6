#ifndef _FOLDER_DESCRIPTOR_H
#define _FOLDER_DESCRIPTOR_H

#include <SupportDefs.h>

namespace BPrivate {

// A descriptor of the folder that a ref names, for the *at() calls: the folder cache's own,
// or one opened for this use and closed with this object.
class FolderDescriptor
{
public:
	FolderDescriptor(dev_t device, ino_t directory);
	~FolderDescriptor();

	FolderDescriptor(const FolderDescriptor&) = delete;
	FolderDescriptor& operator=(const FolderDescriptor&) = delete;

	status_t InitCheck() const;
	int Descriptor() const;

private:
	int fDescriptor;
	bool fOwned;
	status_t fStatus;
};

} // namespace BPrivate

#endif // _FOLDER_DESCRIPTOR_H
