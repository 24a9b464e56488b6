#ifndef _DISPLAY_DRIVER_H
#define _DISPLAY_DRIVER_H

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
};

void set_display_driver(DisplayDriver* driver);
DisplayDriver* display_driver();

} // namespace BPrivate

#endif // _DISPLAY_DRIVER_H
