#ifndef APP_ICON_H
#define APP_ICON_H

// Names the program's desktop entry and puts its icon on every window, after the display is
// in use; both programs call it, so the host's windows show as the program's own.
void use_app_icon();

#endif // APP_ICON_H
