/*
 * Reads one preference under its lock and answers false when that fails.
 */
#include "panels/FormatTagsPreference.h"

#include "settings/Preferences.h"

bool
FormatTagsPreference::IsChosen()
{
	bool chosen = false;
	if (prefs != NULL && prefs->Lock()) {
		chosen = prefs->GetPrefFormatTags();
		prefs->Unlock();
	}
	return chosen;
}
