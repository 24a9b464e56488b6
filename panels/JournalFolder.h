#ifndef JOURNAL_FOLDER_H
#define JOURNAL_FOLDER_H

#include <SupportDefs.h>

class BPath;
class BString;

// The journals' folder beside the settings, which holds the newest batches' journals by
// number, and bounds them.
class JournalFolder
{
public:
	// The newest journals kept, and their total size; the oldest go first.
	static constexpr int32 kMaxJournals = 10;
	static constexpr int64 kMaxTotalSize = 256LL * 1024 * 1024;

	// The journals' folder in the settings folder. Nothing is created.
	static status_t GetFolder(BPath* path);
	// The newest journal of the folder; B_ENTRY_NOT_FOUND when there is none.
	static status_t FindLatest(const char* folder, BString* path);
	static bool HasJournal();
	// Makes the folder, the user's alone, where it is missing, and gives the path of a
	// journal newer than any in it.
	static void GetNewPath(const char* folder, BString* path);
	// Removes the oldest journals beyond the limits; the newest stays, however big it is.
	static void Prune(const char* folder);
};

#endif // JOURNAL_FOLDER_H
