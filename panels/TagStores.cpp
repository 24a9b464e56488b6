/*
 * Picks the object through which the tags of one file are read or written: the file's own format
 * when asked for and recognised, else ID3v1 for MPEG audio, else none. The ID3v1 choice rests on
 * the node's file type, so callers fetch that first and pass it in. A store made for writing has
 * to end in DeleteTagStore(), which commits what it holds; one only read can simply be deleted.
 */
#include "panels/TagStores.h"

#include <string.h>
#include <sys/stat.h>

#include <File.h>
#include <NodeInfo.h>
#include <StorageDefs.h>
#include <String.h>

#include "core/AudioAttributes.h"
#include "core/AudioFields.h"
#include "core/AudioInfo.h"
#include "core/FormatTags.h"
#include "core/ID3Tags.h"
#include "panels/JournalValues.h"

void
TagStores::GetFileType(BNode* node, char* type)
{
	BNodeInfo info(node);
	// A failed lookup leaves "", which IsMpeg() rejects, so such a file can get a store only
	// through format tags.
	if (info.InitCheck() != B_OK || info.GetType(type) != B_OK)
		type[0] = '\0';
}

off_t
TagStores::OpenedSize(BFile* file)
{
	struct stat st;
	return file->GetOpenStat(&st) == B_OK ? st.st_size : -1;
}

bool
TagStores::IsMpeg(const char* fileType)
{
	return strcmp(fileType, "audio/x-mpeg") == 0;
}

AudioInfo*
TagStores::NewTagStore(BFile* file, const entry_ref* ref, const char* fileType, bool formatTags,
                       bool readOnly, off_t sizeHint)
{
	if (formatTags) {
		// Only a write may need the entry, to put a whole new copy in the file's place.
		FormatTags* tags = NULL;
		if (readOnly)
			tags = new FormatTags(file);
		else if (ref != NULL)
			tags = new FormatTags(file, *ref);
		// A failed check, or a write without a ref, falls through to the ID3v1 choice below.
		if (tags != NULL && tags->InitCheck() == B_OK)
			return tags;
		delete tags;
	}
	if (!IsMpeg(fileType))
		return NULL;
	ID3Tags* id3v1 = new ID3Tags(file, sizeHint);
	if (!readOnly)
		id3v1->HoldWrites();
	return id3v1;
}

status_t
TagStores::DeleteTagStore(AudioInfo* store)
{
	FormatTags* tags = dynamic_cast<FormatTags*>(store);
	if (tags != NULL)
		JournalValues::ForgetFields();
	status_t status = tags != NULL ? tags->Commit() : B_OK;
	ID3Tags* id3v1 = dynamic_cast<ID3Tags*>(store);
	// This replaces no commit error: a store that is ID3Tags was not FormatTags, so status is
	// still B_OK here.
	if (id3v1 != NULL)
		status = id3v1->WriteHeld();
	// The journal reads the file after the change next: the store that wrote it serves.
	if (tags != NULL && status == B_OK)
		JournalValues::KeepWritten(tags);
	delete store;
	return status;
}

bool
TagStores::HasTag(AudioInfo* store)
{
	ID3Tags* id3v1 = dynamic_cast<ID3Tags*>(store);
	if (id3v1 != NULL)
		return id3v1->HasID3Tags();
	// One field that is not NULL is enough, even if its text is empty.
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (AudioFields::Get(store, field) != NULL)
			return true;
	}
	return false;
}

status_t
TagStores::ReadValues(const entry_ref& ref, bool tags, bool formatTags, BString values[])
{
	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	char type[B_MIME_TYPE_LENGTH];
	GetFileType(&file, type);
	AudioInfo* info = NULL;
	if (!tags)
		info = new AudioAttributes(&file, type);
	else
		info = NewTagStore(&file, &ref, type, formatTags, true);
	if (info == NULL)
		return B_BAD_TYPE;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* value = AudioFields::Get(info, field);
		// A missing value leaves the caller's string as it was, so values needs kCount strings
		// that start out empty.
		if (value != NULL)
			values[field] = value;
	}
	delete info;
	return B_OK;
}
