#ifndef UNDO_WORK_H
#define UNDO_WORK_H

#include <NodeMonitor.h>
#include <String.h>

#include <string>

#include "panels/JournalFormat.h"
#include "panels/Worker.h"

class BMessage;
class JournalReader;

// Takes back the batch of one journal, its files in the reverse order. A file is restored
// only where it is still as the batch left it, whichever node holds it now, and whole; one
// changed since is left alone and one that is gone or moved away is missing. A rename is taken back
// without replacing an entry. The run ends with MSG_UNDO_FINISHED before its '010' and '004', and
// the journal goes: a journal that is not sound is refused and put aside, and no file is touched.
class UndoWork : public Worker
{
public:
	enum file_outcome
	{
		kRestored,
		kLeftAlone,
		kMissing,
		// Found as it was before the batch: the batch never changed it.
		kUnchanged,
		// Left alone, its old name taken by another file meanwhile.
		kNameTaken,
		// Left alone, as it could not be read or written.
		kNotRestored,
		kOutcomeCount
	};

	UndoWork(const char* journalPath);

	virtual void Run() override;

	// Restores one file of a journal; the new reference of a file named back in renamed,
	// else the reference of a file restored. The file is looked for in folder where given
	// (found by FindFolder() before), else in the folder its path names.
	static file_outcome UndoFile(const JournalFormat::FileRecord& record, BMessage* renamed,
	                             const node_ref* folder = NULL);
	// The folder at path, links followed.
	static status_t FindFolder(const std::string& path, node_ref* folder);
	// The alert's text for how many files came out each way.
	static BString ReportText(const int32 counts[kOutcomeCount]);
	// Removes the hidden copies that tag writers left beside the files of the newest batch
	// when it was killed, on a thread of its own; the thread, to be waited for.
	static thread_id StartRemovingLeftOvers();

	// After Run(): how many files came out each way, and how many were left alone for
	// any reason.
	int32 Count(file_outcome outcome) const { return fCounts[outcome]; }
	int32 LeftAlone() const;
	// After Run(): B_OK unless the journal was refused.
	status_t Status() const { return fStatus; }
	// After Run(): what the alert says.
	const char* Text() const { return fText.String(); }

private:
	BString fJournalPath;
	int32 fCounts[kOutcomeCount];
	status_t fStatus;
	BString fText;
};

#endif // UNDO_WORK_H
