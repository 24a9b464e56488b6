#ifndef _DISPLAY_DRIVER_H
#define _DISPLAY_DRIVER_H

#include <SupportDefs.h>

namespace BPrivate {

// What BApplication::Run needs of the display. With a driver set, the application's loop
// runs on a thread of its own while the calling (main) thread drives the display.
class DisplayDriver
{
public:
	virtual ~DisplayDriver();

	// Drives the display on the calling (main) thread until Stop().
	virtual void Run() = 0;
	// From any thread; never blocks.
	virtual void Stop() = 0;

	// How the desktop knows the program's windows, for BApplication; a display that shows
	// no icons takes none.
	virtual void SetDesktopEntry(const char* name);
	virtual status_t AddWindowIcon(const void* png, size_t length);
};

void set_display_driver(DisplayDriver* driver);
DisplayDriver* display_driver();

} // namespace BPrivate

#endif // _DISPLAY_DRIVER_H
