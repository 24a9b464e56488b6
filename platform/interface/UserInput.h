#ifndef _USER_INPUT_H
#define _USER_INPUT_H

#include <initializer_list>

#include <OS.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

class BAlert;
class BListView;
class BMenu;
class BMenuItem;
class BScrollBar;
class BTextControl;
class BView;
class BWindow;
struct entry_ref;

namespace BPrivate {

// Drives a window exactly as the display does: each call posts the input message the
// display would post (see InputMessages.h) and, by default, waits until the window's
// looper has handled it and what handling it posted to the same window. The window must be shown
// (its thread running) for the wait to end, and the caller must not hold the window's lock while
// waiting.
enum class UserWait
{
	kUntilIdle,
	kNoWait,
};

// A click on a button, check box or radio button.
status_t user_click(BView* view, UserWait wait = UserWait::kUntilIdle);
// Replaces the text control's text as typed, then commits it as Enter would.
status_t user_type(BTextControl* control, const char* text, UserWait wait = UserWait::kUntilIdle);
// Chooses the item at index in the menu, or the item in its menu.
status_t user_choose(BMenu* menu, int32 index, UserWait wait = UserWait::kUntilIdle);
status_t user_choose(BMenuItem* item, UserWait wait = UserWait::kUntilIdle);
// Selects rows of a list as a click (extend false) or a shift-click (extend true) would.
status_t user_select_rows(BListView* list, std::initializer_list<int32> rows, bool extend,
                          UserWait wait = UserWait::kUntilIdle);
status_t user_select_rows(BListView* list, const int32* rows, int32 count, bool extend,
                          UserWait wait = UserWait::kUntilIdle);
// Drops files on a view at a point in the view's coordinates, or on the window at a
// point in window coordinates (the view under the point gets them).
status_t user_drop_refs(BView* view, BPoint where, const entry_ref* refs, int32 count,
                        UserWait wait = UserWait::kUntilIdle);
status_t user_drop_refs(BWindow* window, BPoint where, const entry_ref* refs, int32 count,
                        UserWait wait = UserWait::kUntilIdle);
// A key, and a Command-key (Ctrl) shortcut.
status_t user_key(BWindow* window, int32 key, uint32 modifiers = 0,
                  UserWait wait = UserWait::kUntilIdle);
status_t user_shortcut(BWindow* window, char key, UserWait wait = UserWait::kUntilIdle);
// The close box.
status_t user_close(BWindow* window, UserWait wait = UserWait::kUntilIdle);
// The window dragged or resized by its frame; the new frame is in screen coordinates.
status_t user_move_window(BWindow* window, BPoint leftTop, UserWait wait = UserWait::kUntilIdle);
status_t user_resize_window(BWindow* window, float width, float height,
                            UserWait wait = UserWait::kUntilIdle);
// The scroll bar dragged to a value.
status_t user_scroll(BScrollBar* bar, float value, UserWait wait = UserWait::kUntilIdle);
// Presses the alert's button (0, 1 or 2); the alert ends and deletes itself.
status_t user_dismiss_alert(BAlert* alert, int32 button, UserWait wait = UserWait::kNoWait);
// Gives a view the keyboard focus.
status_t user_focus(BView* view, UserWait wait = UserWait::kUntilIdle);

} // namespace BPrivate

#endif // _USER_INPUT_H
