#include "core/AudioFields.h"

#include <Catalog.h>

#include "core/AudioInfo.h"

static const char kLetters[AudioFields::kCount + 1] = "antyckg";

static const char* const kLabels[AudioFields::kCount] = {
    B_TRANSLATE_MARK_CONTEXT("Artist", "Fields"),  B_TRANSLATE_MARK_CONTEXT("Album", "Fields"),
    B_TRANSLATE_MARK_CONTEXT("Title", "Fields"),   B_TRANSLATE_MARK_CONTEXT("Year", "Fields"),
    B_TRANSLATE_MARK_CONTEXT("Comment", "Fields"), B_TRANSLATE_MARK_CONTEXT("Track", "Fields"),
    B_TRANSLATE_MARK_CONTEXT("Genre", "Fields")};
static const char* const kTokens[AudioFields::kCount] = {"/a", "/n", "/t", "/y", "/c", "/k", "/g"};
static const char* const kAttributeNames[AudioFields::kCount] = {
    "Audio:Artist",  "Audio:Album", "Audio:Title", "Audio:Year",
    "Audio:Comment", "Audio:Track", "Audio:Genre"};

const char*
AudioFields::Label(int32 field)
{
	if (field < 0 || field >= kCount)
		return NULL;
	return kLabels[field];
}

const char*
AudioFields::AttributeName(int32 field)
{
	if (field < 0 || field >= kCount)
		return NULL;
	return kAttributeNames[field];
}

const char*
AudioFields::Get(AudioInfo* store, int32 field)
{
	switch (field) {
		case kArtist:
			return store->Artist();
		case kAlbum:
			return store->Album();
		case kTitle:
			return store->Title();
		case kYear:
			return store->Year();
		case kComment:
			return store->Comment();
		case kTrack:
			return store->Track();
		case kGenre:
			return store->Genre();
	}
	return NULL;
}

status_t
AudioFields::SetAndWrite(AudioInfo* store, int32 field, const char* value)
{
	switch (field) {
		case kArtist:
			store->SetArtist(value);
			return store->WriteArtist();
		case kAlbum:
			store->SetAlbum(value);
			return store->WriteAlbum();
		case kTitle:
			store->SetTitle(value);
			return store->WriteTitle();
		case kYear:
			store->SetYear(value);
			return store->WriteYear();
		case kComment:
			store->SetComment(value);
			return store->WriteComment();
		case kTrack:
			store->SetTrack(value);
			return store->WriteTrack();
		case kGenre:
			store->SetGenre(value);
			return store->WriteGenre();
	}
	return B_ERROR;
}

int32
AudioFields::FieldForLetter(char letter)
{
	for (int32 field = 0; field < kCount; field++) {
		if (kLetters[field] == letter)
			return field;
	}
	return -1;
}

const char*
AudioFields::Token(int32 field)
{
	if (field < 0 || field >= kCount)
		return NULL;
	return kTokens[field];
}
