#ifndef _INPUT_MESSAGES_H
#define _INPUT_MESSAGES_H

#include <Message.h>
#include <SupportDefs.h>

class BWindow;
class BView;

namespace BPrivate {

// The user's actions as the display (and the test API) posts them to a window's looper.
// The window's thread applies each to the model as the widget would on BeOS. An input
// aimed at a view names it by its handler token in kInputViewField; a view that is gone
// by then is skipped. Only the window's thread changes the model.
enum
{
	// A click on a button, check box or radio button. Aimed at a view.
	kInputClick = '_IcL',
	// Text typed into a text control: "text" (string) replaces its text. Aimed at a view.
	kInputText = '_ItX',
	// A menu item chosen: "index" (int32) in the menu. Aimed at the BMenu.
	kInputChooseItem = '_IcH',
	// Rows selected in a list: "rows" (int32, one value per row, in order) and "extend"
	// (bool). Aimed at the BListView.
	kInputSelectRows = '_IsR',
	// A scroll bar moved: "value" (float). Aimed at the BScrollBar.
	kInputScroll = '_IsC',
	// A key pressed: "key" (int32, a character or a B_* key code) and "modifiers"
	// (int32). Aimed at the window: Tab navigates, Enter invokes the default button, a
	// key with B_COMMAND_KEY invokes the key menu bar's matching item, the rest go to the
	// focus view's KeyDown.
	kInputKey = '_IkY',
	// Files dropped: "refs" (entry_ref, one or more) and kInputPointField (BPoint, window
	// coordinates). Aimed at the window, which sends B_SIMPLE_DATA to the view under the
	// point; aimed at a view, it goes to that view.
	kInputDrop = '_IdR',
	// The window moved or resized by the user: "frame" (BRect, screen coordinates).
	kInputFrame = '_IfR',
	// Where the window may be on the screen it opens on: "frame" (BRect, screen
	// coordinates of the content area, less the window's borders). Aimed at the window,
	// which brings its frame within it and caps its minimum size by it. The display sends
	// it as the window opens, and again when that area changes.
	kInputScreen = '_IsA',
	// The user gave a view the keyboard focus. Aimed at a view.
	kInputFocus = '_IfO',
	// A column list's header clicked: "index" (int32, the column's field). Aimed at the
	// BColumnListView.
	kInputSortColumn = '_IsO',
	// A column dragged to "value" (float) wide, or shown or hidden ("shown", bool), by
	// its field in "index". Aimed at the BColumnListView.
	kInputColumn = '_IcO',
	// A cell edited in place: "rows" (int32, the row), "index" (int32, the field) and
	// "text". Aimed at the BColumnListView.
	kInputEditField = '_IeF',
};

// The inputs' fields, as named above.
extern const char* const kInputViewField; // int32 handler token of the target view
extern const char* const kInputPointField;
extern const char* const kInputTextField;
extern const char* const kInputIndexField;
extern const char* const kInputRowsField;
extern const char* const kInputExtendField;
extern const char* const kInputValueField;
extern const char* const kInputKeyField;
extern const char* const kInputModifiersField;
extern const char* const kInputRefsField; // as B_SIMPLE_DATA carries them on
extern const char* const kInputFrameField;
extern const char* const kInputShownField;

// Makes an input message aimed at a view.
BMessage make_view_input(uint32 what, const BView* view);

} // namespace BPrivate

#endif // _INPUT_MESSAGES_H
