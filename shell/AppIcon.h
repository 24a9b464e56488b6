#ifndef APP_ICON_H
#define APP_ICON_H

class BApplication;

// Names the program's desktop entry and puts its icon on every window of application, after
// the display is in use; both programs call it, so the host's windows show as the program's
// own.
void use_app_icon(BApplication* application);

#endif // APP_ICON_H
