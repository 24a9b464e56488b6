#ifndef JOURNAL_FOLDER_H
#define JOURNAL_FOLDER_H

#include <SupportDefs.h>

class BFile;
class BPath;
class BString;

// The journals' folder in the program's state folder, which holds the newest batches'
// journals, and bounds them. Journals are named by the time they were begun and a random
// part, so that names neither run out nor collide; names of another form are not ours
// and are passed over.
class JournalFolder
{
public:
	// The newest journals kept, and their total size; the oldest go first. No journal
	// larger than the total is ever read.
	static constexpr int32 kMaxJournals = 10;
	static constexpr int64 kMaxTotalSize = 256LL * 1024 * 1024;

	// The program's folder in the user's state folder, and its journals' folder in it.
	// Nothing is created.
	static status_t GetStateFolder(BPath* path);
	static status_t GetFolder(BPath* path);
	// Makes the journals' folder where it is missing, the user's alone, taking over once
	// the journals of the place earlier versions kept them in; then checks it as Check()
	// does.
	static status_t Prepare(BString* error);
	// Whether journals in the folder can be trusted: a real folder, not a link, of the
	// user's own, that no one else can change, in a state folder of the same kind. Fails
	// with a message for the user.
	static status_t Check(const char* folder, BString* error);
	// A message about a folder: its path put in for the %s of a translated text.
	static BString AboutFolder(const char* format, const char* path);

	// The newest journal of the folder that is not undone yet and holds a file;
	// B_ENTRY_NOT_FOUND when there is none. With dropEmpty, a journal left empty by a batch
	// killed as it began is removed on the way: only while no batch runs.
	static status_t FindLatest(const char* folder, BString* path, bool dropEmpty = false);
	static bool HasJournal();
	// Creates a journal newer than any in the folder, the user's alone from the start,
	// open in file for reading and writing.
	static status_t CreateJournal(const char* folder, BString* path, BFile* file);
	// Removes the oldest journals beyond the limits; the newest stays, however big it is.
	static void Prune(const char* folder);

	// Remembers for this run that the journal is undone, where it could not be removed
	// nor marked.
	static void ForgetJournal(const char* path);
};

#endif // JOURNAL_FOLDER_H
