#ifndef _FIND_DIRECTORY_H
#define _FIND_DIRECTORY_H

#include <SupportDefs.h>

class BPath;
class BVolume;

enum directory_which
{
	B_USER_DIRECTORY = 3000,
	B_USER_CONFIG_DIRECTORY,
	B_USER_SETTINGS_DIRECTORY,
	// What the program keeps between runs that is neither settings nor data: journals.
	B_USER_STATE_DIRECTORY,
	B_SYSTEM_TEMP_DIRECTORY = 1011,
};

// The user's folders: settings is $XDG_CONFIG_HOME (by default ~/.config), state
// $XDG_STATE_HOME (by default ~/.local/state).
status_t find_directory(directory_which which, BPath* path, bool createIt = false,
                        BVolume* volume = NULL);

#endif // _FIND_DIRECTORY_H
