/*
 * Defines the field names that senders and receivers of input messages share, and builds a message
 * that names its target view by token, not by pointer.
 */
#include "InputMessages.h"

#include <View.h>

namespace BPrivate {

const char* const kInputViewField = "_input:view";
const char* const kInputPointField = "_input:point";
const char* const kInputTextField = "text";
const char* const kInputIndexField = "index";
const char* const kInputRowsField = "rows";
const char* const kInputExtendField = "extend";
const char* const kInputValueField = "value";
const char* const kInputKeyField = "key";
const char* const kInputModifiersField = "modifiers";
const char* const kInputRefsField = "refs";
const char* const kInputFrameField = "frame";
const char* const kInputShownField = "shown";

BMessage
make_view_input(uint32 what, const BView* view)
{
	// The view must not be null: its token is read at once.
	BMessage input(what);
	input.AddInt32(kInputViewField, view->Token());
	return input;
}

} // namespace BPrivate
