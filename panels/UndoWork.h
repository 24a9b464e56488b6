#ifndef UNDO_WORK_H
#define UNDO_WORK_H

#include <String.h>

#include "panels/JournalFormat.h"
#include "panels/Worker.h"

class BMessage;

// Takes back the batch of one journal, its files in the reverse order. A file is restored
// only where it is still as the batch left it; one changed since is left alone and one
// that is gone or moved away is missing. A rename is taken back without replacing an
// entry. The run ends with MSG_UNDO_FINISHED before its '010' and '004', and the journal
// goes: a journal that is not sound is refused and put aside, and no file is touched.
class UndoWork : public Worker
{
public:
	enum file_outcome
	{
		kRestored,
		kLeftAlone,
		kMissing,
		// Found as it was before the batch: the batch never changed it.
		kUnchanged
	};

	UndoWork(const char* journalPath);

	virtual void Run() override;

	// Restores one file of a journal; the new reference of a file named back in renamed,
	// else the reference of a file restored.
	static file_outcome UndoFile(const JournalFormat::FileRecord& record, BMessage* renamed);
	static BString ReportText(int32 restored, int32 leftAlone, int32 missing);

	// After Run(): how many files came out each way.
	int32 Count(file_outcome outcome) const { return fCounts[outcome]; }
	// After Run(): B_OK unless the journal was refused.
	status_t Status() const { return fStatus; }

private:
	BString fJournalPath;
	int32 fCounts[4];
	status_t fStatus;
};

#endif // UNDO_WORK_H
