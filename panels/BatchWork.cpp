#include "panels/BatchWork.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <Catalog.h>
#include <File.h>
#include <List.h>
#include <Message.h>
#include <Path.h>

#include <Debug.h>

#include "core/AudioAttributes.h"
#include "core/ID3Tags.h"
#include "core/MessageCodes.h"
#include "core/TagFormat.h"
#include "core/AudioFields.h"
#include "panels/BatchJournal.h"
#include "panels/HelperThreads.h"
#include "panels/JournalFolder.h"
#include "panels/Selection.h"
#include "panels/TagStores.h"
#include "shell/EntryRefItem.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "BatchWork"

// Beside the thread that shares the work out: with the worker and the journal's syncer,
// the threads of a batch stay within eight.
static const int32 kHelperCount = 3;

// The journal's record of the entry being changed on this thread, or -1.
static thread_local int32 sRecord = -1;
static thread_local std::set<std::string> sDeclaringTypes;

BatchWork::BatchWork()
    : fJournal(NULL), fJournalled(true), fStopped(false), fDone(0), fFailed(0), fOwnTagsLeft(0),
      fPlanners(kBatchPlannerThreadName, kHelperCount),
      fChangers(kBatchChangerThreadName, kHelperCount)
{
}

BatchWork::~BatchWork()
{
}

void
BatchWork::TakeSelection(BView* panel, const BList* selection)
{
	TakeTarget(panel);

	int32 count = selection->CountItems();
	fEntries.reserve(count);
	for (int32 i = 0; i < count; i++)
		_TakeEntry(static_cast<EntryRefItem*>(selection->ItemAt(i)));
	fPlans.resize(fEntries.size());
}

void
BatchWork::TakeSelection(BView* panel, const Selection& selection)
{
	TakeTarget(panel);

	int32 count = selection.CountEntries();
	fEntries.reserve(count);
	for (int32 i = 0; i < count; i++)
		_TakeEntry(selection.EntryAt(i));
	fPlans.resize(fEntries.size());
}

void
BatchWork::_TakeEntry(EntryRefItem* item)
{
	if (item != NULL && item->EntryRef() != NULL)
		fEntries.push_back(Entry{*item->EntryRef(), item});
}

BString
BatchWork::CutText(const char* text)
{
	if (text == NULL)
		return BString();
	int32 length = (int32)strnlen(text, kMaxTextLength + 1);
	if (length <= kMaxTextLength)
		return BString(text);

	// A byte 10xxxxxx after the cut continues a character begun before it. A valid
	// character has at most three of them; an invalid text is not searched further back.
	length = kMaxTextLength;
	for (int32 back = 0; back < 3 && ((uint8)text[length] & 0xC0) == 0x80; back++)
		length--;
	return BString(text, length);
}

void
BatchWork::Run()
{
	Send(MSG_WORK_STARTED);

	BMessage max(MSG_PROGRESS_MAX);
	max.AddInt32(kMaxValueField, CountEntries());
	Send(&max);
	if (!Confirm()) {
		SendEnd(0, 0, true);
		return;
	}

	BString error;
	fJournal = _BeginJournal(&error);
	if (fJournal == NULL && fJournalled && BatchJournal::IsEnabled()) {
		_ReportJournalFailure(error.String(), false);
		SendEnd(0);
		return;
	}
	_RunGroups();
	if (fJournal != NULL)
		fJournal->End();
	delete fJournal;
	fJournal = NULL;
	if (fStopped)
		_ReportJournalFailure(NULL, fDone > 0);

	Finish();
	SendEnd(fFailed, fOwnTagsLeft);
}

BatchJournal*
BatchWork::_BeginJournal(BString* error) const
{
	if (!fJournalled || !BatchJournal::IsEnabled())
		return NULL;
	BatchJournal* journal = new BatchJournal;
	if (journal->Begin(Name(), (uint32)fEntries.size(), error) != B_OK) {
		delete journal;
		return NULL;
	}
	return journal;
}

void
BatchWork::_ReportJournalFailure(const char* why, bool stopped) const
{
	BMessage failed(MSG_JOURNAL_FAILED);
	failed.AddBool(kStoppedField, stopped);
	failed.AddInt32(kDoneField, fDone);
	BString text;
	if (stopped) {
		char counts[160];
		snprintf(counts, sizeof(counts),
		         B_TRANSLATE("The batch was stopped after %d of its %d files: its journal could "
		                     "not be written on, and no file may change without it."),
		         (int)fDone, (int)fEntries.size());
		text = counts;
		text += B_TRANSLATE("\n\nUndo Last Batch takes back the files changed so far. The disk "
		                    "may be full.");
	} else {
		text = B_TRANSLATE("No file was changed: the journal that lets Undo Last Batch take this "
		                   "batch back cannot be written.");
		text += "\n\n";
		text += why != NULL && why[0] != '\0' ? why : B_TRANSLATE("The disk may be full.");
	}
	failed.AddString(kTextField, text.String());
	Send(&failed);
}

void
BatchWork::_RunGroups()
{
	const size_t count = fEntries.size();
	Group group = _JournalGroup(0, std::min(count, (size_t)BatchJournal::kGroupSize));
	if (fJournal != NULL && fJournal->Flush() != B_OK)
		_StopJournalling();
	while (group.start < count && !fStopped) {
		size_t end = std::min(count, group.end + BatchJournal::kGroupSize);
		Group next = fJournal != NULL && JournalsAhead() ? _ChangeJournallingAhead(group, end)
		                                                 : _ChangeJournallingBeside(group, end);
		if (fJournal != NULL)
			fJournal->EndGroup((int32)next.firstNumber);
		group = std::move(next);
	}
	_CloseFiles(group);
}

void
BatchWork::_CloseFiles(Group& group)
{
	for (BFile*& file : group.files) {
		delete file;
		file = NULL;
	}
}

BatchWork::Group
BatchWork::_ChangeJournallingBeside(Group& group, size_t end)
{
	Group next = _JournalGroup(group.end, end);
	// The next group goes to the disk while this one is changed: its files change only
	// once the sync has ended.
	HelperThreads* syncer = NULL;
	if (fJournal != NULL && next.start < next.end) {
		BatchJournal* journal = fJournal;
		if (journal->WritePending() == B_OK) {
			syncer = journal->Syncer();
			syncer->Start([journal] { return journal->Sync(); });
		} else {
			_StopJournalling();
		}
	}
	_ChangeGroup(group);
	if (syncer != NULL && syncer->Wait() != B_OK)
		_StopJournalling();
	return next;
}

// The two groups share no file, and no file of the next one changes before its sync.
BatchWork::Group
BatchWork::_ChangeJournallingAhead(Group& group, size_t end)
{
	Group next;
	BatchJournal* journal = fJournal;
	size_t start = group.end;
	HelperThreads* syncer = journal->Syncer();
	syncer->Start([this, journal, &next, start, end] {
		next = _JournalGroup(start, end);
		if (next.start == next.end)
			return (status_t)B_OK;
		status_t status = journal->WritePending();
		return status == B_OK ? journal->Sync() : status;
	});
	_ChangeGroup(group);
	if (syncer->Wait() != B_OK)
		_StopJournalling();
	return next;
}

BatchWork::Group
BatchWork::_JournalGroup(size_t start, size_t end)
{
	Group group;
	group.start = start;
	group.end = end;
	group.files.assign(end - start, NULL);
	group.records.assign(end - start, -1);
	group.firstNumber = fJournal != NULL ? fJournal->NextNumber() : 0;
	if (start < end)
		PrepareGroup(start, end);
	if (fJournal == NULL)
		return group;
	// Planned and opened side by side; journalled in list order.
	if (ChangesSideBySide()) {
		fPlanners.ShareOut(
		    end - start,
		    [this, &group](size_t i) { group.files[i] = OpenEntry(fEntries[group.start + i]); },
		    fPlanners.Count());
	}
	for (size_t i = start; i < end; i++) {
		if (!ChangesSideBySide())
			group.files[i - start] = OpenEntry(fEntries[i]);
		int32 number = fJournal->NextNumber();
		JournalEntry(fEntries[i], group.files[i - start], fJournal);
		if (fJournal->NextNumber() > number) {
			group.records[i - start] = number;
			_HandOverReads(fEntries[i], number);
		}
	}
	if (ChangesSideBySide()) {
		fPlanners.ShareOut(
		    end - start,
		    [this, &group](size_t i) {
			    if (group.records[i] >= 0)
				    fJournal->ReadBefore(group.records[i]);
		    },
		    fPlanners.Count());
	}
	return group;
}

void
BatchWork::_ChangeGroup(Group& group)
{
	size_t count = group.end - group.start;
	if (!ChangesSideBySide()) {
		for (size_t i = 0; i < count; i++)
			_EndEntry(_ChangeEntry(group, i));
		return;
	}
	// The window hears of the files in list order, once the group is done.
	std::vector<status_t> results(count, B_OK);
	fChangers.ShareOut(
	    count, [this, &group, &results](size_t i) { results[i] = _ChangeEntry(group, i); },
	    fChangers.Count());
	for (status_t status : results)
		_EndEntry(status);
}

status_t
BatchWork::_ChangeEntry(Group& group, size_t index)
{
	// Without a journal each file is opened only when its turn comes.
	const Entry& entry = fEntries[group.start + index];
	BFile* file = group.files[index];
	group.files[index] = NULL;
	if (file == NULL && fJournal == NULL)
		file = OpenEntry(entry);
	sRecord = group.records[index];
	status_t status = ProcessEntry(entry, file);
	// The journal reads what the file holds now through the file opened for the change.
	if (fJournal != NULL && sRecord >= 0)
		fJournal->RecordAfter(sRecord);
	sRecord = -1;
	delete file;
	return status;
}

void
BatchWork::_EndEntry(status_t status)
{
	if (status != B_OK)
		fFailed++;
	fDone++;
	SendStep();
}

void
BatchWork::_StopJournalling()
{
	// The files journalled and changed so far stay undoable; the rest are left as they are.
	fStopped = true;
}

off_t
BatchWork::JournalSize() const
{
	return fJournal != NULL && sRecord >= 0 ? fJournal->SizeBefore(sRecord) : -1;
}

const std::set<std::string>*
BatchWork::JournalListing() const
{
	return fJournal != NULL && sRecord >= 0 ? fJournal->Listing(sRecord) : NULL;
}

void
BatchWork::NoteWritten(const AudioAttributes* store) const
{
	if (fJournal == NULL || sRecord < 0)
		return;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* name = NULL;
		const std::string* written = store->Written(field, &name);
		if (written != NULL)
			fJournal->NoteWritten(sRecord, name, *written);
	}
}

status_t
BatchWork::PutTagsDown(AudioInfo* store) const
{
	ID3Tags* tags = dynamic_cast<ID3Tags*>(store);
	if (tags == NULL)
		return B_OK;
	status_t status = tags->WriteHeld();
	off_t size = 0;
	const char* lastBytes = NULL;
	if (fJournal != NULL && sRecord >= 0 && tags->GetWritten(&size, &lastBytes))
		fJournal->NoteTagWritten(sRecord, size, lastBytes);
	return status;
}

// The node the plan read is opened again for the change; a plan made before, or a file
// reached through a link (which this refuses), is opened by its name.
BFile*
BatchWork::OpenEntry(const Entry& entry)
{
	BFile planned;
	if (!PlanFor(entry, &planned).ChangesFile())
		return NULL;
	BFile* file = new BFile;
	if (planned.InitCheck() != B_OK || file->SetTo(&planned, B_READ_WRITE) != B_OK)
		file->SetTo(&entry.ref, B_READ_WRITE);
	return file;
}

void
BatchWork::_HandOverReads(const Entry& entry, int32 number)
{
	const std::unique_ptr<ChangePlan>& planned = _PlanSlot(entry);
	if (planned == NULL)
		return;
	const ChangePlan& plan = *planned;
	if (plan.Listing() != NULL)
		fJournal->TakeListing(number, *plan.Listing());
	off_t size = -1;
	const char* lastBytes = NULL;
	if (plan.GetEnd(&size, &lastBytes))
		fJournal->TakeEnd(number, size, lastBytes);
}

std::vector<ChangePlan>
BatchWork::Preview(const std::vector<entry_ref>& refs)
{
	std::vector<ChangePlan> plans;
	plans.reserve(refs.size());
	for (const entry_ref& ref : refs) {
		BFile file;
		plans.push_back(PlanEntry(ref, &file));
	}
	return plans;
}

std::unique_ptr<ChangePlan>&
BatchWork::_PlanSlot(const Entry& entry)
{
	return fPlans[(size_t)(&entry - fEntries.data())];
}

ChangePlan
BatchWork::PlanFor(const Entry& entry, BFile* planned)
{
	std::unique_ptr<ChangePlan>& slot = _PlanSlot(entry);
	if (slot == NULL) {
		BFile own;
		slot.reset(new ChangePlan(PlanEntry(entry.ref, planned != NULL ? planned : &own)));
	}
	return *slot;
}

ChangePlan
BatchWork::TakePlan(const Entry& entry)
{
	std::unique_ptr<ChangePlan>& slot = _PlanSlot(entry);
	if (slot == NULL) {
		BFile own;
		return PlanEntry(entry.ref, &own);
	}
	ChangePlan plan = std::move(*slot);
	slot.reset();
	return plan;
}

void
BatchWork::PrepareGroup(size_t, size_t)
{
}

bool
BatchWork::Confirm()
{
	return true;
}

void
BatchWork::NoteOwnTagsLeft(BFile* file)
{
	if (file != NULL && TagFormat::CarriesOwnTag(*file))
		fOwnTagsLeft++;
}

status_t
BatchWork::OpenToPlan(const entry_ref& ref, BFile* file, char* type, ChangePlan* plan) const
{
	// Only read: a file the run leaves alone is never opened for writing. Not reached
	// through a link, it may be opened again for the change; one that is is read all the
	// same, and its change refused.
	status_t status = file->SetTo(&ref, B_READ_ONLY | B_NO_FOLLOW);
	if (status != B_OK)
		status = file->SetTo(&ref, B_READ_ONLY);
	if (status != B_OK) {
		plan->LeaveAlone(B_TRANSLATE("it cannot be read"), true);
		return status;
	}
	// Listed first, the type's attributes that the file lacks are not asked for.
	std::set<std::string> listing;
	char name[B_ATTR_NAME_LENGTH];
	status = file->RewindAttrs();
	while (status == B_OK && (status = file->GetNextAttrName(name)) == B_OK)
		listing.insert(name);
	if (status == B_ENTRY_NOT_FOUND)
		plan->SetListing(listing);
	TagStores::GetFileType(file, type);
	plan->SetFileType(type);
	return B_OK;
}

void
BatchWork::NoteEndRead(AudioInfo* tags, ChangePlan* plan)
{
	ID3Tags* id3v1 = dynamic_cast<ID3Tags*>(tags);
	off_t size = -1;
	const char* lastBytes = NULL;
	if (id3v1 != NULL && id3v1->GetRead(&size, &lastBytes))
		plan->SetEnd(size, lastBytes);
}

status_t
BatchWork::NoTagStore(const entry_ref& ref, const char* fileType) const
{
	_debugPrintf("%s: no tag store for \"%s\" (%s): not written\n", Name(), ref.name,
	             fileType[0] != '\0' ? fileType : "no type");
	return B_NOT_SUPPORTED;
}

void
BatchWork::Finish()
{
}

bool
BatchWork::JournalsAhead() const
{
	return false;
}

bool
BatchWork::ChangesSideBySide() const
{
	return false;
}

std::set<std::string>*
BatchWork::DeclaringTypes(const char* fileType, std::unique_lock<std::mutex>* lock)
{
	if (fileType != NULL && fileType[0] != '\0' && sDeclaringTypes.count(fileType) == 0)
		*lock = std::unique_lock<std::mutex>(fTypesLock);
	return &sDeclaringTypes;
}
