#include "core/ID3Tags.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Debug.h>
#include <File.h>

#include "core/GenreList.h"
#include "core/ID3Tag.h"

namespace {

const char kMarker[] = "TAG";
const int kTrackTextSize = 4;
// Every reader takes genre byte 255 as "no genre"; 0 would be a genre nobody chose.
const uint8 kNoGenre = 255;
const int kHeadSize = 10;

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

// "ID3", a version and flags, and a size of four 7-bit bytes.
bool
is_id3v2_header(const uint8* head, ssize_t size)
{
	return size >= kHeadSize && memcmp(head, "ID3", 3) == 0 && head[3] != 0xff && head[4] != 0xff &&
	       (head[6] | head[7] | head[8] | head[9]) < 0x80;
}

// Eleven set sync bits, then a version, a layer, a bit rate and a sample rate that are
// not the reserved values.
bool
is_mpeg_frame_header(const uint8* head, ssize_t size)
{
	if (size < 4 || head[0] != 0xff || (head[1] & 0xe0) != 0xe0)
		return false;
	int version = (head[1] >> 3) & 3;
	int layer = (head[1] >> 1) & 3;
	int bitRate = head[2] >> 4;
	int sampleRate = (head[2] >> 2) & 3;
	return version != 1 && layer != 0 && bitRate != 15 && sampleRate != 3;
}

} // namespace

ID3Tags::ID3Tags(const char* path)
    : fOwnFile(nullptr), fFile(nullptr), fSize(-1), fHasTag(false), fMarker(nullptr),
      fArtist(nullptr), fAlbum(nullptr), fTitle(nullptr), fYear(nullptr), fComment(nullptr),
      fTrackMarker(nullptr), fTrack(nullptr), fGenre(nullptr), fTrackText(nullptr),
      fLastKnown(false), fWrote(false), fWriteFailed(false), fHolding(false), fHeld(false),
      fHeldAppend(false)
{
	_debugPrintf("ID3Tags::ID3Tags(const char*)\n");
	if (path != nullptr) {
		fOwnFile = new BFile(path, B_READ_WRITE);
		if (fOwnFile->InitCheck() == B_OK)
			fFile = fOwnFile;
	}
	_Init(-1);
}

ID3Tags::ID3Tags(BPositionIO* file)
    : fOwnFile(nullptr), fFile(file), fSize(-1), fHasTag(false), fMarker(nullptr), fArtist(nullptr),
      fAlbum(nullptr), fTitle(nullptr), fYear(nullptr), fComment(nullptr), fTrackMarker(nullptr),
      fTrack(nullptr), fGenre(nullptr), fTrackText(nullptr), fLastKnown(false), fWrote(false),
      fWriteFailed(false), fHolding(false), fHeld(false), fHeldAppend(false)
{
	_debugPrintf("ID3Tags::ID3Tags(BPositionIO*)\n");
	_Init(-1);
}

ID3Tags::ID3Tags(BPositionIO* file, off_t sizeHint)
    : fOwnFile(nullptr), fFile(file), fSize(-1), fHasTag(false), fMarker(nullptr), fArtist(nullptr),
      fAlbum(nullptr), fTitle(nullptr), fYear(nullptr), fComment(nullptr), fTrackMarker(nullptr),
      fTrack(nullptr), fGenre(nullptr), fTrackText(nullptr), fLastKnown(false), fWrote(false),
      fWriteFailed(false), fHolding(false), fHeld(false), fHeldAppend(false)
{
	_debugPrintf("ID3Tags::ID3Tags(BPositionIO*, off_t)\n");
	_Init(sizeHint);
}

ID3Tags::~ID3Tags()
{
	_debugPrintf("ID3Tags::~ID3Tags()\n");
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
	delete fOwnFile;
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
	return _ReadField(fArtist);
}

status_t
ID3Tags::ReadAlbum()
{
	_debugPrintf("ID3Tags::ReadAlbum()\n");
	return _ReadField(fAlbum);
}

status_t
ID3Tags::ReadTitle()
{
	_debugPrintf("ID3Tags::ReadTitle()\n");
	return _ReadField(fTitle);
}

status_t
ID3Tags::ReadYear()
{
	_debugPrintf("ID3Tags::ReadYear()\n");
	return _ReadField(fYear);
}

status_t
ID3Tags::ReadComment()
{
	_debugPrintf("ID3Tags::ReadComment()\n");
	return _ReadField(fComment);
}

// A non-zero byte before the track is the end of a longer ID3v1.0 comment, not a track.
status_t
ID3Tags::ReadTrack()
{
	_debugPrintf("ID3Tags::ReadTrack()\n");
	if (_ReadField(fTrackMarker) != B_OK)
		return B_ERROR;
	if (_Byte(fTrackMarker) != 0) {
		fTrack->SetValue(nullptr);
		return B_OK;
	}
	return _ReadField(fTrack);
}

status_t
ID3Tags::ReadGenre()
{
	_debugPrintf("ID3Tags::ReadGenre()\n");
	return _ReadField(fGenre);
}

// The first field written to a file without a tag appends the tag holding it.
status_t
ID3Tags::Write()
{
	_debugPrintf("ID3Tags::Write()\n");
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
	if (fFile == nullptr)
		return B_ERROR;
	if (!fHasTag)
		return _AppendTag(fTrack);
	if (_Byte(fTrack) == 0 && _ReadField(fTrackMarker) == B_OK && _Byte(fTrackMarker) != 0)
		return B_OK;
	fTrackMarker->SetValue(nullptr);
	if (_PutField(fTrackMarker) != B_OK)
		return B_ERROR;
	return _PutField(fTrack);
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
	return fHasTag;
}

status_t
ID3Tags::CreateID3Tags()
{
	_debugPrintf("ID3Tags::CreateID3Tags()\n");
	return _AppendTag(nullptr);
}

// The size is taken once: the store's own appends are the only changes it expects.
void
ID3Tags::_Init(off_t sizeHint)
{
	char tag[kTagSize];
	bool hinted = fFile != nullptr && ReadEnd(fFile, sizeHint, &fSize, tag);
	if (!hinted && fFile != nullptr && fFile->GetSize(&fSize) != B_OK) {
		fFile = nullptr;
		fSize = -1;
	}
	fMarker = new ID3Tag(fFile, &fSize, 3, -kTagSize);
	fArtist = new ID3Tag(fFile, &fSize, 30, -95);
	fAlbum = new ID3Tag(fFile, &fSize, 30, -65);
	fTitle = new ID3Tag(fFile, &fSize, 30, -125);
	fYear = new ID3Tag(fFile, &fSize, 4, -35);
	fComment = new ID3Tag(fFile, &fSize, 28, -31);
	fTrackMarker = new ID3Tag(fFile, &fSize, 1, -3);
	fTrack = new ID3Tag(fFile, &fSize, 1, -2);
	fGenre = new ID3Tag(fFile, &fSize, 1, -1);
	fTrackText = (char*)calloc(kTrackTextSize, 1);

	if (hinted && fSize < kTagSize)
		_debugPrintf("Error seeking tag.\n");
	if (hinted ? fSize < kTagSize : !_ReadWholeTag(tag))
		return;
	memcpy(fLastBytes, tag, kTagSize);
	fLastKnown = true;
	fMarker->TakeFrom(tag, kTagSize);
	const char* marker = fMarker->Value();
	fHasTag = marker != nullptr && strcmp(marker, kMarker) == 0;
	if (fHasTag)
		_TakeFields(tag);
}

bool
ID3Tags::ReadEnd(BPositionIO* file, off_t sizeHint, off_t* size, char* lastBytes)
{
	if (sizeHint < 0)
		return false;
	// Room for one byte more than a tag appended since would add, so that a file that
	// grew by anything is told.
	off_t start = sizeHint >= kTagSize ? sizeHint - kTagSize : 0;
	char bytes[2 * kTagSize + 1];
	ssize_t read = file->ReadAt(start, bytes, sizeof(bytes));
	off_t end = start + (read > 0 ? read : 0);
	if (read < 0 || read >= (ssize_t)sizeof(bytes) || (read < kTagSize && end >= kTagSize) ||
	    (read == 0 && start > 0))
		return false;
	*size = end;
	if (end >= kTagSize)
		memcpy(lastBytes, bytes + read - kTagSize, kTagSize);
	return true;
}

// The tag is read in one call, at the place the marker's own read would seek to.
bool
ID3Tags::_ReadWholeTag(char* tag)
{
	if (fFile == nullptr)
		return false;
	if (fSize < kTagSize) {
		_debugPrintf("Error seeking tag.\n");
		return false;
	}
	if (fFile->ReadAt(fSize - kTagSize, tag, kTagSize) != kTagSize) {
		_debugPrintf("Error reading tag.\n");
		return false;
	}
	return true;
}

// What Read() would read, field by field, from the tag already read.
void
ID3Tags::_TakeFields(const char* tag)
{
	for (ID3Tag* field : {fArtist, fAlbum, fTitle, fYear, fComment, fTrackMarker, fGenre})
		field->TakeFrom(tag, kTagSize);
	if (_Byte(fTrackMarker) != 0)
		fTrack->SetValue(nullptr);
	else
		fTrack->TakeFrom(tag, kTagSize);
}

// The start of MPEG audio, as the usual readers recognise it. A name or a type only claims
// it; an Ogg, FLAC, RIFF, AIFF or MP4 stream starts otherwise.
bool
ID3Tags::_IsMpegAudio()
{
	uint8 head[kHeadSize];
	ssize_t size = fFile->ReadAt(0, head, sizeof(head));
	return is_id3v2_header(head, size) || is_mpeg_frame_header(head, size);
}

// The whole new tag goes in one write, already holding field (if any), so the file is
// never seen with a tag that lacks the value it was appended for. A write cut short is cut
// off again: part of a tag would read as the end of the audio.
status_t
ID3Tags::_AppendTag(const ID3Tag* field)
{
	if (fFile == nullptr)
		return B_ERROR;
	if (!_IsMpegAudio()) {
		_debugPrintf("ID3Tags: the file's content is not MPEG audio; no tag is appended.\n");
		return B_ERROR;
	}
	char tag[kTagSize] = {};
	memcpy(tag, kMarker, strlen(kMarker));
	tag[kTagSize - 1] = (char)kNoGenre;
	if (field != nullptr)
		field->CopyTo(tag, kTagSize);
	if (fHolding) {
		memcpy(fLastBytes, tag, kTagSize);
		fLastKnown = true;
		fHasTag = true;
		fHeld = true;
		fHeldAppend = true;
		fWrote = true;
		return B_OK;
	}
	ssize_t written = fFile->WriteAt(fSize, tag, kTagSize);
	if (written != kTagSize) {
		_debugPrintf("Error writing tag.\n");
		fWriteFailed = true;
		if (written > 0 && fFile->SetSize(fSize) != B_OK)
			_debugPrintf("ID3Tags: cannot cut the partial tag off\n");
		return B_ERROR;
	}
	fSize += kTagSize;
	fHasTag = true;
	memcpy(fLastBytes, tag, kTagSize);
	fLastKnown = true;
	fWrote = true;
	return B_OK;
}

status_t
ID3Tags::_WriteField(ID3Tag* field)
{
	if (!fHasTag)
		return _AppendTag(field);
	return _PutField(field);
}

status_t
ID3Tags::_PutField(ID3Tag* field)
{
	if (!fHolding || !fLastKnown)
		return _Wrote(field, field->Write());
	field->CopyTo(fLastBytes, kTagSize);
	fHeld = true;
	fWrote = true;
	return B_OK;
}

status_t
ID3Tags::_ReadField(ID3Tag* field)
{
	if (!fHolding || !fLastKnown)
		return field->Read();
	field->TakeFrom(fLastBytes, kTagSize);
	return B_OK;
}

bool
ID3Tags::GetRead(off_t* size, const char** lastBytes) const
{
	if (fFile == nullptr || fSize < 0 || fWrote || (fSize >= kTagSize && !fLastKnown))
		return false;
	*size = fSize;
	*lastBytes = fSize >= kTagSize ? fLastBytes : nullptr;
	return true;
}

void
ID3Tags::HoldWrites()
{
	fHolding = true;
}

// One write of the whole tag; a new tag cut short is cut off again, as by its append.
status_t
ID3Tags::WriteHeld()
{
	if (!fHeld)
		return fWriteFailed ? B_ERROR : B_OK;
	fHeld = false;
	off_t at = fHeldAppend ? fSize : fSize - kTagSize;
	ssize_t written =
	    fFile != nullptr ? fFile->WriteAt(at, fLastBytes, kTagSize) : (ssize_t)B_ERROR;
	if (written != kTagSize) {
		_debugPrintf("Error writing tag.\n");
		fWriteFailed = true;
		if (fHeldAppend && written > 0 && fFile->SetSize(fSize) != B_OK)
			_debugPrintf("ID3Tags: cannot cut the partial tag off\n");
		return B_ERROR;
	}
	if (fHeldAppend)
		fSize += kTagSize;
	fHeldAppend = false;
	return fWriteFailed ? B_ERROR : B_OK;
}

status_t
ID3Tags::_Wrote(const ID3Tag* field, status_t status)
{
	if (status != B_OK)
		fWriteFailed = true;
	else if (fLastKnown)
		field->CopyTo(fLastBytes, kTagSize);
	fWrote = true;
	return status;
}

bool
ID3Tags::GetWritten(off_t* size, const char** tag) const
{
	if (!fWrote || fWriteFailed || fHeld || !fLastKnown || fSize < kTagSize)
		return false;
	*size = fSize;
	*tag = fLastBytes;
	return true;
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
