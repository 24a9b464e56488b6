#include "panels/JournalFields.h"

#include "panels/BatchJournal.h"
#include "panels/JournalValues.h"

void
JournalFields::DeclareAttributes(BatchJournal* journal, int32 index,
                                 const bool chosen[AudioFields::kCount])
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (chosen[field])
			journal->AddAttribute(index, AudioFields::AttributeName(field));
	}
}

// The ID3v1 tag is kept for every file without looking at its type: only an MPEG file's
// tag changes, and the others' last bytes are found as they were.
void
JournalFields::DeclareTags(BatchJournal* journal, int32 index, BFile* file,
                           const bool chosen[AudioFields::kCount], bool formatTags)
{
	journal->AddTag(index);
	if (formatTags)
		DeclareFormatFields(journal, index, file, chosen);
}

void
JournalFields::DeclareFormatFields(BatchJournal* journal, int32 index, BFile* file,
                                   const bool chosen[AudioFields::kCount])
{
	JournalFormat::Value value;
	if (JournalValues::ReadField(file, AudioFields::Label(AudioFields::kArtist), &value) != B_OK)
		return;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (chosen[field])
			journal->AddField(index, JournalValues::OwnName(field));
	}
	// Last, so that the undo removes a tag the batch made once its fields are back, and
	// then puts back the tag's bytes as they were.
	journal->AddField(index, JournalValues::kOwnTagName);
	journal->AddField(index, JournalValues::kTagBytesName);
	if (JournalValues::ReadField(file, JournalValues::kMovieBytesName, &value) == B_OK &&
	    value.present)
		journal->AddField(index, JournalValues::kMovieBytesName);
}
