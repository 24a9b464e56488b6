#include <Beep.h>

#include <unistd.h>

#include <Debug.h>

#include "DisplayLink.h"

status_t
beep()
{
	_debugPrintf("beep()\n");
	BPrivate::DisplayLink* link = BPrivate::display_link();
	if (link != NULL) {
		link->Beep();
		return B_OK;
	}
	// Only a terminal gets the bell: a pipe could fill up and block the caller.
	if (isatty(STDERR_FILENO) && write(STDERR_FILENO, "\a", 1) != 1)
		return B_ERROR;
	return B_OK;
}
