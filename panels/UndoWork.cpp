#include "panels/UndoWork.h"

#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <Catalog.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Path.h>

#include "core/ID3Tags.h"
#include "core/MessageCodes.h"
#include "panels/JournalReader.h"
#include "panels/JournalValues.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "UndoWork"

static const char* kRefusedSuffix = ".refused";

namespace {

// What one change needs to be undone.
enum change_state
{
	kAsBefore,
	kToRestore,
	kChangedSince
};

} // namespace

static bool
is_node(const std::string& path, uint64 device, uint64 node)
{
	struct stat st;
	BEntry entry(path.c_str());
	return entry.GetStat(&st) == B_OK && (uint64)st.st_dev == device && (uint64)st.st_ino == node;
}

static status_t
read_current(BFile* file, const JournalFormat::Change& change, JournalFormat::Value* value)
{
	switch (change.kind) {
		case JournalFormat::kAttributeChange:
			return JournalValues::ReadAttribute(file, change.name.c_str(), value);
		case JournalFormat::kTagChange:
			return JournalValues::ReadTag(file, value);
		case JournalFormat::kFieldChange:
			return JournalValues::ReadField(file, change.name.c_str(), value);
	}
	return B_BAD_VALUE;
}

static change_state
state_of(const JournalFormat::Change& change, const JournalFormat::Value& current, bool afterKnown)
{
	if (current == change.before)
		return kAsBefore;
	// Where the batch's result never reached the journal (the file in hand at a crash),
	// a difference from the state before can only be the batch's own.
	if (!afterKnown || current.SameData(change.after))
		return kToRestore;
	return kChangedSince;
}

// The ID3v1 tag counts from the end: restoring a tag of another format before it may have
// moved the audio.
static status_t
restore_tag(BFile* file, const JournalFormat::Value& before)
{
	JournalFormat::Value current;
	status_t status = JournalValues::ReadTag(file, &current);
	if (status != B_OK)
		return status;
	if (before.present) {
		off_t at = current.present ? current.size - ID3Tags::kTagSize : current.size;
		ssize_t written = file->WriteAt(at, before.data.data(), ID3Tags::kTagSize);
		return written == ID3Tags::kTagSize ? B_OK : B_IO_ERROR;
	}
	return current.present ? file->SetSize(current.size - ID3Tags::kTagSize) : B_OK;
}

static status_t
restore(BFile* file, const JournalFormat::Change& change)
{
	switch (change.kind) {
		case JournalFormat::kAttributeChange: {
			const JournalFormat::Value& before = change.before;
			if (!before.present)
				return file->RemoveAttr(change.name.c_str());
			ssize_t written = file->WriteAttr(change.name.c_str(), before.type, 0,
			                                  before.data.data(), before.data.size());
			return written == (ssize_t)before.data.size() ? B_OK : B_IO_ERROR;
		}
		case JournalFormat::kTagChange:
			return restore_tag(file, change.before);
	}
	return B_BAD_VALUE;
}

// Restores the content of the file at path; B_OK when it is as before the batch.
static UndoWork::file_outcome
restore_content(const std::string& path, const JournalFormat::FileRecord& record)
{
	std::vector<const JournalFormat::Change*> changes;
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind != JournalFormat::kNameChange)
			changes.push_back(&change);
	}
	if (changes.empty())
		return UndoWork::kUnchanged;

	BFile file(path.c_str(), B_READ_WRITE);
	struct stat st;
	if (file.InitCheck() != B_OK || file.GetStat(&st) != B_OK ||
	    (uint64)st.st_dev != record.deviceAfter || (uint64)st.st_ino != record.nodeAfter)
		return UndoWork::kLeftAlone;

	// Every change is looked at before any is undone, so that a file is restored whole
	// or not at all.
	std::vector<JournalFormat::Value> current(changes.size());
	std::vector<bool> toRestore(changes.size(), false);
	for (size_t i = 0; i < changes.size(); i++) {
		if (read_current(&file, *changes[i], &current[i]) != B_OK)
			return UndoWork::kLeftAlone;
		change_state state = state_of(*changes[i], current[i], record.afterKnown);
		if (state == kChangedSince)
			return UndoWork::kLeftAlone;
		toRestore[i] = state == kToRestore;
	}
	// Tags of other formats first: their writer may put a new file in the old one's place,
	// which the rest is then restored in.
	bool restored = false;
	for (size_t i = 0; i < changes.size(); i++) {
		if (!toRestore[i] || changes[i]->kind != JournalFormat::kFieldChange)
			continue;
		if (JournalValues::WriteField(path.c_str(), changes[i]->name.c_str(), changes[i]->before) !=
		    B_OK)
			return UndoWork::kLeftAlone;
		restored = true;
	}
	if (restored && file.SetTo(path.c_str(), B_READ_WRITE) != B_OK)
		return UndoWork::kLeftAlone;
	for (size_t i = changes.size(); i-- > 0;) {
		if (!toRestore[i] || changes[i]->kind == JournalFormat::kFieldChange)
			continue;
		if (restore(&file, *changes[i]) != B_OK)
			return UndoWork::kLeftAlone;
		restored = true;
	}
	return restored ? UndoWork::kRestored : UndoWork::kUnchanged;
}

UndoWork::UndoWork(const char* journalPath)
    : fJournalPath(journalPath), fCounts{0, 0, 0, 0}, fStatus(B_NO_INIT)
{
}

UndoWork::file_outcome
UndoWork::UndoFile(const JournalFormat::FileRecord& record, BMessage* renamed)
{
	std::string oldPath = record.folder + "/" + record.leaf;
	std::string newPath = record.folder + "/" + record.LeafAfter();
	bool wasRenamed = oldPath != newPath;

	// Where the batch left the file; else where it was, if the rename never happened.
	std::string path;
	if (is_node(newPath, record.deviceAfter, record.nodeAfter))
		path = newPath;
	else if (wasRenamed && is_node(oldPath, record.device, record.node))
		path = oldPath;
	else
		return kMissing;

	file_outcome outcome = restore_content(path, record);
	if (outcome == kLeftAlone || path == oldPath)
		return outcome;

	BEntry entry(path.c_str());
	entry_ref from;
	entry_ref to;
	if (entry.GetRef(&from) != B_OK || entry.Rename(record.leaf.c_str(), false) != B_OK)
		return kLeftAlone;
	if (renamed != NULL && entry.GetRef(&to) == B_OK) {
		renamed->AddRef(kFromField, &from);
		renamed->AddRef(kRefField, &to);
	}
	return kRestored;
}

BString
UndoWork::ReportText(int32 restored, int32 leftAlone, int32 missing)
{
	char text[256];
	snprintf(text, sizeof(text),
	         B_TRANSLATE("The last batch is undone.\n\n%d %s restored, %d left alone (changed "
	                     "since), %d missing."),
	         (int)restored, restored == 1 ? B_TRANSLATE("file") : B_TRANSLATE("files"),
	         (int)leftAlone, (int)missing);
	return BString(text);
}

void
UndoWork::Run()
{
	Send(MSG_WORK_STARTED);
	JournalReader journal;
	BString error;
	fStatus = journal.Load(fJournalPath.String(), &error);
	status_t status = fStatus;
	int32 count = status == B_OK ? journal.CountFiles() : 0;
	BMessage max(MSG_PROGRESS_MAX);
	max.AddInt32(kMaxValueField, count);
	Send(&max);

	BMessage report(MSG_UNDO_FINISHED);
	int32* counts = fCounts;
	for (int32 i = count - 1; i >= 0; i--) {
		counts[UndoFile(journal.FileAt(i), &report)]++;
		SendStep();
	}

	if (status == B_OK) {
		BEntry(fJournalPath.String()).Remove();
		report.AddString(
		    kTextField,
		    ReportText(counts[kRestored], counts[kLeftAlone], counts[kMissing]).String());
	} else {
		// Put aside, so that the next undo steps back past it.
		BPath path(fJournalPath.String());
		BString aside(path.Leaf());
		aside += kRefusedSuffix;
		BEntry(fJournalPath.String()).Rename(aside.String(), false);
		error += B_TRANSLATE(" It was not acted on, and no file was changed.");
		report.AddString(kTextField, error.String());
	}
	report.AddInt32(kRestoredField, counts[kRestored]);
	report.AddInt32(kLeftAloneField, counts[kLeftAlone]);
	report.AddInt32(kMissingField, counts[kMissing]);
	Send(&report);
	SendEnd(0);
}
