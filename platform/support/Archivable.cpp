#include <Archivable.h>

#include <cxxabi.h>
#include <stdlib.h>
#include <string.h>

#include <typeinfo>

#include <Message.h>

namespace {

const char* const kClassField = "class";

} // namespace

BArchivable::BArchivable()
{
}

BArchivable::BArchivable(BMessage*)
{
}

BArchivable::~BArchivable()
{
}

status_t
BArchivable::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	// The name of the most derived class, as validate_instantiation compares it.
	int status = 0;
	char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
	if (name == nullptr)
		return B_NO_MEMORY;
	status_t result = into->AddString(kClassField, name);
	free(name);
	return result;
}

BArchivable*
BArchivable::Instantiate(BMessage*)
{
	return nullptr;
}

bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == nullptr || className == nullptr)
		return false;
	const char* name;
	for (int32 i = 0; from->FindString(kClassField, i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	return false;
}
