#include "panels/EditorWork.h"

#include <File.h>
#include <Mime.h>

#include "core/AudioAttributes.h"
#include "panels/BatchJournal.h"
#include "panels/JournalFields.h"
#include "panels/TagStores.h"

EditorWork::EditorWork() : fWriteAttributes(true), fWriteTags(false), fFormatTags(false)
{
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

const char*
EditorWork::Text(int32 field) const
{
	if (field < 0 || field >= AudioFields::kCount)
		return NULL;
	return fTexts[field].String();
}

status_t
EditorWork::ProcessEntry(const Entry& entry, BFile* opened)
{
	if (opened == NULL || opened->InitCheck() != B_OK)
		return B_ERROR;
	BFile& file = *opened;

	char type[B_MIME_TYPE_LENGTH];
	TagStores::GetFileType(&file, type);
	status_t status = B_OK;
	if (fWriteAttributes) {
		AudioAttributes attributes(&file, type, JournalListing(), DeclaringTypes());
		status = _WriteChosen(&attributes);
		NoteWritten(&attributes);
	}
	if (!fWriteTags)
		return status;
	if (!_AnyChosen())
		return status;
	if (!fFormatTags)
		NoteOwnTagsLeft(&file);
	AudioInfo* tags =
	    TagStores::NewTagStore(&file, &entry.ref, type, fFormatTags, false, JournalSize());
	if (tags == NULL)
		return NoTagStore(entry, type);
	if (_WriteChosen(tags) != B_OK)
		status = B_ERROR;
	NoteTagsWritten(tags);
	if (TagStores::DeleteTagStore(tags) != B_OK)
		status = B_ERROR;
	return status;
}

void
EditorWork::JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal)
{
	if (!_AnyChosen() || (!fWriteAttributes && !fWriteTags))
		return;
	int32 index = journal->AddFile(entry.ref, file);
	if (index < 0)
		return;
	if (fWriteAttributes)
		JournalFields::DeclareAttributes(journal, index, fChosen);
	if (fWriteTags)
		JournalFields::DeclareTags(journal, index, file, fChosen, fFormatTags);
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

status_t
EditorWork::_WriteChosen(AudioInfo* store) const
{
	status_t status = B_OK;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (fChosen[field] &&
		    AudioFields::SetAndWrite(store, field, fTexts[field].String()) != B_OK)
			status = B_ERROR;
	}
	return status;
}

bool
EditorWork::JournalsAhead() const
{
	return !fFormatTags;
}
