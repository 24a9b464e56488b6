#ifndef _QT_APPLICATION_H
#define _QT_APPLICATION_H

namespace BPrivate {

// True on the process's main thread, the one Qt's GUI objects belong to.
bool is_main_thread();

// Whether use_display() chose the display, and the choice. The display itself is attached
// when the GUI context starts.
bool display_chosen();
void choose_display();

} // namespace BPrivate

#endif // _QT_APPLICATION_H
