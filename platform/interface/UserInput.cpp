/*
 * Turns simulated user actions into input messages posted to a window's looper, so they are
 * handled in the window's own thread. Each function checks its arguments, builds a message on the
 * stack and, except for user_dismiss_alert, ends in post_to_window, which posts it and waits if
 * asked. Code that needs a window's or view's geometry locks only while reading it and unlocks
 * before posting, because waiting with the lock held would block the thread being waited for.
 */
#include <UserInput.h>

#include <Alert.h>
#include <Button.h>
#include <Entry.h>
#include <ListView.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <ScrollBar.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include "InputMessages.h"

namespace BPrivate {

// Bounds the waiting, so a window whose handlers keep posting to it cannot hold the caller for
// ever.
static const int32 kSettleRounds = 4;

static status_t
post_to_window(BWindow* window, BMessage* input, UserWait wait)
{
	if (window == NULL)
		return B_BAD_VALUE;
	// The looper gets its own copy, so the caller's message may go out of scope even under
	// kNoWait.
	status_t status = window->PostMessage(input);
	if (status != B_OK || wait == UserWait::kNoWait)
		return status;
	// Handling an input often posts more to the same window (a control's message to a
	// view there); those are waited for too, a few rounds deep.
	for (int32 round = 0; round < kSettleRounds && status == B_OK; round++)
		status = wait_until_idle(window);
	// A window that quit while handling the input has handled it all.
	return status == B_BAD_VALUE ? B_OK : status;
}

static status_t
post_to_view(BView* view, BMessage* input, UserWait wait)
{
	if (view == NULL)
		return B_BAD_VALUE;
	// A view that is in no window has a NULL Window(), which comes back as B_BAD_VALUE.
	return post_to_window(view->Window(), input, wait);
}

// A submenu is not in the view tree; its window is the one of the menu at the top.
static BWindow*
window_of_menu(BMenu* menu)
{
	// Climbs from submenu to parent until a menu has a window. A chain that ends without one
	// yields NULL, and the post then fails with B_BAD_VALUE.
	while (menu != NULL && menu->Window() == NULL)
		menu = menu->Supermenu();
	return menu != NULL ? menu->Window() : NULL;
}

status_t
user_click(BView* view, UserWait wait)
{
	if (view == NULL)
		return B_BAD_VALUE;
	BMessage input = make_view_input(kInputClick, view);
	return post_to_view(view, &input, wait);
}

status_t
user_type(BTextControl* control, const char* text, UserWait wait)
{
	if (control == NULL || text == NULL)
		return B_BAD_VALUE;
	BMessage input = make_view_input(kInputText, control);
	input.AddString(kInputTextField, text);
	return post_to_view(control, &input, wait);
}

status_t
user_choose(BMenu* menu, int32 index, UserWait wait)
{
	if (menu == NULL)
		return B_BAD_VALUE;
	// The message names the menu that holds the item, even though it is posted to the window of
	// the top menu. The index is passed on unchecked.
	BMessage input = make_view_input(kInputChooseItem, menu);
	input.AddInt32(kInputIndexField, index);
	return post_to_window(window_of_menu(menu), &input, wait);
}

status_t
user_choose(BMenuItem* item, UserWait wait)
{
	if (item == NULL || item->Menu() == NULL)
		return B_BAD_VALUE;
	return user_choose(item->Menu(), item->Menu()->IndexOf(item), wait);
}

status_t
user_select_rows(BListView* list, std::initializer_list<int32> rows, bool extend, UserWait wait)
{
	return user_select_rows(list, rows.begin(), int32(rows.size()), extend, wait);
}

status_t
user_select_rows(BListView* list, const int32* rows, int32 count, bool extend, UserWait wait)
{
	if (list == NULL || (rows == NULL && count > 0))
		return B_BAD_VALUE;
	BMessage input = make_view_input(kInputSelectRows, list);
	// The rows become repeated values of one field, in the caller's order. A count of 0 adds none,
	// and rows may then be NULL.
	for (int32 i = 0; i < count; i++)
		input.AddInt32(kInputRowsField, rows[i]);
	input.AddBool(kInputExtendField, extend);
	return post_to_view(list, &input, wait);
}

static void
add_refs(BMessage* input, const entry_ref* refs, int32 count)
{
	for (int32 i = 0; i < count; i++)
		input->AddRef(kInputRefsField, &refs[i]);
}

status_t
user_drop_refs(BView* view, BPoint where, const entry_ref* refs, int32 count, UserWait wait)
{
	if (view == NULL || (refs == NULL && count > 0))
		return B_BAD_VALUE;
	// Locking fails for a view without a window, so Window() below is not NULL. The lock also
	// keeps the view in place during the conversion.
	if (!view->LockLooper())
		return B_BAD_VALUE;
	BWindow* window = view->Window();
	// Going through the screen cancels the window's position: for a view at (10, 20) in a window
	// at (100, 100), the point (5, 5) is (115, 125) on screen and (15, 25) in the window.
	BPoint inWindow = window->ConvertFromScreen(view->ConvertToScreen(where));
	view->UnlockLooper();

	BMessage input = make_view_input(kInputDrop, view);
	input.AddPoint(kInputPointField, inWindow);
	add_refs(&input, refs, count);
	return post_to_window(window, &input, wait);
}

status_t
user_drop_refs(BWindow* window, BPoint where, const entry_ref* refs, int32 count, UserWait wait)
{
	if (refs == NULL && count > 0)
		return B_BAD_VALUE;
	// No view is named here; the point alone tells the window where the drop lands.
	BMessage input(kInputDrop);
	input.AddPoint(kInputPointField, where);
	add_refs(&input, refs, count);
	return post_to_window(window, &input, wait);
}

status_t
user_key(BWindow* window, int32 key, uint32 modifiers, UserWait wait)
{
	BMessage input(kInputKey);
	input.AddInt32(kInputKeyField, key);
	input.AddInt32(kInputModifiersField, int32(modifiers));
	return post_to_window(window, &input, wait);
}

status_t
user_shortcut(BWindow* window, char key, UserWait wait)
{
	return user_key(window, key, B_COMMAND_KEY, wait);
}

status_t
user_close(BWindow* window, UserWait wait)
{
	// This is a request, which the window's QuitRequested() may turn down. If the window does
	// quit, a waiting caller still gets B_OK from post_to_window.
	BMessage input(B_QUIT_REQUESTED);
	return post_to_window(window, &input, wait);
}

static status_t
post_frame(BWindow* window, BRect frame, UserWait wait)
{
	// Moving and resizing both send the complete new frame, so each starts from the current one.
	BMessage input(kInputFrame);
	input.AddRect(kInputFrameField, frame);
	return post_to_window(window, &input, wait);
}

status_t
user_move_window(BWindow* window, BPoint leftTop, UserWait wait)
{
	if (window == NULL || !window->Lock())
		return B_BAD_VALUE;
	BRect frame = window->Frame();
	window->Unlock();
	// The size is kept: (10, 10, 110, 60) moved to (50, 40) becomes (50, 40, 150, 90).
	return post_frame(window, frame.OffsetToCopy(leftTop.x, leftTop.y), wait);
}

status_t
user_resize_window(BWindow* window, float width, float height, UserWait wait)
{
	if (window == NULL || !window->Lock())
		return B_BAD_VALUE;
	BRect frame = window->Frame();
	window->Unlock();
	// The left top corner stays; with left at 50, a width of 100 puts right at 150.
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	return post_frame(window, frame, wait);
}

status_t
user_scroll(BScrollBar* bar, float value, UserWait wait)
{
	if (bar == NULL)
		return B_BAD_VALUE;
	BMessage input = make_view_input(kInputScroll, bar);
	input.AddFloat(kInputValueField, value);
	return post_to_view(bar, &input, wait);
}

status_t
user_dismiss_alert(BAlert* alert, int32 button, UserWait wait)
{
	if (alert == NULL || alert->ButtonAt(button) == NULL)
		return B_BAD_VALUE;
	// The thread id is read before posting, because the alert may be gone as soon as the click is
	// handled and must not be touched after that.
	thread_id thread = alert->Thread();
	BMessage input = make_view_input(kInputClick, alert->ButtonAt(button));
	status_t status = alert->PostMessage(&input);
	// A negative id means that there is no thread to wait for.
	if (status != B_OK || wait == UserWait::kNoWait || thread < 0)
		return status;
	// The alert deletes itself: its thread's end is the sign that it is done.
	return wait_for_thread(thread, NULL);
}

status_t
user_focus(BView* view, UserWait wait)
{
	if (view == NULL)
		return B_BAD_VALUE;
	BMessage input = make_view_input(kInputFocus, view);
	return post_to_view(view, &input, wait);
}

} // namespace BPrivate
