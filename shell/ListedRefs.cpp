#include "shell/ListedRefs.h"

#include <string.h>

#include <functional>
#include <string_view>

#include <Entry.h>

static const char*
name_of(const entry_ref* ref)
{
	return ref->name != NULL ? ref->name : "";
}

size_t
ListedRefs::Hash::operator()(const entry_ref* ref) const noexcept
{
	size_t hash = std::hash<dev_t>()(ref->device) * 31 + std::hash<ino_t>()(ref->directory);
	return hash * 31 + std::hash<std::string_view>()(name_of(ref));
}

bool
ListedRefs::Equal::operator()(const entry_ref* a, const entry_ref* b) const noexcept
{
	return a->device == b->device && a->directory == b->directory &&
	       strcmp(name_of(a), name_of(b)) == 0;
}

bool
ListedRefs::Contains(const entry_ref& ref) const
{
	return fRefs.count(&ref) != 0;
}

void
ListedRefs::Add(const entry_ref* ref)
{
	fRefs.insert(ref);
}

void
ListedRefs::Remove(const entry_ref* ref)
{
	fRefs.erase(ref);
}

void
ListedRefs::Clear()
{
	fRefs.clear();
}
