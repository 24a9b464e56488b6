#ifndef _GUI_CONTEXT_H
#define _GUI_CONTEXT_H

namespace BPrivate {

// Starts the process's GUI context once: Qt's application object, on the main thread, with
// the display when use_display() chose it, and the tables text is measured from. The
// application object starts it as it is built; a test program without one starts it from
// its main. Called again, or on another thread, it does nothing.
void start_gui_context();

} // namespace BPrivate

#endif // _GUI_CONTEXT_H
