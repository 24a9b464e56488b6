#ifndef JOURNAL_FIELDS_H
#define JOURNAL_FIELDS_H

#include <SupportDefs.h>

#include "core/AudioFields.h"

class BatchJournal;
class BFile;

// What a batch declares to its journal of a file, for the fields it was asked to write.
class JournalFields
{
public:
	// The chosen fields' attributes of the file at index.
	static void DeclareAttributes(BatchJournal* journal, int32 index,
	                              const bool chosen[AudioFields::kCount]);
	// The file's ID3v1 tag and, with formatTags, the chosen fields of its own tags, as a
	// write to "Tags" changes them.
	static void DeclareTags(BatchJournal* journal, int32 index, BFile* file,
	                        const bool chosen[AudioFields::kCount], bool formatTags);
	// The chosen fields of the file's own tags, by their names, when its content is of a
	// format FormatTags knows. After the file's ID3v1 tag, so that an undo, going
	// backwards, restores that tag's bytes last and exactly.
	static void DeclareFormatFields(BatchJournal* journal, int32 index, BFile* file,
	                                const bool chosen[AudioFields::kCount]);
};

#endif // JOURNAL_FIELDS_H
