/*
 * Binds the field-by-field interface of AudioInfo to one FormatTagFile, which holds the values,
 * the tag in memory and the stream. The named getters, setters, reads and writes turn their field
 * into a number for four private helpers, so that all seven take the same path. A setter changes
 * the value, the write carries it into the tag in memory and Commit() into the file, so the calls
 * must come in that order.
 */
#include "core/FormatTags.h"

#include <Debug.h>

#include "core/AudioFields.h"
#include "core/FormatTagFile.h"

// All seven fields are read here, so the getters answer before any read is asked for. fFile is
// made even for a file that cannot be used, so the calls below forward without a null check.
FormatTags::FormatTags(const char* path) : fFile(new FormatTagFile(path))
{
	_debugPrintf("FormatTags::FormatTags(const char*)\n");
}

FormatTags::FormatTags(BFile* file) : fFile(new FormatTagFile(file))
{
	_debugPrintf("FormatTags::FormatTags(BFile*)\n");
}

FormatTags::FormatTags(BFile* file, const entry_ref& ref) : fFile(new FormatTagFile(file, ref))
{
	_debugPrintf("FormatTags::FormatTags(BFile*, const entry_ref&)\n");
}

FormatTags::~FormatTags()
{
	_debugPrintf("FormatTags::~FormatTags()\n");
	// Deleting fFile does not commit, so pending writes would be lost without this. The status is
	// dropped: a caller that must know of a failure calls Commit() first.
	Commit();
	delete fFile;
}

status_t
FormatTags::InitCheck() const
{
	_debugPrintf("FormatTags::InitCheck()\n");
	return fFile->InitCheck();
}

bool
FormatTags::KeepsID3v1() const
{
	_debugPrintf("FormatTags::KeepsID3v1()\n");
	return fFile->KeepsID3v1();
}

const char*
FormatTags::Artist()
{
	_debugPrintf("FormatTags::Artist()\n");
	return _Value(AudioFields::kArtist);
}

const char*
FormatTags::Album()
{
	_debugPrintf("FormatTags::Album()\n");
	return _Value(AudioFields::kAlbum);
}

const char*
FormatTags::Title()
{
	_debugPrintf("FormatTags::Title()\n");
	return _Value(AudioFields::kTitle);
}

const char*
FormatTags::Year()
{
	_debugPrintf("FormatTags::Year()\n");
	return _Value(AudioFields::kYear);
}

const char*
FormatTags::Comment()
{
	_debugPrintf("FormatTags::Comment()\n");
	return _Value(AudioFields::kComment);
}

const char*
FormatTags::Track()
{
	_debugPrintf("FormatTags::Track()\n");
	return _Value(AudioFields::kTrack);
}

const char*
FormatTags::Genre()
{
	_debugPrintf("FormatTags::Genre()\n");
	return _Value(AudioFields::kGenre);
}

void
FormatTags::SetArtist(const char* value)
{
	_debugPrintf("FormatTags::SetArtist(const char*)\n");
	_SetValue(AudioFields::kArtist, value);
}

void
FormatTags::SetAlbum(const char* value)
{
	_debugPrintf("FormatTags::SetAlbum(const char*)\n");
	_SetValue(AudioFields::kAlbum, value);
}

void
FormatTags::SetTitle(const char* value)
{
	_debugPrintf("FormatTags::SetTitle(const char*)\n");
	_SetValue(AudioFields::kTitle, value);
}

void
FormatTags::SetYear(const char* value)
{
	_debugPrintf("FormatTags::SetYear(const char*)\n");
	_SetValue(AudioFields::kYear, value);
}

void
FormatTags::SetComment(const char* value)
{
	_debugPrintf("FormatTags::SetComment(const char*)\n");
	_SetValue(AudioFields::kComment, value);
}

void
FormatTags::SetTrack(const char* value)
{
	_debugPrintf("FormatTags::SetTrack(const char*)\n");
	_SetValue(AudioFields::kTrack, value);
}

void
FormatTags::SetGenre(const char* value)
{
	_debugPrintf("FormatTags::SetGenre(const char*)\n");
	_SetValue(AudioFields::kGenre, value);
}

status_t
FormatTags::ReadArtist()
{
	_debugPrintf("FormatTags::ReadArtist()\n");
	return _Read(AudioFields::kArtist);
}

status_t
FormatTags::ReadAlbum()
{
	_debugPrintf("FormatTags::ReadAlbum()\n");
	return _Read(AudioFields::kAlbum);
}

status_t
FormatTags::ReadTitle()
{
	_debugPrintf("FormatTags::ReadTitle()\n");
	return _Read(AudioFields::kTitle);
}

status_t
FormatTags::ReadYear()
{
	_debugPrintf("FormatTags::ReadYear()\n");
	return _Read(AudioFields::kYear);
}

status_t
FormatTags::ReadComment()
{
	_debugPrintf("FormatTags::ReadComment()\n");
	return _Read(AudioFields::kComment);
}

status_t
FormatTags::ReadTrack()
{
	_debugPrintf("FormatTags::ReadTrack()\n");
	return _Read(AudioFields::kTrack);
}

status_t
FormatTags::ReadGenre()
{
	_debugPrintf("FormatTags::ReadGenre()\n");
	return _Read(AudioFields::kGenre);
}

status_t
FormatTags::WriteArtist()
{
	_debugPrintf("FormatTags::WriteArtist()\n");
	return _Write(AudioFields::kArtist);
}

status_t
FormatTags::WriteAlbum()
{
	_debugPrintf("FormatTags::WriteAlbum()\n");
	return _Write(AudioFields::kAlbum);
}

status_t
FormatTags::WriteTitle()
{
	_debugPrintf("FormatTags::WriteTitle()\n");
	return _Write(AudioFields::kTitle);
}

status_t
FormatTags::WriteYear()
{
	_debugPrintf("FormatTags::WriteYear()\n");
	return _Write(AudioFields::kYear);
}

status_t
FormatTags::WriteComment()
{
	_debugPrintf("FormatTags::WriteComment()\n");
	return _Write(AudioFields::kComment);
}

status_t
FormatTags::WriteTrack()
{
	_debugPrintf("FormatTags::WriteTrack()\n");
	return _Write(AudioFields::kTrack);
}

status_t
FormatTags::WriteGenre()
{
	_debugPrintf("FormatTags::WriteGenre()\n");
	return _Write(AudioFields::kGenre);
}

// The pending mark is cleared before the work starts, so a later call, the destructor's included,
// does not try a failed commit again.
status_t
FormatTags::Commit()
{
	_debugPrintf("FormatTags::Commit()\n");
	return fFile->Commit();
}

// On true every field was read again, over any value set but not written; on false the values
// stay.
bool
FormatTags::ShowWritten(struct stat* written)
{
	return fFile->ShowWritten(written);
}

bool
FormatTags::KeepsTagInMovie() const
{
	return fFile->KeepsTagInMovie();
}

bool
FormatTags::HasOwnTag()
{
	return fFile->HasOwnTag();
}

const char*
FormatTags::OwnText(int32 field)
{
	// FormatTagFile indexes its arrays with the field unchecked, so a number out of range must
	// stop here.
	if (field < 0 || field >= AudioFields::kCount)
		return NULL;
	return fFile->OwnText(field);
}

// Needs a Commit() to reach the file. The getter shows the old value until the field is read
// again.
status_t
FormatTags::RestoreOwnText(int32 field, const char* text)
{
	if (field < 0 || field >= AudioFields::kCount)
		return B_BAD_VALUE;
	return fFile->RestoreOwnText(field, text);
}

status_t
FormatTags::RemoveOwnTag()
{
	return fFile->RemoveOwnTag();
}

// The bytes come from the file, not from the tag in memory, so writes not yet committed are
// missing from them.
status_t
FormatTags::GetTagBytes(std::string* bytes, size_t maxSize)
{
	return fFile->GetTagBytes(bytes, maxSize);
}

// Needs no Commit(). Once the bytes are in, the file is opened again and its values replace those
// in memory.
status_t
FormatTags::RestoreTagBytes(const std::string& bytes)
{
	return fFile->RestoreTagBytes(bytes);
}

// The pointer leads into the string kept for the field; a later set or read of it may make the
// pointer invalid.
const char*
FormatTags::_Value(int field) const
{
	return fFile->Value(field);
}

// Year and track are cut to their number at once: after SetTrack("3/12"), Track() gives "03".
void
FormatTags::_SetValue(int field, const char* value)
{
	fFile->SetValue(field, value);
}

status_t
FormatTags::_Read(int field)
{
	return fFile->Read(field);
}

// A null value removes the field. A track is compared by number: "03" over a held "3/12" leaves
// the own tag alone, total included, while an ID3v1 tag still gets the field at Commit().
status_t
FormatTags::_Write(int field)
{
	return fFile->Write(field);
}
