/*
 * Holds the process's display driver in an atomic pointer, null until one is set, and gives
 * drivers default hooks that take no icons.
 */
#include "DisplayDriver.h"

#include <atomic>

namespace BPrivate {

namespace {

std::atomic<DisplayDriver*> sDriver{nullptr};

} // namespace

DisplayDriver::~DisplayDriver()
{
}

void
DisplayDriver::SetDesktopEntry(const char* name)
{
}

status_t
DisplayDriver::AddWindowIcon(const void* png, size_t length)
{
	return B_NOT_SUPPORTED;
}

void
set_display_driver(DisplayDriver* driver)
{
	sDriver = driver;
}

DisplayDriver*
display_driver()
{
	return sDriver;
}

} // namespace BPrivate
