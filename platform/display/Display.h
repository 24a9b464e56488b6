#ifndef _DISPLAY_H
#define _DISPLAY_H

#include <SupportDefs.h>

class BWindow;

namespace BPrivate {

// The display is switched on explicitly. The program's main (and the add-on host's) calls
// use_display() first, on the main thread, before it builds its application object; from
// then on every shown window appears as a real Qt window and BApplication::Run drives the
// display. Without that call (model-only tests) windows live in the model alone and
// nothing of Qt's display is touched. When no display server can be reached it prints one
// line to standard error and ends the process with status 1. QT_QPA_PLATFORM=offscreen
// runs it headless.
void use_display();
bool display_in_use();

// Renders a window as the display shows it into a PNG file, for tests, documentation and
// bug reports. On the main thread; works for hidden windows too, and without
// use_display() (Qt is then started for the rendering alone).
status_t render_window_png(BWindow* window, const char* path);

// For tests on the main thread: runs the display's queued work now (syncs, shows, hides).
// Posting input is the test API's job (UserInput.h); this is only the display's side.
void flush_display();

} // namespace BPrivate

#endif // _DISPLAY_H
