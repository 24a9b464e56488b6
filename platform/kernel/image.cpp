/*
 * Keeps dlopen() handles in a table under increasing integer ids. Loading adds an entry, symbol
 * lookup goes through it, and unloading removes it before closing the library; one mutex guards
 * table and counter.
 */
#include <image.h>

#include <dlfcn.h>

#include <map>
#include <mutex>

#include <Debug.h>

namespace {

std::mutex sImageLock;
std::map<image_id, void*> sImages;
image_id sNextImage = 1;

void*
find_handle(image_id image)
{
	auto found = sImages.find(image);
	return found != sImages.end() ? found->second : nullptr;
}

} // namespace

image_id
load_add_on(const char* path)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
	if (handle == nullptr) {
		_debugPrintf("load_add_on(%s): %s\n", path, dlerror());
		return B_ERROR;
	}
	std::lock_guard<std::mutex> guard(sImageLock);
	image_id image = sNextImage++;
	sImages[image] = handle;
	return image;
}

status_t
unload_add_on(image_id image)
{
	void* handle;
	{
		std::lock_guard<std::mutex> guard(sImageLock);
		handle = find_handle(image);
		if (handle == nullptr)
			return B_BAD_VALUE;
		sImages.erase(image);
	}
	// Runs unlocked, since the library's destructors may call back into these functions and
	// sImageLock is not recursive.
	return dlclose(handle) == 0 ? B_OK : B_ERROR;
}

status_t
get_image_symbol(image_id image, const char* name, int32 symbolType, void** location)
{
	if (name == nullptr || location == nullptr)
		return B_BAD_VALUE;
	// Held across dlsym() so that unload_add_on() cannot close the handle in the meantime.
	std::lock_guard<std::mutex> guard(sImageLock);
	void* handle = find_handle(image);
	if (handle == nullptr)
		return B_BAD_VALUE;
	void* symbol = dlsym(handle, name);
	if (symbol == nullptr)
		return B_ENTRY_NOT_FOUND;
	*location = symbol;
	return B_OK;
}
