#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <SupportDefs.h>

class BMessage;

class BArchivable {
public:
	BArchivable();
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Adds the object's "class" name; subclasses add their own fields after calling it.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* from);
};

// True when the archive names className among its "class" entries.
bool validate_instantiation(BMessage* from, const char* className);

#endif // _ARCHIVABLE_H
