/*
 * Decides from a file's first bytes which tag family reads it, gives the answers of a family
 * without special needs, and holds the text conversions that the families share. ForContent() and
 * CarriesOwnTag() both rest on _Sniff(), so content is recognised the same way in each. Texts pass
 * through Trimmed() on their way in and out of TagLib's lists, where Joined() and Split() meet at
 * kListSeparator.
 */
#include "core/TagFormat.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <File.h>

#include <taglib/tstring.h>
#include <taglib/tstringlist.h>

#include "core/Mp4TagFormat.h"
#include "core/MpegTagFormat.h"
#include "core/String.h"
#include "core/XiphTagFormat.h"

const char* const TagFormat::kListSeparator = "; ";

TagFormat::TagFormat(content kind) : fContent(kind)
{
}

TagFormat::~TagFormat()
{
}

// A new object passes to the caller, and current is not deleted here even when another one or NULL
// is returned.
TagFormat*
TagFormat::ForContent(BFile& file, TagFormat* current)
{
	content kind;
	if (!_Sniff(file, &kind))
		return nullptr;
	if (current != nullptr && current->fContent == kind)
		return current;
	switch (kind) {
		case kMpegContent:
			return new MpegTagFormat();
		case kVorbisContent:
		case kOpusContent:
		case kFlacContent:
			return new XiphTagFormat(kind);
		case kMp4Content:
			return new Mp4TagFormat();
	}
	return nullptr;
}

bool
TagFormat::CarriesOwnTag(BFile& file)
{
	content kind;
	if (!_Sniff(file, &kind))
		return false;
	char head[3] = {};
	// An MPEG stream counts only with an ID3v2 tag at its very start, as its content can be
	// recognised from a bare audio frame too.
	return kind != kMpegContent ||
	       (file.ReadAt(0, head, sizeof(head)) == 3 && memcmp(head, "ID3", 3) == 0);
}

std::string
TagFormat::FallbackText(int) const
{
	return std::string();
}

bool
TagFormat::ReadWhole() const
{
	return true;
}

bool
TagFormat::HasOwnTag() const
{
	return true;
}

bool
TagFormat::EmptyOwnTag()
{
	return false;
}

bool
TagFormat::AcceptsTagBytes(const std::string&, off_t) const
{
	return true;
}

status_t
TagFormat::PrepareTagBytes(TagStream*, const std::string&, off_t)
{
	return B_OK;
}

bool
TagFormat::KeepsTagInMovie() const
{
	return false;
}

bool
TagFormat::ShowsSaved() const
{
	return true;
}

bool
TagFormat::KeepsID3v1() const
{
	return false;
}

status_t
TagFormat::WriteID3v1(BFile*, const std::string[], const bool[])
{
	return B_OK;
}

std::string
TagFormat::Trimmed(const char* text)
{
	if (text == nullptr)
		return std::string();
	String copy(text);
	copy.Trim();
	return copy.Value() != nullptr ? copy.Value() : "";
}

long
TagFormat::LeadingNumber(const std::string& text)
{
	// strtol leaves errno alone when it succeeds, so an ERANGE left from an earlier call would
	// turn a good number into 0.
	errno = 0;
	long number = strtol(text.c_str(), nullptr, 10);
	return errno == ERANGE ? 0 : number;
}

std::string
TagFormat::UTF8(const TagLib::String& text)
{
	return Trimmed(text.to8Bit(true).c_str());
}

TagLib::String
TagFormat::TagText(const std::string& text)
{
	return TagLib::String(text, TagLib::String::UTF8);
}

// Values that are empty once trimmed show nothing.
std::string
TagFormat::Joined(const TagLib::StringList& values)
{
	std::string joined;
	for (const TagLib::String& value : values) {
		std::string text = UTF8(value);
		if (text.empty())
			continue;
		if (!joined.empty())
			joined += kListSeparator;
		joined += text;
	}
	return joined;
}

TagLib::StringList
TagFormat::Split(const std::string& text)
{
	TagLib::StringList values;
	size_t separator = strlen(kListSeparator);
	for (size_t at = 0;;) {
		size_t next = text.find(kListSeparator, at);
		// For the last value next is npos, and substr() cuts the huge count to the end of the
		// text. "Rock; ; Jazz" gives Rock and Jazz, with the blank value between them dropped.
		std::string value = Trimmed(text.substr(at, next - at).c_str());
		if (!value.empty())
			values.append(TagText(value));
		if (next == std::string::npos)
			break;
		at = next + separator;
	}
	return values;
}

std::string
TagFormat::TrackTotal(const std::string& text)
{
	size_t slash = text.find('/');
	return slash != std::string::npos ? text.substr(slash) : std::string();
}

bool
TagFormat::_Sniff(BFile& file, content* kind)
{
	uint8 head[64] = {};
	ssize_t got = file.ReadAt(0, head, sizeof(head));
	// Twelve bytes cover the fixed offsets tested below, except in the Ogg case, which checks got
	// for itself.
	if (got < 12)
		return false;
	if (memcmp(head, "ID3", 3) == 0) {
		// FLAC streams may carry an ID3v2 tag before them too.
		char marker[4] = {};
		off_t size = MpegTagFormat::ID3v2Size(head);
		bool flac =
		    file.ReadAt(size, marker, sizeof(marker)) == 4 && memcmp(marker, "fLaC", 4) == 0;
		*kind = flac ? kFlacContent : kMpegContent;
		return true;
	}
	if (memcmp(head, "fLaC", 4) == 0) {
		*kind = kFlacContent;
		return true;
	}
	if (memcmp(head + 4, "ftyp", 4) == 0) {
		*kind = kMp4Content;
		return true;
	}
	if (memcmp(head, "OggS", 4) == 0 && got >= 28) {
		size_t packet = 27 + head[26];
		// The packet starts behind the first page's segment table, at 28 when there is one
		// segment. Up to 29 segments fit, as 27 + 29 + 8 is the 64 bytes read; with more the
		// content is not recognised.
		if (packet + 8 > (size_t)got)
			return false;
		if (memcmp(head + packet, "\001vorbis", 7) == 0)
			*kind = kVorbisContent;
		else if (memcmp(head + packet, "OpusHead", 8) == 0)
			*kind = kOpusContent;
		else
			return false;
		return true;
	}
	// An MPEG audio frame: sync, a layer (none is ADTS AAC) and a usable bit rate.
	if (head[0] == 0xff && (head[1] & 0xe0) == 0xe0 && (head[1] & 0x06) != 0 &&
	    (head[2] & 0xf0) != 0xf0) {
		*kind = kMpegContent;
		return true;
	}
	return false;
}
