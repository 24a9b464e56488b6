#ifndef _ENTRY_H
#define _ENTRY_H

#include <SupportDefs.h>

// A reference to an entry: the device and folder (inode) that hold it, and its leaf name.
struct entry_ref {
	entry_ref();
	entry_ref(dev_t device, ino_t directory, const char* name);
	entry_ref(const entry_ref& ref);
	~entry_ref();

	status_t set_name(const char* name);

	bool operator==(const entry_ref& ref) const;
	bool operator!=(const entry_ref& ref) const;
	entry_ref& operator=(const entry_ref& ref);

	dev_t device;
	ino_t directory;
	char* name;
};

// BEntry is declared below this line by the storage kit.

#endif // _ENTRY_H
