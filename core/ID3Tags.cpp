#include "core/ID3Tags.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <Debug.h>

#include "core/GenreList.h"
#include "core/ID3Tag.h"

namespace {

const int kTagSize = 128;
const char kMarker[] = "TAG";
const int kTrackTextSize = 4;

// The number at the start of text as atoi reads it, without atoi's undefined overflow: a
// number too large for a long saturates and so falls outside every byte range.
long
leading_number(const char* text)
{
	if (text == nullptr)
		return 0;
	errno = 0;
	long number = strtol(text, nullptr, 10);
	return errno == ERANGE ? LONG_MAX : number;
}

} // namespace

ID3Tags::ID3Tags(const char* path)
    : fFile(path != nullptr ? fopen(path, "r+") : nullptr), fMarker(new ID3Tag(fFile, 3, -128)),
      fArtist(new ID3Tag(fFile, 30, -95)), fAlbum(new ID3Tag(fFile, 30, -65)),
      fTitle(new ID3Tag(fFile, 30, -125)), fYear(new ID3Tag(fFile, 4, -35)),
      fComment(new ID3Tag(fFile, 28, -31)), fTrackMarker(new ID3Tag(fFile, 1, -3)),
      fTrack(new ID3Tag(fFile, 1, -2)), fGenre(new ID3Tag(fFile, 1, -1)),
      fTrackText((char*)calloc(kTrackTextSize, 1))
{
	_debugPrintf("ID3Tags::ID3Tags(const char*)\n");
	// Unbuffered: each field is one read or one write of its own bytes, and a write that
	// fails leaves nothing pending that a later flush could put in the wrong place.
	if (fFile != nullptr)
		setvbuf(fFile, nullptr, _IONBF, 0);
	if (HasID3Tags())
		Read();
}

ID3Tags::~ID3Tags()
{
	_debugPrintf("ID3Tags::~ID3Tags()\n");
	if (fFile != nullptr)
		fclose(fFile);
	delete fMarker;
	delete fArtist;
	delete fAlbum;
	delete fTitle;
	delete fYear;
	delete fComment;
	delete fTrackMarker;
	delete fTrack;
	delete fGenre;
	free(fTrackText);
}

const char*
ID3Tags::Artist()
{
	_debugPrintf("ID3Tags::Artist()\n");
	return fArtist->Value();
}

const char*
ID3Tags::Album()
{
	_debugPrintf("ID3Tags::Album()\n");
	return fAlbum->Value();
}

const char*
ID3Tags::Title()
{
	_debugPrintf("ID3Tags::Title()\n");
	return fTitle->Value();
}

const char*
ID3Tags::Year()
{
	_debugPrintf("ID3Tags::Year()\n");
	return fYear->Value();
}

const char*
ID3Tags::Comment()
{
	_debugPrintf("ID3Tags::Comment()\n");
	return fComment->Value();
}

const char*
ID3Tags::Track()
{
	_debugPrintf("ID3Tags::Track()\n");
	uint8 track = _Byte(fTrack);
	if (track == 0)
		return nullptr;
	snprintf(fTrackText, kTrackTextSize, "%02d", track);
	return fTrackText;
}

const char*
ID3Tags::Genre()
{
	_debugPrintf("ID3Tags::Genre()\n");
	return GenreList::Genre(_Byte(fGenre));
}

void
ID3Tags::SetArtist(const char* value)
{
	_debugPrintf("ID3Tags::SetArtist(const char*)\n");
	fArtist->SetValue(value);
}

void
ID3Tags::SetAlbum(const char* value)
{
	_debugPrintf("ID3Tags::SetAlbum(const char*)\n");
	fAlbum->SetValue(value);
}

void
ID3Tags::SetTitle(const char* value)
{
	_debugPrintf("ID3Tags::SetTitle(const char*)\n");
	fTitle->SetValue(value);
}

void
ID3Tags::SetYear(const char* value)
{
	_debugPrintf("ID3Tags::SetYear(const char*)\n");
	fYear->SetValue(value);
}

void
ID3Tags::SetComment(const char* value)
{
	_debugPrintf("ID3Tags::SetComment(const char*)\n");
	fComment->SetValue(value);
}

void
ID3Tags::SetTrack(const char* value)
{
	_debugPrintf("ID3Tags::SetTrack(const char*)\n");
	long track = leading_number(value);
	_SetByte(fTrack, track >= 0 && track <= 255 ? track : 0);
}

void
ID3Tags::SetGenre(const char* value)
{
	_debugPrintf("ID3Tags::SetGenre(const char*)\n");
	_SetByte(fGenre, GenreList::Genre(value));
}

status_t
ID3Tags::ReadArtist()
{
	_debugPrintf("ID3Tags::ReadArtist()\n");
	return fArtist->Read();
}

status_t
ID3Tags::ReadAlbum()
{
	_debugPrintf("ID3Tags::ReadAlbum()\n");
	return fAlbum->Read();
}

status_t
ID3Tags::ReadTitle()
{
	_debugPrintf("ID3Tags::ReadTitle()\n");
	return fTitle->Read();
}

status_t
ID3Tags::ReadYear()
{
	_debugPrintf("ID3Tags::ReadYear()\n");
	return fYear->Read();
}

status_t
ID3Tags::ReadComment()
{
	_debugPrintf("ID3Tags::ReadComment()\n");
	return fComment->Read();
}

// A non-zero byte before the track is the end of a longer ID3v1.0 comment, not a track.
status_t
ID3Tags::ReadTrack()
{
	_debugPrintf("ID3Tags::ReadTrack()\n");
	if (fTrackMarker->Read() != B_OK)
		return B_ERROR;
	if (_Byte(fTrackMarker) != 0) {
		fTrack->SetValue(nullptr);
		return B_OK;
	}
	return fTrack->Read();
}

status_t
ID3Tags::ReadGenre()
{
	_debugPrintf("ID3Tags::ReadGenre()\n");
	return fGenre->Read();
}

status_t
ID3Tags::Write()
{
	_debugPrintf("ID3Tags::Write()\n");
	if (!HasID3Tags())
		CreateID3Tags();
	return AudioInfo::Write();
}

status_t
ID3Tags::WriteArtist()
{
	_debugPrintf("ID3Tags::WriteArtist()\n");
	return _WriteField(fArtist);
}

status_t
ID3Tags::WriteAlbum()
{
	_debugPrintf("ID3Tags::WriteAlbum()\n");
	return _WriteField(fAlbum);
}

status_t
ID3Tags::WriteTitle()
{
	_debugPrintf("ID3Tags::WriteTitle()\n");
	return _WriteField(fTitle);
}

status_t
ID3Tags::WriteYear()
{
	_debugPrintf("ID3Tags::WriteYear()\n");
	return _WriteField(fYear);
}

status_t
ID3Tags::WriteComment()
{
	_debugPrintf("ID3Tags::WriteComment()\n");
	return _WriteField(fComment);
}

// A track goes into an ID3v1.1 tag: its marker byte is cleared, which cuts a longer
// ID3v1.0 comment to the 28 bytes that the comment field holds. Clearing the track of
// such a tag leaves its comment whole, as the tag already has no track.
status_t
ID3Tags::WriteTrack()
{
	_debugPrintf("ID3Tags::WriteTrack()\n");
	if (_EnsureTag() != B_OK)
		return B_ERROR;
	if (_Byte(fTrack) == 0 && fTrackMarker->Read() == B_OK && _Byte(fTrackMarker) != 0)
		return B_OK;
	fTrackMarker->SetValue(nullptr);
	if (fTrackMarker->Write() != B_OK)
		return B_ERROR;
	return fTrack->Write();
}

status_t
ID3Tags::WriteGenre()
{
	_debugPrintf("ID3Tags::WriteGenre()\n");
	return _WriteField(fGenre);
}

bool
ID3Tags::HasID3Tags()
{
	_debugPrintf("ID3Tags::HasID3Tags()\n");
	if (fMarker->Read() != B_OK)
		return false;
	const char* marker = fMarker->Value();
	return marker != nullptr && strcmp(marker, kMarker) == 0;
}

status_t
ID3Tags::CreateID3Tags()
{
	_debugPrintf("ID3Tags::CreateID3Tags()\n");
	if (fFile == nullptr)
		return B_ERROR;
	char tag[kTagSize] = {};
	memcpy(tag, kMarker, strlen(kMarker));
	if (fseek(fFile, 0, SEEK_END) != 0) {
		_debugPrintf("Error seeking tag.\n");
		return B_ERROR;
	}
	long audioEnd = ftell(fFile);
	if (fwrite(tag, 1, kTagSize, fFile) != kTagSize || fflush(fFile) != 0) {
		_debugPrintf("Error writing tag.\n");
		// A part of a tag would read as the end of the audio: cut it off again.
		if (audioEnd >= 0 && ftruncate(fileno(fFile), audioEnd) != 0)
			_debugPrintf("ID3Tags::CreateID3Tags(): cannot cut the partial tag off\n");
		return B_ERROR;
	}
	return B_OK;
}

// Without a tag a field's place is the end of the audio data; when no tag could be
// appended, nothing is written there.
status_t
ID3Tags::_EnsureTag()
{
	if (HasID3Tags())
		return B_OK;
	CreateID3Tags();
	return HasID3Tags() ? B_OK : B_ERROR;
}

status_t
ID3Tags::_WriteField(ID3Tag* field)
{
	if (_EnsureTag() != B_OK)
		return B_ERROR;
	return field->Write();
}

uint8
ID3Tags::_Byte(ID3Tag* field)
{
	const char* value = field->Value();
	return value != nullptr ? (uint8)value[0] : 0;
}

void
ID3Tags::_SetByte(ID3Tag* field, uint8 value)
{
	const char text[2] = {(char)value, '\0'};
	field->SetValue(text);
}
