#include "panels/BatchWork.h"

#include <string.h>

#include <algorithm>

#include <File.h>
#include <List.h>
#include <Message.h>
#include <Path.h>

#include "core/AudioAttributes.h"
#include "core/ID3Tags.h"
#include "core/MessageCodes.h"
#include "core/AudioFields.h"
#include "panels/BatchJournal.h"
#include "panels/HelperThreads.h"
#include "panels/JournalFolder.h"
#include "shell/EntryRefItem.h"

BatchWork::BatchWork() : fJournal(NULL), fFailed(0), fRecord(-1)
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
	for (int32 i = 0; i < count; i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(selection->ItemAt(i));
		if (item == NULL || item->EntryRef() == NULL)
			continue;
		fEntries.push_back(Entry{*item->EntryRef(), item});
	}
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
		SendEnd(0, true);
		return;
	}

	fJournal = _BeginJournal();
	_RunGroups();
	if (fJournal != NULL)
		fJournal->End();
	delete fJournal;
	fJournal = NULL;

	Finish();
	SendEnd(fFailed);
}

BatchJournal*
BatchWork::_BeginJournal() const
{
	BPath folder;
	if (!BatchJournal::IsEnabled() || JournalFolder::GetFolder(&folder) != B_OK)
		return NULL;
	BatchJournal* journal = new BatchJournal;
	if (journal->Begin(folder.Path(), Name()) != B_OK) {
		delete journal;
		return NULL;
	}
	return journal;
}

void
BatchWork::_RunGroups()
{
	const size_t count = fEntries.size();
	Group group = _JournalGroup(0, std::min(count, (size_t)BatchJournal::kGroupSize));
	if (fJournal != NULL && fJournal->Flush() != B_OK)
		_DropJournal();
	while (group.start < count) {
		size_t end = std::min(count, group.end + BatchJournal::kGroupSize);
		Group next = fJournal != NULL && JournalsAhead() ? _ChangeJournallingAhead(group, end)
		                                                 : _ChangeJournallingBeside(group, end);
		if (fJournal != NULL)
			fJournal->EndGroup((int32)next.firstNumber);
		group = std::move(next);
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
			_DropJournal();
		}
	}
	_ChangeGroup(group);
	if (syncer != NULL && syncer->Wait() != B_OK)
		_DropJournal();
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
		_DropJournal();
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
	for (size_t i = start; i < end; i++) {
		group.files[i - start] = OpenEntry(fEntries[i]);
		int32 number = fJournal->NextNumber();
		JournalEntry(fEntries[i], group.files[i - start], fJournal);
		if (fJournal->NextNumber() > number)
			group.records[i - start] = number;
	}
	return group;
}

void
BatchWork::_ChangeGroup(Group& group)
{
	for (size_t i = group.start; i < group.end; i++) {
		// Without a journal each file is opened only when its turn comes.
		BFile* file = group.files[i - group.start];
		group.files[i - group.start] = NULL;
		if (file == NULL && fJournal == NULL)
			file = OpenEntry(fEntries[i]);
		fRecord = group.records[i - group.start];
		if (ProcessEntry(fEntries[i], file) != B_OK)
			fFailed++;
		if (fJournal != NULL && fRecord >= 0)
			fJournal->RecordAfter(fRecord);
		fRecord = -1;
		delete file;
		SendStep();
	}
}

void
BatchWork::_DropJournal()
{
	// A journal that cannot be put on the disk would undo only part of the batch: the
	// batch goes on without one.
	if (fJournal == NULL)
		return;
	fJournal->Abandon();
	delete fJournal;
	fJournal = NULL;
}

off_t
BatchWork::JournalSize() const
{
	return fJournal != NULL && fRecord >= 0 ? fJournal->SizeBefore(fRecord) : -1;
}

const std::set<std::string>*
BatchWork::JournalListing() const
{
	return fJournal != NULL && fRecord >= 0 ? fJournal->Listing(fRecord) : NULL;
}

void
BatchWork::NoteWritten(const AudioAttributes* store) const
{
	if (fJournal == NULL || fRecord < 0)
		return;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* name = NULL;
		const std::string* written = store->Written(field, &name);
		if (written != NULL)
			fJournal->NoteWritten(fRecord, name, *written);
	}
}

void
BatchWork::NoteTagsWritten(AudioInfo* store) const
{
	ID3Tags* tags = dynamic_cast<ID3Tags*>(store);
	off_t size = 0;
	const char* lastBytes = NULL;
	if (fJournal != NULL && fRecord >= 0 && tags != NULL && tags->GetWritten(&size, &lastBytes))
		fJournal->NoteTagWritten(fRecord, size, lastBytes);
}

BFile*
BatchWork::OpenEntry(const Entry& entry)
{
	return new BFile(&entry.ref, B_READ_WRITE);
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
BatchWork::Finish()
{
}

bool
BatchWork::JournalsAhead() const
{
	return false;
}
