/*
 * Plans and then writes the chosen texts into a file's attributes, its tags or both. PlanEntry()
 * compares each chosen text with what a store holds and records the differences in a ChangePlan;
 * JournalEntry() declares those differences to the journal, and ProcessEntry() writes them through
 * _WritePlanned(). The setters fill the state that all three work from, so it has to be set before
 * planning and stay the same until the writing is over.
 */
#include "panels/EditorWork.h"

#include <sys/stat.h>

#include <Catalog.h>
#include <File.h>
#include <Mime.h>

#include "core/AudioAttributes.h"
#include "core/FormatTags.h"
#include "panels/BatchJournal.h"
#include "panels/JournalFields.h"
#include "panels/JournalValues.h"
#include "panels/TagStores.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "EditorWork"

EditorWork::EditorWork() : fWriteAttributes(true), fWriteTags(false), fFormatTags(false)
{
	// The texts start out empty by themselves, but a plain bool array holds no defined value until
	// it is filled.
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fChosen[field] = false;
}

void
EditorWork::SetText(int32 field, const char* text)
{
	if (field >= 0 && field < AudioFields::kCount)
		fTexts[field] = CutText(text);
}

void
EditorWork::SetChosen(int32 field, bool chosen)
{
	if (field >= 0 && field < AudioFields::kCount)
		fChosen[field] = chosen;
}

void
EditorWork::SetStores(bool attributes, bool tags)
{
	fWriteAttributes = attributes;
	fWriteTags = tags;
}

void
EditorWork::SetFormatTags(bool formatTags)
{
	fFormatTags = formatTags;
}

// The pointer belongs to fTexts, so it is good only until the next SetText() of the same field.
const char*
EditorWork::Text(int32 field) const
{
	if (field < 0 || field >= AudioFields::kCount)
		return NULL;
	return fTexts[field].String();
}

ChangePlan
EditorWork::PlanEntry(const entry_ref& ref, BFile* opened)
{
	ChangePlan plan;
	char type[B_MIME_TYPE_LENGTH];
	if (OpenToPlan(ref, opened, type, &plan) != B_OK)
		return plan;
	BFile& file = *opened;
	if (fWriteAttributes) {
		AudioAttributes attributes(&file, type, plan.Listing());
		_PlanStore(&attributes, ChangePlan::kInAttributes, &plan);
	}
	// The state is taken before the tags are read, so a change made during the reading cannot pass
	// for the state that the kept fields belong to.
	struct stat read;
	bool known = fFormatTags && file.GetStat(&read) == B_OK;
	AudioInfo* tags = fWriteTags ? TagStores::NewTagStore(&file, &ref, type, fFormatTags, true,
	                                                      TagStores::OpenedSize(&file))
	                             : NULL;
	NoteEndRead(tags, &plan);
	if (tags != NULL)
		_PlanStore(tags, ChangePlan::kInTags, &plan);
	// The journal reads the same fields before the change: this reading serves it.
	FormatTags* own = dynamic_cast<FormatTags*>(tags);
	if (own != NULL && known && plan.ChangesStore(ChangePlan::kInTags))
		JournalValues::KeepFields(own, read);
	// own is the same object as tags, so the fields have to be kept before this.
	delete tags;
	if (fWriteTags && !fFormatTags && _AnyChosen())
		NoteOwnTagsLeft(&file);
	// A file "Tags" has no store for could not be written there, whatever else changes.
	if (fWriteTags && tags == NULL && _AnyChosen()) {
		NoTagStore(ref, type);
		plan.NoteFailure(B_TRANSLATE("it has no tag that \"Tags\" writes"));
	}
	// A plan that changes or fails says enough; only a plan with neither needs the reason why the
	// file is left alone.
	if (plan.ChangesFile() || plan.Failed())
		return plan;
	if (!_AnyChosen())
		plan.LeaveAlone(B_TRANSLATE("no field is chosen"));
	else
		plan.LeaveAlone(B_TRANSLATE("it holds these values already"));
	return plan;
}

void
EditorWork::_PlanStore(AudioInfo* store, ChangePlan::where_stored where, ChangePlan* plan) const
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (fChosen[field])
			plan->Note(store, where, field, fTexts[field].String());
	}
}

status_t
EditorWork::ProcessEntry(const Entry& entry, BFile* opened)
{
	ChangePlan plan = TakePlan(entry);
	if (!plan.ChangesFile())
		return plan.Failed() ? B_ERROR : B_OK;
	if (opened == NULL || opened->InitCheck() != B_OK)
		return B_ERROR;
	BFile& file = *opened;
	// As the plan read it from the same node.
	const char* type = plan.FileType();
	status_t status = B_OK;
	if (plan.ChangesStore(ChangePlan::kInAttributes)) {
		// DeclaringTypes() may hand over a lock that the constructor has to run under. Assigning
		// an empty lock releases it at once, so the writing below does not hold up other threads.
		std::unique_lock<std::mutex> declaring;
		AudioAttributes attributes(&file, type, JournalListing(), DeclaringTypes(type, &declaring));
		declaring = std::unique_lock<std::mutex>();
		status = _WritePlanned(&attributes, plan, ChangePlan::kInAttributes);
		NoteWritten(&attributes);
	}
	// The attributes may be written by now, but a plan that failed over the tags still makes the
	// entry fail.
	if (!plan.ChangesStore(ChangePlan::kInTags))
		return plan.Failed() ? B_ERROR : status;
	if (!_AnyChosen())
		return status;
	AudioInfo* tags =
	    TagStores::NewTagStore(&file, &entry.ref, type, fFormatTags, false, JournalSize());
	if (tags == NULL)
		return NoTagStore(entry.ref, type);
	// A failure is noted and the next step still runs: the store has to be put down and deleted
	// even when a field was not written.
	if (_WritePlanned(tags, plan, ChangePlan::kInTags) != B_OK)
		status = B_ERROR;
	if (PutTagsDown(tags) != B_OK)
		status = B_ERROR;
	if (TagStores::DeleteTagStore(tags) != B_OK)
		status = B_ERROR;
	return status;
}

void
EditorWork::JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal)
{
	ChangePlan plan = PlanFor(entry);
	if (!plan.ChangesFile())
		return;
	int32 index = journal->AddFile(entry.ref, file);
	if (index < 0)
		return;
	bool changed[AudioFields::kCount];
	plan.GetChanged(ChangePlan::kInAttributes, changed);
	if (plan.ChangesStore(ChangePlan::kInAttributes))
		JournalFields::DeclareAttributes(journal, index, changed);
	plan.GetChanged(ChangePlan::kInTags, changed);
	if (plan.ChangesStore(ChangePlan::kInTags))
		JournalFields::DeclareTags(journal, index, file, changed, fFormatTags);
}

bool
EditorWork::_AnyChosen() const
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (fChosen[field])
			return true;
	}
	return false;
}

// The file may have changed since the plan was made; what it holds by now is not written
// again, and nothing the journal was not told of is written.
status_t
EditorWork::_WritePlanned(AudioInfo* store, const ChangePlan& plan,
                          ChangePlan::where_stored where) const
{
	status_t status = B_OK;
	// If the plan changes fields 0 and 2 and field 2 has come to hold its text since, only field 0
	// is written. A field that fails does not keep the later ones from being written.
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* text = fTexts[field].String();
		if (!plan.Changes(where, field) || !ChangePlan::WouldChange(store, field, text))
			continue;
		if (AudioFields::SetAndWrite(store, field, text) != B_OK)
			status = B_ERROR;
	}
	return status;
}

bool
EditorWork::JournalsAhead() const
{
	return !fFormatTags;
}

// Own tags go through a library whose thread safety is unknown: one file at a time.
bool
EditorWork::ChangesSideBySide() const
{
	return !fFormatTags;
}
