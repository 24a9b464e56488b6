/*
 * Holds one process-wide driver pointer, atomic because different threads may set and read it;
 * null means no display.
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
