#include "panels/TAWork.h"

#include <File.h>
#include <Mime.h>

#include "core/AudioAttributes.h"
#include "core/AudioInfo.h"
#include "panels/BatchJournal.h"
#include "panels/JournalFields.h"
#include "panels/TagStores.h"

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

status_t
TAWork::ProcessEntry(const Entry& entry, BFile* opened)
{
	if (opened == NULL || opened->InitCheck() != B_OK)
		return B_ERROR;
	BFile& file = *opened;
	char type[B_MIME_TYPE_LENGTH];
	TagStores::GetFileType(&file, type);
	AudioInfo* tags = TagStores::NewTagStore(&file, &entry.ref, type, fFormatTags,
	                                         fDirection == kTagsToAttributes, JournalSize());
	if (!fFormatTags)
		NoteOwnTagsLeft(&file);
	if (tags == NULL)
		return NoTagStore(entry, type);

	AudioAttributes attributes(&file, type, JournalListing(), DeclaringTypes());
	if (fDirection == kAttributesToTags) {
		// A missing attribute is no value to copy: the tag field keeps what it holds, and
		// a file without any of the chosen attributes gets no tag.
		status_t status = _Copy(&attributes, tags, kSkipMissing);
		NoteTagsWritten(tags);
		status_t written = TagStores::DeleteTagStore(tags);
		return status != B_OK ? status : written;
	}

	// A file without a tag has nothing to copy: its attributes are kept rather than
	// emptied (and its genre set to the tag's default for genre byte 0).
	status_t status = TagStores::HasTag(tags) ? _Copy(tags, &attributes, kCopyMissing) : B_OK;
	NoteWritten(&attributes);
	TagStores::DeleteTagStore(tags);
	return status;
}

void
TAWork::JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal)
{
	// Files of other types are kept too, without looking at their type: the run passes
	// them over, and an undo finds them as they were.
	int32 index = journal->AddFile(entry.ref, file);
	if (index < 0)
		return;
	if (fDirection == kAttributesToTags)
		JournalFields::DeclareTags(journal, index, file, fChosen, fFormatTags);
	else
		JournalFields::DeclareAttributes(journal, index, fChosen);
}

status_t
TAWork::_Copy(AudioInfo* from, AudioInfo* to, missing_values missing) const
{
	status_t status = B_OK;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (!fChosen[field])
			continue;
		const char* value = AudioFields::Get(from, field);
		if (value == NULL && missing == kSkipMissing)
			continue;
		if (AudioFields::SetAndWrite(to, field, value) != B_OK)
			status = B_ERROR;
	}
	return status;
}

bool
TAWork::JournalsAhead() const
{
	return !fFormatTags;
}
