#include "panels/TAWork.h"

#include <Catalog.h>
#include <File.h>
#include <Mime.h>

#include "core/AudioAttributes.h"
#include "core/AudioInfo.h"
#include "panels/BatchJournal.h"
#include "panels/JournalFields.h"
#include "panels/TagStores.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "TAWork"

TAWork::TAWork(direction way) : fDirection(way), fFormatTags(false)
{
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fChosen[field] = false;
}

void
TAWork::SetChosen(int32 field, bool chosen)
{
	if (field >= 0 && field < AudioFields::kCount)
		fChosen[field] = chosen;
}

void
TAWork::SetFormatTags(bool formatTags)
{
	fFormatTags = formatTags;
}

ChangePlan
TAWork::PlanEntry(const entry_ref& ref, BFile* opened)
{
	ChangePlan plan;
	char type[B_MIME_TYPE_LENGTH];
	if (OpenToPlan(ref, opened, type, &plan) != B_OK)
		return plan;
	BFile& file = *opened;
	if (!fFormatTags)
		NoteOwnTagsLeft(&file);
	AudioInfo* tags =
	    TagStores::NewTagStore(&file, &ref, type, fFormatTags, true, TagStores::OpenedSize(&file));
	if (tags == NULL) {
		NoTagStore(ref, type);
		plan.LeaveAlone(B_TRANSLATE("it has no tag that \"Tags\" means"), true);
		return plan;
	}
	NoteEndRead(tags, &plan);
	AudioAttributes attributes(&file, type, plan.Listing());
	bool hasTag = TagStores::HasTag(tags);
	if (fDirection == kAttributesToTags)
		_Plan(&attributes, tags, kSkipMissing, ChangePlan::kInTags, &plan);
	else if (hasTag)
		_Plan(tags, &attributes, kCopyMissing, ChangePlan::kInAttributes, &plan);
	delete tags;
	if (!plan.ChangesFile()) {
		plan.LeaveAlone(fDirection == kTagsToAttributes && !hasTag
		                    ? B_TRANSLATE("it has no tag to copy from")
		                    : B_TRANSLATE("its tags and attributes agree already"));
	}
	return plan;
}

status_t
TAWork::ProcessEntry(const Entry& entry, BFile* opened)
{
	ChangePlan plan = TakePlan(entry);
	if (!plan.ChangesFile())
		return plan.Failed() ? B_ERROR : B_OK;
	if (opened == NULL || opened->InitCheck() != B_OK)
		return B_ERROR;
	BFile& file = *opened;
	// As the plan read it from the same node.
	const char* type = plan.FileType();
	AudioInfo* tags = TagStores::NewTagStore(&file, &entry.ref, type, fFormatTags,
	                                         fDirection == kTagsToAttributes, JournalSize());
	if (tags == NULL)
		return NoTagStore(entry.ref, type);

	std::unique_lock<std::mutex> declaring;
	AudioAttributes attributes(&file, type, JournalListing(), DeclaringTypes(type, &declaring));
	declaring = std::unique_lock<std::mutex>();
	if (fDirection == kAttributesToTags) {
		// A missing attribute is no value to copy: the tag field keeps what it holds, and
		// a file without any of the chosen attributes gets no tag.
		status_t status = _Copy(&attributes, tags, kSkipMissing, ChangePlan::kInTags, plan);
		status_t put = PutTagsDown(tags);
		status_t written = TagStores::DeleteTagStore(tags);
		if (written == B_OK)
			written = put;
		return status != B_OK ? status : written;
	}

	// A file without a tag has nothing to copy: its attributes are kept rather than
	// emptied (and its genre set to the tag's default for genre byte 0).
	status_t status = TagStores::HasTag(tags)
	                      ? _Copy(tags, &attributes, kCopyMissing, ChangePlan::kInAttributes, plan)
	                      : B_OK;
	NoteWritten(&attributes);
	TagStores::DeleteTagStore(tags);
	return status;
}

void
TAWork::JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal)
{
	ChangePlan plan = PlanFor(entry);
	if (!plan.ChangesFile())
		return;
	int32 index = journal->AddFile(entry.ref, file);
	if (index < 0)
		return;
	bool changed[AudioFields::kCount];
	if (fDirection == kAttributesToTags) {
		plan.GetChanged(ChangePlan::kInTags, changed);
		JournalFields::DeclareTags(journal, index, file, changed, fFormatTags);
	} else {
		plan.GetChanged(ChangePlan::kInAttributes, changed);
		JournalFields::DeclareAttributes(journal, index, changed);
	}
}

void
TAWork::_Plan(AudioInfo* from, AudioInfo* to, missing_values missing,
              ChangePlan::where_stored where, ChangePlan* plan) const
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (!fChosen[field])
			continue;
		const char* value = AudioFields::Get(from, field);
		if (value == NULL && missing == kSkipMissing)
			continue;
		// The getter's text may not outlive the next call on its store.
		BString text(value);
		plan->Note(to, where, field, value != NULL ? text.String() : NULL);
	}
}

// The file may have changed since the plan was made; what it holds by now is not written
// again, and nothing the journal was not told of is written.
status_t
TAWork::_Copy(AudioInfo* from, AudioInfo* to, missing_values missing,
              ChangePlan::where_stored where, const ChangePlan& plan) const
{
	status_t status = B_OK;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (!fChosen[field] || !plan.Changes(where, field))
			continue;
		const char* got = AudioFields::Get(from, field);
		if (got == NULL && missing == kSkipMissing)
			continue;
		BString value(got);
		const char* text = got != NULL ? value.String() : NULL;
		if (!ChangePlan::WouldChange(to, field, text))
			continue;
		if (AudioFields::SetAndWrite(to, field, text) != B_OK)
			status = B_ERROR;
	}
	return status;
}

bool
TAWork::JournalsAhead() const
{
	return !fFormatTags;
}

// Own tags go through a library whose thread safety is unknown: one file at a time.
bool
TAWork::ChangesSideBySide() const
{
	return !fFormatTags;
}
