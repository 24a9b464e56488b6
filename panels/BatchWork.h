#ifndef BATCH_WORK_H
#define BATCH_WORK_H

#include <Entry.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "panels/ChangePlan.h"
#include "panels/HelperThreads.h"
#include "panels/Worker.h"

class AudioAttributes;
class AudioInfo;
class BList;
class BMessage;
class BFile;
class BatchJournal;
class BView;
class EntryRefItem;
class Selection;

// One run of a panel's batch. The panel fills it on the window's thread (the form's
// values, a copy of every selected entry's reference, the messenger to "AppView"); the
// worker thread owns it from then on and reads nothing else. The entries go in groups:
// first every file of a group declares in the batch's journal what it is about to change,
// the journal is synced, and only then are the files changed, so that the batch can be
// undone, also after a crash.
class BatchWork : public Worker
{
public:
	struct Entry
	{
		entry_ref ref;
		// Only handed back to AppView by message; the worker never follows it.
		EntryRefItem* item;
	};

	// The longest text, name or pattern a run takes from a form; longer ones are cut.
	static const int32 kMaxTextLength = 255;

	// The text as a run holds it: cut to kMaxTextLength bytes, and further back to the end
	// of the last UTF-8 character that fits whole, so that no stored value ends in a
	// broken one. NULL is the empty text.
	static BString CutText(const char* text);

	BatchWork();
	virtual ~BatchWork();

	// Takes the messenger to the view "AppView" of the panel's window and copies the
	// references of the selected entries. On the window's thread.
	void TakeSelection(BView* panel, const BList* selection);
	void TakeSelection(BView* panel, const Selection& selection);

	// The frame of every worker, on the worker thread.
	virtual void Run() override;

	int32 CountEntries() const { return (int32)fEntries.size(); }
	// After Run(): the entries that could not be written, and those whose own format's
	// tags were left aside.
	int32 CountFailed() const { return fFailed; }
	int32 CountOwnTagsLeft() const { return fOwnTagsLeft; }
	// Whether the run keeps a journal, as it does unless the user chose to apply without
	// undo: a journalled run that cannot begin its journal changes no file.
	void SetJournalled(bool journalled) { fJournalled = journalled; }

	// What a run would do to each file, by the plans a run follows; changes nothing. On
	// any thread but the window's, as it reads every file.
	virtual std::vector<ChangePlan> Preview(const std::vector<entry_ref>& refs);

protected:
	// What the run is to do to the file, found by reading it without changing it through
	// file, which the plan opens (by OpenToPlan()) and leaves open to its caller.
	virtual ChangePlan PlanEntry(const entry_ref& ref, BFile* file) = 0;
	// The start of a plan: opens the entry's file only to read it, lists its attributes
	// into the plan and finds its type (of B_MIME_TYPE_LENGTH); an error, the plan leaving
	// the file alone, when it cannot be read.
	status_t OpenToPlan(const entry_ref& ref, BFile* file, char* type, ChangePlan* plan) const;
	// Notes in the plan the end of the file that the store of its tags read, for the journal.
	static void NoteEndRead(AudioInfo* tags, ChangePlan* plan);
	// The entry's plan, made once before the file is opened for the change; TakePlan()
	// hands it over when the entry's turn comes. planned, when given, is left open on the
	// file as the plan read it, when the plan was made now.
	ChangePlan PlanFor(const Entry& entry, BFile* planned = NULL);
	ChangePlan TakePlan(const Entry& entry);

	// Opens the entry's file for the change, once for the journal and the change both;
	// NULL for a run that changes no file's content. The default opens it for reading and
	// writing when its plan changes it, and leaves a file its plan leaves alone unopened.
	virtual BFile* OpenEntry(const Entry& entry);
	// B_OK when the entry got what the run asked for, or was passed over on purpose; an
	// error when it could not be written. file is what OpenEntry() gave, which may not
	// have opened.
	virtual status_t ProcessEntry(const Entry& entry, BFile* file) = 0;
	// Adds to the journal what ProcessEntry() is about to change in the entry's file;
	// nothing for a file that the run passes over.
	virtual void JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal) = 0;
	// Before a group's entries are journalled and changed: a run may read what it needs
	// of the entries start to end - 1 there, all at once.
	virtual void PrepareGroup(size_t start, size_t end);
	// Before the journal begins and any file changes: false ends the run there, with
	// nothing done, as cancelled. The default asks nothing.
	virtual bool Confirm();
	// After the last entry, before '010'.
	virtual void Finish();
	// Whether the next group may be prepared, opened and journalled on a thread of its own
	// while this one changes: only where no change of one file can reach the name or the
	// content of another, and what those read ProcessEntry() does not write unguarded.
	virtual bool JournalsAhead() const;
	// Whether the files of a group may be planned and changed on several threads at once:
	// only where ProcessEntry() and PlanEntry() touch nothing but their own file, and no
	// one object of a library of unknown thread safety is shared.
	virtual bool ChangesSideBySide() const;
	const Entry& EntryAt(size_t index) const { return fEntries[index]; }

	// Tells the journal what ProcessEntry() wrote through the store to the entry being
	// changed, so that it is not read back.
	void NoteWritten(const AudioAttributes* store) const;
	// The same for a store of tags, once it has put down the writes it holds (an ID3v1
	// store writes its tag whole, once); only an ID3v1 store knows what it wrote. The
	// status of its writes.
	status_t PutTagsDown(AudioInfo* store) const;
	// Without format tags: counts the file when it carries tags of its own format, which
	// the run leaves aside, for the end to say so.
	void NoteOwnTagsLeft(BFile* file);
	// A file that "Tags" has no store for could not be written: the run was asked for
	// what it cannot do.
	status_t NoTagStore(const entry_ref& ref, const char* fileType) const;

	// The journal's listing of the attributes of the entry being changed, for its store of
	// attributes; NULL where there is none.
	const std::set<std::string>* JournalListing() const;

	// The file types this thread found declaring the seven attributes so far, for the
	// stores of attributes. Where the file's type is not among them yet, lock is made to
	// hold the run's lock of types: one thread at a time declares a type.
	std::set<std::string>* DeclaringTypes(const char* fileType, std::unique_lock<std::mutex>* lock);

	// The size the entry being changed had when the journal took it, or -1: a hint, to
	// be checked, for the store of its ID3v1 tag.
	off_t JournalSize() const;

private:
	void _TakeEntry(EntryRefItem* item);
	BatchJournal* _BeginJournal(BString* error) const;
	// A group of entries: their open files and their journal records' numbers, or -1.
	struct Group
	{
		size_t start = 0;
		size_t end = 0;
		std::vector<BFile*> files;
		std::vector<int32> records;
		size_t firstNumber = 0;
	};

	void _RunGroups();
	// Changes group and gives the next one, up to end, journalled and synced; the sync
	// goes beside the change, and with JournalsAhead() the journalling too.
	Group _ChangeJournallingBeside(Group& group, size_t end);
	Group _ChangeJournallingAhead(Group& group, size_t end);
	Group _JournalGroup(size_t start, size_t end);
	void _ChangeGroup(Group& group);
	status_t _ChangeEntry(Group& group, size_t index);
	// Counts the entry done and tells the window, in list order.
	void _EndEntry(status_t status);
	// The journal failed: no file of a group not yet synced may change.
	void _StopJournalling();
	static void _CloseFiles(Group& group);
	void _ReportJournalFailure(const char* why, bool stopped) const;
	// Gives the journal's record of the entry what its plan read before.
	void _HandOverReads(const Entry& entry, int32 number);
	std::unique_ptr<ChangePlan>& _PlanSlot(const Entry& entry);

	std::vector<Entry> fEntries;
	BatchJournal* fJournal;
	bool fJournalled;
	// Whether the journal failed, which stops the batch before the next group.
	bool fStopped;
	// How many entries went through ProcessEntry().
	int32 fDone;
	int32 fFailed;
	// Counted where the runs plan, which may be beside the worker.
	std::atomic<int32> fOwnTagsLeft;
	std::mutex fTypesLock;
	// Those that plan a group side by side, and those that change one.
	HelperThreads fPlanners;
	HelperThreads fChangers;
	// The plans of the entries journalled and not yet changed, one place for each entry:
	// an entry is planned, journalled and changed by one thread at a time, and the threads
	// hand a group over only once they are done with it, so the places need no lock.
	// Planners and changers all taking one lock cost more than the planning itself.
	std::vector<std::unique_ptr<ChangePlan>> fPlans;
};

#endif // BATCH_WORK_H
