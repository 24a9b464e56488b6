/*
 * Provides the neutral base for a store of audio metadata: getters return null, setters drop their
 * value, and single-field reads and writes report success without touching a file. Read() and
 * Write() are the working parts, calling the seven virtual field methods in turn and merging their
 * results through keep_failure(). A derived store therefore overrides the field methods and gets
 * whole-record transfers from here. PrintToStream() goes through the virtual getters in the same
 * way.
 */
#include "core/AudioInfo.h"

#include <stdio.h>

#include <Debug.h>

namespace {

// The later failure wins, so a whole-record status names the last field that failed.
void
keep_failure(status_t& result, status_t status)
{
	// B_OK never overwrites an earlier failure: if only the album fails, its status survives the
	// five successes after it.
	if (status != B_OK)
		result = status;
}

void
print_field(const char* label, const char* value)
{
	// Passing a null pointer to %s is undefined, and null is the normal answer of a field without
	// a value.
	printf("%s = %s\n", label, value != nullptr ? value : "");
}

} // namespace

AudioInfo::~AudioInfo()
{
	_debugPrintf("AudioInfo::~AudioInfo()\n");
}

// A store that doesn't override a getter reports its field as having no value.
const char*
AudioInfo::Artist()
{
	_debugPrintf("AudioInfo::Artist()\n");
	return nullptr;
}

const char*
AudioInfo::Album()
{
	_debugPrintf("AudioInfo::Album()\n");
	return nullptr;
}

const char*
AudioInfo::Title()
{
	_debugPrintf("AudioInfo::Title()\n");
	return nullptr;
}

const char*
AudioInfo::Year()
{
	_debugPrintf("AudioInfo::Year()\n");
	return nullptr;
}

const char*
AudioInfo::Comment()
{
	_debugPrintf("AudioInfo::Comment()\n");
	return nullptr;
}

const char*
AudioInfo::Track()
{
	_debugPrintf("AudioInfo::Track()\n");
	return nullptr;
}

const char*
AudioInfo::Genre()
{
	_debugPrintf("AudioInfo::Genre()\n");
	return nullptr;
}

// The base has nowhere to keep a value, so after this call Artist() still returns null; the other
// setters behave alike.
void
AudioInfo::SetArtist(const char* value)
{
	_debugPrintf("AudioInfo::SetArtist(const char*)\n");
}

void
AudioInfo::SetAlbum(const char* value)
{
	_debugPrintf("AudioInfo::SetAlbum(const char*)\n");
}

void
AudioInfo::SetTitle(const char* value)
{
	_debugPrintf("AudioInfo::SetTitle(const char*)\n");
}

void
AudioInfo::SetYear(const char* value)
{
	_debugPrintf("AudioInfo::SetYear(const char*)\n");
}

void
AudioInfo::SetComment(const char* value)
{
	_debugPrintf("AudioInfo::SetComment(const char*)\n");
}

void
AudioInfo::SetTrack(const char* value)
{
	_debugPrintf("AudioInfo::SetTrack(const char*)\n");
}

void
AudioInfo::SetGenre(const char* value)
{
	_debugPrintf("AudioInfo::SetGenre(const char*)\n");
}

status_t
AudioInfo::Read()
{
	_debugPrintf("AudioInfo::Read()\n");
	status_t result = B_OK;
	// Each read is an argument, so it runs before keep_failure() looks at the status. Chaining the
	// calls with && would instead stop at the first failure and leave later fields unread.
	keep_failure(result, ReadArtist());
	keep_failure(result, ReadAlbum());
	keep_failure(result, ReadTitle());
	keep_failure(result, ReadYear());
	keep_failure(result, ReadComment());
	keep_failure(result, ReadTrack());
	keep_failure(result, ReadGenre());
	return result;
}

// Success is the default so that a field the derived store doesn't support can't turn the status
// of Read() into a failure.
status_t
AudioInfo::ReadArtist()
{
	_debugPrintf("AudioInfo::ReadArtist()\n");
	return B_OK;
}

status_t
AudioInfo::ReadAlbum()
{
	_debugPrintf("AudioInfo::ReadAlbum()\n");
	return B_OK;
}

status_t
AudioInfo::ReadTitle()
{
	_debugPrintf("AudioInfo::ReadTitle()\n");
	return B_OK;
}

status_t
AudioInfo::ReadYear()
{
	_debugPrintf("AudioInfo::ReadYear()\n");
	return B_OK;
}

status_t
AudioInfo::ReadComment()
{
	_debugPrintf("AudioInfo::ReadComment()\n");
	return B_OK;
}

status_t
AudioInfo::ReadTrack()
{
	_debugPrintf("AudioInfo::ReadTrack()\n");
	return B_OK;
}

status_t
AudioInfo::ReadGenre()
{
	_debugPrintf("AudioInfo::ReadGenre()\n");
	return B_OK;
}

status_t
AudioInfo::Write()
{
	_debugPrintf("AudioInfo::Write()\n");
	status_t result = B_OK;
	// As in Read(), every field is attempted, so after a failure the file may hold some new values
	// beside old ones; nothing is rolled back.
	keep_failure(result, WriteArtist());
	keep_failure(result, WriteAlbum());
	keep_failure(result, WriteTitle());
	keep_failure(result, WriteYear());
	keep_failure(result, WriteComment());
	keep_failure(result, WriteTrack());
	keep_failure(result, WriteGenre());
	return result;
}

// As with the reads, an unsupported field counts as written, which keeps it out of the status of
// Write().
status_t
AudioInfo::WriteArtist()
{
	_debugPrintf("AudioInfo::WriteArtist()\n");
	return B_OK;
}

status_t
AudioInfo::WriteAlbum()
{
	_debugPrintf("AudioInfo::WriteAlbum()\n");
	return B_OK;
}

status_t
AudioInfo::WriteTitle()
{
	_debugPrintf("AudioInfo::WriteTitle()\n");
	return B_OK;
}

status_t
AudioInfo::WriteYear()
{
	_debugPrintf("AudioInfo::WriteYear()\n");
	return B_OK;
}

status_t
AudioInfo::WriteComment()
{
	_debugPrintf("AudioInfo::WriteComment()\n");
	return B_OK;
}

status_t
AudioInfo::WriteTrack()
{
	_debugPrintf("AudioInfo::WriteTrack()\n");
	return B_OK;
}

status_t
AudioInfo::WriteGenre()
{
	_debugPrintf("AudioInfo::WriteGenre()\n");
	return B_OK;
}

// A field without a value prints as nothing after its equals sign.
void
AudioInfo::PrintToStream()
{
	_debugPrintf("AudioInfo::PrintToStream()\n");
	printf("\n");
	// The labels are padded to the seven characters of "Comment" so that the equals signs line up.
	// The values come from memory through the getters; nothing is read from the file here.
	print_field("Artist ", Artist());
	print_field("Album  ", Album());
	print_field("Title  ", Title());
	print_field("Year   ", Year());
	print_field("Comment", Comment());
	print_field("Track  ", Track());
	print_field("Genre  ", Genre());
}
