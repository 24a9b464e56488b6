#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <SupportDefs.h>

class BMessage;

class BArchivable
{
public:
	BArchivable();
	BArchivable(BMessage* from);
	virtual ~BArchivable();

	// Adds the object's "class" name; subclasses add their own fields after calling it.
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* from);
};

typedef BArchivable* (*instantiation_func)(BMessage* archive);

// Rebuilds an object from its archive with the Instantiate of the first "class" name that
// is registered; NULL when none is, or when that Instantiate refuses the archive.
BArchivable* instantiate_object(BMessage* from);

// The registered Instantiate for className, or NULL.
instantiation_func find_instantiation_func(const char* className);

// True when the archive names className among its "class" entries.
bool validate_instantiation(BMessage* from, const char* className);

namespace BPrivate {

// Makes className known to instantiate_object; a later registration of the same name
// replaces the earlier one. Returns true, so that a class can register from the
// initializer of a static in its own source file:
//   static const bool sRegistered = BPrivate::register_archivable("Name", Name::Instantiate);
bool register_archivable(const char* className, instantiation_func instantiate);

} // namespace BPrivate

#endif // _ARCHIVABLE_H
