/*
 * Builds input messages that name their view by token, so a queued message holds no pointer that
 * could dangle.
 */
#include "InputMessages.h"

#include <View.h>

namespace BPrivate {

const char* const kInputViewField = "_input:view";
const char* const kInputPointField = "_input:point";

BMessage
make_view_input(uint32 what, const BView* view)
{
	BMessage input(what);
	input.AddInt32(kInputViewField, view->Token());
	return input;
}

} // namespace BPrivate
