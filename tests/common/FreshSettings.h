#ifndef FRESH_SETTINGS_H
#define FRESH_SETTINGS_H

#include <stdlib.h>

#include <string>

#include "common/TempDir.h"

// Points XDG_CONFIG_HOME at an empty folder for one test, so that the file type database
// starts as on a fresh system, and restores the old value afterwards.
class FreshSettings
{
public:
	FreshSettings()
	{
		const char* saved = getenv("XDG_CONFIG_HOME");
		fSaved = saved != nullptr ? saved : "";
		setenv("XDG_CONFIG_HOME", fFolder.Path(), 1);
	}
	~FreshSettings() { setenv("XDG_CONFIG_HOME", fSaved.c_str(), 1); }

	FreshSettings(const FreshSettings&) = delete;
	FreshSettings& operator=(const FreshSettings&) = delete;

	std::string Database(const char* type) const { return fFolder.File("beos_mime/") + type; }

private:
	TempDir fFolder;
	std::string fSaved;
};

#endif // FRESH_SETTINGS_H
