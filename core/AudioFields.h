#ifndef AUDIO_FIELDS_H
#define AUDIO_FIELDS_H

#include <SupportDefs.h>

class AudioInfo;

// The seven fields by number, in the order every panel processes them, so that a loop
// can get, set and write any field of either store.
class AudioFields
{
public:
	enum
	{
		kArtist = 0,
		kAlbum,
		kTitle,
		kYear,
		kComment,
		kTrack,
		kGenre,
		kCount
	};

	// The field's name as the forms show it, such as "Artist".
	static const char* Label(int32 field);
	// The typed attribute that holds the field, such as "Audio:Artist".
	static const char* AttributeName(int32 field);

	static const char* Get(AudioInfo* store, int32 field);
	// Sets the field in memory only.
	static void Set(AudioInfo* store, int32 field, const char* value);
	// Reads the field from the file into memory again.
	static status_t Read(AudioInfo* store, int32 field);
	// Sets the field and writes that one field at once.
	static status_t SetAndWrite(AudioInfo* store, int32 field, const char* value);

	// The field a name pattern letter stands for ('a', 'n', 't', 'y', 'c', 'k', 'g'), or
	// -1 for any other letter.
	static int32 FieldForLetter(char letter);
	// The pattern token of a field, such as "/a".
	static const char* Token(int32 field);
};

#endif // AUDIO_FIELDS_H
