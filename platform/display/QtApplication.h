#ifndef _QT_APPLICATION_H
#define _QT_APPLICATION_H

namespace BPrivate {

// Makes sure the process has its one Qt application object (a QApplication, so that the
// display can use it too), creating it on first call. Qt wants it made on the main
// thread: called elsewhere while none exists, it makes none and returns false.
bool ensure_qt_application();

// True on the process's main thread, the one Qt's GUI objects belong to.
bool is_main_thread();

} // namespace BPrivate

#endif // _QT_APPLICATION_H
