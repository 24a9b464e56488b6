/*
 * Lets objects be rebuilt from messages by class name. Archive stores the demangled name of the
 * object's dynamic type, and register_archivable maps names to functions in one registry guarded
 * by a mutex. instantiate_object reads the stored names in order and calls the function of the
 * first one that is registered.
 */
#include <Archivable.h>

#include <cxxabi.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>
#include <string>
#include <typeinfo>

#include <Message.h>

namespace {

const char* const kClassField = "class";

// Classes register from static initializers, before main, in no set order; the registry
// is built on first use so that it is there for the first of them.
struct Registry
{
	std::mutex lock;
	std::map<std::string, instantiation_func> functions;
};

Registry&
registry()
{
	// Never deleted, so it remains usable while other statics are destroyed at exit.
	static Registry* sRegistry = new Registry;
	return *sRegistry;
}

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
	// typeid on the dereferenced object gives the dynamic type. The demangled name is allocated
	// with malloc, hence the free below.
	char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
	if (name == nullptr)
		return B_NO_MEMORY;
	status_t result = into->AddString(kClassField, name);
	free(name);
	return result;
}

// The base class cannot be rebuilt itself, so it returns null.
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

instantiation_func
find_instantiation_func(const char* className)
{
	if (className == nullptr)
		return nullptr;
	Registry& classes = registry();
	// Held for the lookup only. The function found runs after the lock is released, so it may
	// itself call instantiate_object for nested archives without deadlocking.
	std::lock_guard<std::mutex> guard(classes.lock);
	auto found = classes.functions.find(className);
	return found != classes.functions.end() ? found->second : nullptr;
}

BArchivable*
instantiate_object(BMessage* from)
{
	if (from == nullptr)
		return nullptr;
	const char* name;
	// Unregistered names are skipped, but a null from a registered function is returned without
	// trying further names.
	for (int32 i = 0; from->FindString(kClassField, i, &name) == B_OK; i++) {
		if (instantiation_func instantiate = find_instantiation_func(name))
			return instantiate(from);
	}
	return nullptr;
}

bool
BPrivate::register_archivable(const char* className, instantiation_func instantiate)
{
	if (className == nullptr || instantiate == nullptr)
		return false;
	Registry& classes = registry();
	std::lock_guard<std::mutex> guard(classes.lock);
	classes.functions[className] = instantiate;
	return true;
}
