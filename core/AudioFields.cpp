/*
 * Lets callers handle a field by number, through tables that all use the order of the enum in
 * AudioFields. The number selects a label, token, attribute name or AudioInfo member function,
 * which then runs on the store passed in. A field number out of range is turned away before any
 * table is touched: NULL, B_ERROR or no action, depending on the method. Adding or moving a field
 * means changing every table along with the enum.
 */
#include "core/AudioFields.h"

#include <Catalog.h>

#include "core/AudioInfo.h"

// The position of a letter is its field number: 'a' is 0, 'n' is 1. The extra element holds the
// terminator.
static const char kLetters[AudioFields::kCount + 1] = "antyckg";

// The macro only marks the texts for the translation catalog. Label() returns them untranslated,
// so translating is up to the caller, with the context "Fields".
static const char* const kLabels[AudioFields::kCount] = {
    B_TRANSLATE_MARK_CONTEXT("Artist", "Fields"),  B_TRANSLATE_MARK_CONTEXT("Album", "Fields"),
    B_TRANSLATE_MARK_CONTEXT("Title", "Fields"),   B_TRANSLATE_MARK_CONTEXT("Year", "Fields"),
    B_TRANSLATE_MARK_CONTEXT("Comment", "Fields"), B_TRANSLATE_MARK_CONTEXT("Track", "Fields"),
    B_TRANSLATE_MARK_CONTEXT("Genre", "Fields")};
// Each token is a slash and the letter at the same position in kLetters, so the two tables must
// change together.
static const char* const kTokens[AudioFields::kCount] = {"/a", "/n", "/t", "/y", "/c", "/k", "/g"};
// These repeat the names that the AudioAttributes constructor uses and must match them exactly.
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

// Each field's operations on a store, by field number; calls through them stay virtual.
static const char* (AudioInfo::*const kGetters[AudioFields::kCount])() = {
    &AudioInfo::Artist,  &AudioInfo::Album, &AudioInfo::Title, &AudioInfo::Year,
    &AudioInfo::Comment, &AudioInfo::Track, &AudioInfo::Genre};
static void (AudioInfo::*const kSetters[AudioFields::kCount])(const char*) = {
    &AudioInfo::SetArtist,  &AudioInfo::SetAlbum, &AudioInfo::SetTitle, &AudioInfo::SetYear,
    &AudioInfo::SetComment, &AudioInfo::SetTrack, &AudioInfo::SetGenre};
static status_t (AudioInfo::*const kReaders[AudioFields::kCount])() = {
    &AudioInfo::ReadArtist,  &AudioInfo::ReadAlbum, &AudioInfo::ReadTitle, &AudioInfo::ReadYear,
    &AudioInfo::ReadComment, &AudioInfo::ReadTrack, &AudioInfo::ReadGenre};
static status_t (AudioInfo::*const kWriters[AudioFields::kCount])() = {
    &AudioInfo::WriteArtist,  &AudioInfo::WriteAlbum, &AudioInfo::WriteTitle, &AudioInfo::WriteYear,
    &AudioInfo::WriteComment, &AudioInfo::WriteTrack, &AudioInfo::WriteGenre};

const char*
AudioFields::Get(AudioInfo* store, int32 field)
{
	if (field < 0 || field >= kCount)
		return NULL;
	// The store must not be null, here and in the other methods that take one; only the field
	// number is checked.
	return (store->*kGetters[field])();
}

void
AudioFields::Set(AudioInfo* store, int32 field, const char* value)
{
	if (field >= 0 && field < kCount)
		(store->*kSetters[field])(value);
}

status_t
AudioFields::Read(AudioInfo* store, int32 field)
{
	if (field < 0 || field >= kCount)
		return B_ERROR;
	return (store->*kReaders[field])();
}

status_t
AudioFields::SetAndWrite(AudioInfo* store, int32 field, const char* value)
{
	if (field < 0 || field >= kCount)
		return B_ERROR;
	(store->*kSetters[field])(value);
	// The result is that of the write alone. If it fails, the new value still stays set in memory.
	return (store->*kWriters[field])();
}

int32
AudioFields::FieldForLetter(char letter)
{
	// The loop stops before the terminator, so '\0' gives -1 as well. Case matters: 'k' gives 5,
	// 'K' gives -1.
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
