#ifndef TESTS_COMMON_ROUND_TRIP_H
#define TESTS_COMMON_ROUND_TRIP_H

#include <memory>

#include <Archivable.h>
#include <Message.h>

// The object archived and rebuilt by instantiate_object, as T; NULL when either fails.
template <typename T>
std::unique_ptr<T>
round_trip(const BArchivable& object, bool deep = true)
{
	BMessage archive;
	if (object.Archive(&archive, deep) != B_OK)
		return nullptr;
	BArchivable* copy = instantiate_object(&archive);
	T* typed = dynamic_cast<T*>(copy);
	if (typed == nullptr)
		delete copy;
	return std::unique_ptr<T>(typed);
}

#endif // TESTS_COMMON_ROUND_TRIP_H
