#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <String.h>

class BMessage;
class BPath;

// One flattened message in the program's settings folder. Saving never leaves the file
// half-written: the message goes to a temporary file beside it, which then replaces the
// old file in one step.
class SettingsFile
{
public:
	SettingsFile(const char* leafName);

	// The settings folder: the user settings directory, then the company's folder, then
	// the program's. Nothing is created.
	static status_t GetFolder(BPath* path);

	// Fails for a missing file and for one that does not hold a flattened message.
	status_t Load(BMessage* message) const;
	// Creates the folder when it is missing. On failure the old file stays as it was.
	status_t Save(const BMessage& message) const;

private:
	status_t _GetPath(BPath* path) const;
	status_t _WriteTemporary(const BMessage& message, const BPath& folder,
	                         BString* temporaryPath) const;

	BString fLeafName;
};

#endif // SETTINGS_FILE_H
