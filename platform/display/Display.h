#ifndef _DISPLAY_H
#define _DISPLAY_H

#include <SupportDefs.h>

class BWindow;

namespace BPrivate {

// The display is switched on explicitly. The program's main (and the add-on host's) calls
// use_display() first, on the main thread, before it builds its application object; once
// that object has started the GUI context, every shown window appears as a real Qt window
// and BApplication::Run drives the display. Without that call (model-only tests) windows
// live in the model alone and nothing of Qt's display is touched. When no display server
// can be reached, the GUI context prints one line to standard error and ends the process
// with status 1. QT_QPA_PLATFORM=offscreen runs it headless.
void use_display();
bool display_in_use();

// How the desktop knows the program's windows, once the display is in use (after
// use_display() and the application object, before Run): the name of its desktop
// entry without ".desktop" (a Wayland compositor finds the windows' name and icon through
// it), and its icon, one picture given as PNG images of several sizes, shown by every
// window. An image that is no PNG is refused with B_BAD_DATA and changes nothing.
void set_desktop_entry(const char* name);
status_t add_window_icon(const void* png, size_t length);

// Renders a window as the display shows it into a PNG file, for tests, documentation and
// bug reports. On the main thread; works for hidden windows too, and without
// use_display().
status_t render_window_png(BWindow* window, const char* path);

// For tests on the main thread: runs the display's queued work now (syncs, shows, hides).
// Posting input is the test API's job (UserInput.h); this is only the display's side.
void flush_display();

// For benchmarks, from any thread: what the display's syncs have cost so far. A sync holds
// the window's lock while it copies the change, then shows it in Qt unlocked.
struct display_sync_info
{
	int64 started;        // syncs that locked their window
	int64 syncs;          // and that have ended
	bigtime_t lastLocked; // the last sync: time under the window's lock
	bigtime_t lastTotal;  // and in all
	bigtime_t longestLocked;
	bigtime_t longestTotal;
};
void get_display_sync_info(display_sync_info* info);

} // namespace BPrivate

#endif // _DISPLAY_H
