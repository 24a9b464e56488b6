#include "core/FormatTags.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <Debug.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tiostream.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "core/AudioFields.h"
#include "core/ID3Tags.h"
#include "core/String.h"
#include "core/TagStream.h"

namespace {

enum tag_format
{
	kUnknownFormat,
	kMpeg,
	kVorbis,
	kOpus,
	kFlac,
	kMp4
};

const char* const kXiphNames[AudioFields::kCount] = {"ARTIST",  "ALBUM",       "TITLE", "DATE",
                                                     "COMMENT", "TRACKNUMBER", "GENRE"};
const char* const kID3v2Frames[AudioFields::kCount] = {"TPE1", "TALB", "TIT2", "TDRC",
                                                       "COMM", "TRCK", "TCON"};
const char* const kMp4Items[AudioFields::kCount] = {"\251ART", "\251alb", "\251nam", "\251day",
                                                    "\251cmt", "trkn",    "\251gen"};

// The number that text starts with, after blanks, as strtol reads it; 0 for none.
long
leading_number(const std::string& text)
{
	errno = 0;
	long number = strtol(text.c_str(), nullptr, 10);
	return errno == ERANGE ? 0 : number;
}

std::string
trimmed(const char* text)
{
	if (text == nullptr)
		return std::string();
	String copy(text);
	copy.Trim();
	return copy.Value() != nullptr ? copy.Value() : "";
}

std::string
utf8(const TagLib::String& text)
{
	return trimmed(text.to8Bit(true).c_str());
}

TagLib::String
tag_text(const std::string& text)
{
	return TagLib::String(text, TagLib::String::UTF8);
}

// The part of a track text after its number, such as "/12" of "3/12", kept when only the
// number is written.
std::string
track_total(const std::string& text)
{
	size_t slash = text.find('/');
	return slash != std::string::npos ? text.substr(slash) : std::string();
}

// The format the content shows, whatever the file's name or type claims.
tag_format
sniff_format(BFile& file)
{
	uint8 head[64] = {};
	ssize_t got = file.ReadAt(0, head, sizeof(head));
	if (got < 12)
		return kUnknownFormat;
	if (memcmp(head, "ID3", 3) == 0) {
		// FLAC streams may carry an ID3v2 tag before them too.
		off_t size = 10 + (((off_t)(head[6] & 0x7f) << 21) | ((head[7] & 0x7f) << 14) |
		                   ((head[8] & 0x7f) << 7) | (head[9] & 0x7f));
		if (head[5] & 0x10)
			size += 10;
		char marker[4] = {};
		if (file.ReadAt(size, marker, sizeof(marker)) == 4 && memcmp(marker, "fLaC", 4) == 0)
			return kFlac;
		return kMpeg;
	}
	if (memcmp(head, "fLaC", 4) == 0)
		return kFlac;
	if (memcmp(head + 4, "ftyp", 4) == 0)
		return kMp4;
	if (memcmp(head, "OggS", 4) == 0 && got >= 28) {
		size_t packet = 27 + head[26];
		if (packet + 8 <= (size_t)got) {
			if (memcmp(head + packet, "\001vorbis", 7) == 0)
				return kVorbis;
			if (memcmp(head + packet, "OpusHead", 8) == 0)
				return kOpus;
		}
		return kUnknownFormat;
	}
	// An MPEG audio frame: sync, a layer (none is ADTS AAC) and a usable bit rate.
	if (head[0] == 0xff && (head[1] & 0xe0) == 0xe0 && (head[1] & 0x06) != 0 &&
	    (head[2] & 0xf0) != 0xf0) {
		return kMpeg;
	}
	return kUnknownFormat;
}

} // namespace

// One file's tags through TagLib, over a TagStream, and the ID3v1 half of an MP3's tags
// through ID3Tags.
class FormatTagFile
{
public:
	FormatTagFile(const char* path);
	FormatTagFile(BFile* file);

	status_t InitCheck() const { return fTagFile != nullptr ? B_OK : B_NO_INIT; }
	bool KeepsID3v1() const { return fTagFile != nullptr && fFormat == kMpeg; }
	bool KeepsTagInMovie() const;
	const char* Value(int field) const;
	void SetValue(int field, const char* value);
	status_t Read(int field);
	status_t Write(int field);
	status_t Commit();
	bool HasOwnTag();
	const char* OwnText(int field);
	status_t RestoreOwnText(int field, const char* text);
	status_t RemoveOwnTag();
	status_t GetTagBytes(std::string* bytes, size_t maxSize);
	status_t RestoreTagBytes(const std::string& bytes);

private:
	status_t _TagBytesRange(off_t* start, off_t* length);
	status_t _RenumberOggPages(const std::string& headers, off_t headerEnd);
	void _Open(const char* path);
	void _Open(std::unique_ptr<TagStream> stream);
	void _Reopen();
	status_t _Fresh();
	// known: TagLib's finding of the file's ID3v1 tag is still true.
	void _ReadID3v1(bool known);
	void _Show(int field, const std::string& value);
	std::string _Get(int field) const;
	void _Put(int field, const std::string& value);
	std::string _GetID3v2(int field) const;
	void _PutID3v2(int field, const std::string& value);
	std::string _GetXiph(int field) const;
	void _PutXiph(int field, const std::string& value);
	std::string _GetMp4(int field) const;
	void _PutMp4(int field, const std::string& value);
	TagLib::Ogg::XiphComment* _Xiph() const;
	bool _SaveTags();
	status_t _WriteID3v1();

	tag_format fFormat;
	std::unique_ptr<TagStream> fStream;
	std::unique_ptr<TagLib::File> fTagFile;
	// The ID3v2 version an MP3 is saved with: its own, or 3 for a new tag.
	int fID3v2Version;
	std::string fValues[AudioFields::kCount];
	bool fHasValue[AudioFields::kCount];
	std::string fID3v1Values[AudioFields::kCount];
	bool fID3v1HasValue[AudioFields::kCount];
	// What the ID3v1 half of each pending write is given, as the user gave it.
	std::string fID3v1Pending[AudioFields::kCount];
	bool fID3v1IsPending[AudioFields::kCount];
	std::string fOwnText;
	bool fPending;
	// The ID3v1 half changed the file behind TagLib's back: read it again before more.
	bool fStale;
};

FormatTagFile::FormatTagFile(const char* path)
    : fFormat(kUnknownFormat), fID3v2Version(3), fHasValue(), fID3v1HasValue(), fID3v1IsPending(),
      fPending(false), fStale(false)
{
	if (path == nullptr)
		return;
	// A link is followed, so that a replaced file takes the place of its target.
	BEntry entry(path);
	if (!entry.IsSymLink()) {
		_Open(path);
		return;
	}
	BPath real;
	if (entry.SetTo(path, true) != B_OK || entry.GetPath(&real) != B_OK)
		return;
	_Open(real.Path());
}

FormatTagFile::FormatTagFile(BFile* file)
    : fFormat(kUnknownFormat), fID3v2Version(3), fHasValue(), fID3v1HasValue(), fID3v1IsPending(),
      fPending(false), fStale(false)
{
	std::unique_ptr<TagStream> stream(new TagStream(file));
	if (stream->IsUsable())
		_Open(std::move(stream));
}

const char*
FormatTagFile::Value(int field) const
{
	return fHasValue[field] ? fValues[field].c_str() : nullptr;
}

void
FormatTagFile::SetValue(int field, const char* value)
{
	_Show(field, trimmed(value));
	if (fFormat == kMpeg)
		fID3v1Pending[field] = value != nullptr ? value : "";
}

// The tag in memory holds what the file holds and what was written since.
status_t
FormatTagFile::Read(int field)
{
	if (_Fresh() != B_OK)
		return B_NO_INIT;
	std::string value = _Get(field);
	if (value.empty() && fID3v1HasValue[field])
		value = fID3v1Values[field];
	_Show(field, value);
	return B_OK;
}

// A year or track shows as its number alone, a track with two digits at least.
void
FormatTagFile::_Show(int field, const std::string& value)
{
	fValues[field] = value;
	if (field == AudioFields::kYear || field == AudioFields::kTrack) {
		long number = leading_number(value);
		char text[24] = "";
		if (number > 0)
			snprintf(text, sizeof(text), field == AudioFields::kTrack ? "%02ld" : "%ld", number);
		fValues[field] = text;
	}
	fHasValue[field] = !fValues[field].empty();
}

status_t
FormatTagFile::Write(int field)
{
	if (_Fresh() != B_OK || fStream->readOnly())
		return B_NOT_ALLOWED;
	std::string value = fHasValue[field] ? fValues[field] : std::string();
	if (field == AudioFields::kYear || field == AudioFields::kTrack) {
		long number = leading_number(value);
		value = number > 0 ? std::to_string(number) : std::string();
	}
	_Put(field, value);
	if (fFormat == kMpeg)
		fID3v1IsPending[field] = true;
	fPending = true;
	return B_OK;
}

status_t
FormatTagFile::Commit()
{
	if (!fPending)
		return B_OK;
	fPending = false;
	if (_Fresh() != B_OK)
		return B_NO_INIT;
	if (!_SaveTags())
		return B_ERROR;
	status_t status = fStream->IsChanged() ? fStream->Commit() : B_OK;
	if (status != B_OK) {
		// Nothing of the write reaches the file, and the tag in memory no longer
		// matches it: read it afresh.
		for (int field = 0; field < AudioFields::kCount; field++)
			fID3v1IsPending[field] = false;
		_Reopen();
		return status;
	}
	return _WriteID3v1();
}

bool
FormatTagFile::KeepsTagInMovie() const
{
	return fTagFile != nullptr && fFormat == kMp4;
}

bool
FormatTagFile::HasOwnTag()
{
	if (_Fresh() != B_OK)
		return false;
	if (fFormat != kMpeg)
		return true;
	return static_cast<TagLib::MPEG::File*>(fTagFile.get())->hasID3v2Tag();
}

const char*
FormatTagFile::OwnText(int field)
{
	if (_Fresh() != B_OK)
		return nullptr;
	fOwnText = _Get(field);
	return fOwnText.empty() ? nullptr : fOwnText.c_str();
}

// The field goes first, so that a track's total is the one given, not the one found.
status_t
FormatTagFile::RestoreOwnText(int field, const char* text)
{
	if (_Fresh() != B_OK || fStream->readOnly())
		return B_NOT_ALLOWED;
	_Put(field, std::string());
	if (text != nullptr)
		_Put(field, text);
	fPending = true;
	return B_OK;
}

// An ID3v2 tag without frames is not saved: the save removes it from the file.
status_t
FormatTagFile::RemoveOwnTag()
{
	if (_Fresh() != B_OK || fStream->readOnly())
		return B_NOT_ALLOWED;
	TagLib::MPEG::File* mpeg = static_cast<TagLib::MPEG::File*>(fTagFile.get());
	if (fFormat != kMpeg || !mpeg->hasID3v2Tag())
		return B_OK;
	TagLib::ID3v2::Tag* tag = mpeg->ID3v2Tag();
	TagLib::ID3v2::FrameList frames = tag->frameList();
	for (TagLib::ID3v2::Frame* frame : frames)
		tag->removeFrame(frame);
	fPending = true;
	return B_OK;
}

// The Ogg pages of the headers, up to the first that ends an audio packet; their count.
// B_NOT_SUPPORTED where the stream has no such page.
template <typename Reader>
static status_t
ogg_header_pages(Reader read, off_t size, off_t* length, int32* pages)
{
	off_t at = 0;
	for (int32 count = 0; at + 27 <= size; count++) {
		uint8 header[27 + 255];
		if (!read(at, header, 27) || memcmp(header, "OggS", 4) != 0)
			return B_BAD_DATA;
		int64 granule = 0;
		memcpy(&granule, header + 6, sizeof(granule));
		if (granule != 0 && granule != -1) {
			*length = at;
			*pages = count;
			return B_OK;
		}
		uint8 segments = header[26];
		if (!read(at + 27, header + 27, segments))
			return B_BAD_DATA;
		off_t body = 0;
		for (int i = 0; i < segments; i++)
			body += header[27 + i];
		at += 27 + segments + body;
	}
	return B_NOT_SUPPORTED;
}

// How many whole Ogg pages the bytes are; -1 when they are not.
static int32
count_ogg_pages(const std::string& bytes)
{
	size_t at = 0;
	int32 count = 0;
	while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
		size_t segments = (uint8)bytes[at + 26];
		if (at + 27 + segments > bytes.size())
			return -1;
		size_t body = 0;
		for (size_t i = 0; i < segments; i++)
			body += (uint8)bytes[at + 27 + i];
		at += 27 + segments + body;
		count++;
	}
	return at == bytes.size() ? count : -1;
}

static uint32
little_endian32(const uint8* bytes)
{
	return (uint32)bytes[0] | ((uint32)bytes[1] << 8) | ((uint32)bytes[2] << 16) |
	       ((uint32)bytes[3] << 24);
}

static void
put_little_endian32(uint8* bytes, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[i] = (uint8)(value >> (8 * i));
}

// An Ogg page's checksum: CRC-32 of polynomial 0x04C11DB7 taken most significant bit
// first, over the page with its checksum field zero.
static uint32
ogg_checksum(const uint8* page, size_t length)
{
	struct Table
	{
		uint32 entries[256];
		Table()
		{
			for (uint32 i = 0; i < 256; i++) {
				uint32 value = i << 24;
				for (int bit = 0; bit < 8; bit++)
					value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
				entries[i] = value;
			}
		}
	};
	static const Table table;
	uint32 crc = 0;
	for (size_t i = 0; i < length; i++) {
		uint8 byte = (i >= 22 && i < 26) ? 0 : page[i];
		crc = (crc << 8) ^ table.entries[((crc >> 24) ^ byte) & 0xFF];
	}
	return crc;
}

// Calls visit(type, start, end) for each top-level MP4 atom, until it returns false
// (B_NOT_SUPPORTED); B_BAD_DATA where the atoms do not fill the size exactly.
template <typename Reader, typename Visitor>
static status_t
walk_mp4_atoms(Reader read, off_t size, Visitor visit)
{
	for (off_t at = 0; at < size;) {
		uint8 header[16];
		if (size - at < 8 || !read(at, header, 8))
			return B_BAD_DATA;
		uint64 length =
		    ((uint64)header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
		uint64 least = 8;
		if (length == 1) {
			if (size - at < 16 || !read(at + 8, header + 8, 8))
				return B_BAD_DATA;
			length = 0;
			for (int i = 8; i < 16; i++)
				length = (length << 8) | header[i];
			least = 16;
		} else if (length == 0) {
			length = (uint64)(size - at);
		}
		if (length < least || length > (uint64)(size - at))
			return B_BAD_DATA;
		if (!visit((const char*)header + 4, at, at + (off_t)length))
			return B_NOT_SUPPORTED;
		at += (off_t)length;
	}
	return B_OK;
}

// Where an MP4 file keeps the atoms that a save of its tag rewrites: with the movie
// before the one media data atom, all before that atom (the save moves it, and numbers
// the chunks' offsets anew); with the movie after it, all after it. B_NOT_SUPPORTED for
// any other layout, such as several media data atoms or fragments.
template <typename Reader>
static status_t
mp4_movie_range(Reader read, off_t size, off_t* start, off_t* length)
{
	int media = 0;
	int movies = 0;
	bool movieFirst = false;
	off_t mediaStart = 0;
	off_t mediaEnd = 0;
	status_t status = walk_mp4_atoms(read, size, [&](const char* type, off_t from, off_t to) {
		if (memcmp(type, "moof", 4) == 0)
			return false;
		if (memcmp(type, "mdat", 4) == 0) {
			media++;
			mediaStart = from;
			mediaEnd = to;
		} else if (memcmp(type, "moov", 4) == 0) {
			movies++;
			movieFirst = media == 0;
		}
		return true;
	});
	if (status != B_OK)
		return status;
	if (media != 1 || movies != 1)
		return B_NOT_SUPPORTED;
	*start = movieFirst ? 0 : mediaEnd;
	*length = movieFirst ? mediaStart : size - mediaEnd;
	return B_OK;
}

// Whether the bytes are whole atoms that hold the movie and no media data, starting with
// the file type where they are to start the file.
static bool
holds_mp4_movie(const std::string& bytes, bool atStart)
{
	auto read = [&bytes](off_t at, void* buffer, size_t count) {
		memcpy(buffer, bytes.data() + at, count);
		return true;
	};
	int movies = 0;
	bool first = true;
	bool typeFirst = false;
	status_t status =
	    walk_mp4_atoms(read, (off_t)bytes.size(), [&](const char* type, off_t, off_t) {
		    if (first)
			    typeFirst = memcmp(type, "ftyp", 4) == 0;
		    first = false;
		    if (memcmp(type, "mdat", 4) == 0 || memcmp(type, "moof", 4) == 0)
			    return false;
		    movies += memcmp(type, "moov", 4) == 0 ? 1 : 0;
		    return true;
	    });
	return status == B_OK && movies == 1 && typeFirst == atStart;
}

// An MP3's ID3v2 tag at the start, with its footer; a FLAC file's marker and every
// metadata block up to the last; an Ogg stream's header pages; an MP4 file's movie and
// the atoms beside it.
status_t
FormatTagFile::_TagBytesRange(off_t* start, off_t* length)
{
	if (_Fresh() != B_OK)
		return B_NO_INIT;
	BFile* file = fStream->File();
	off_t size;
	if (file->GetSize(&size) != B_OK)
		return B_IO_ERROR;
	auto read = [file](off_t at, void* buffer, size_t count) {
		return file->ReadAt(at, buffer, count) == (ssize_t)count;
	};
	*start = 0;
	if (fFormat == kMp4)
		return mp4_movie_range(read, size, start, length);
	uint8 header[10] = {};
	ssize_t got = file->ReadAt(0, header, sizeof(header));
	if (fFormat == kMpeg) {
		TagLib::MPEG::File* mpeg = static_cast<TagLib::MPEG::File*>(fTagFile.get());
		bool atStart = got == 10 && memcmp(header, "ID3", 3) == 0;
		if (mpeg->hasID3v2Tag() != atStart)
			return B_NOT_SUPPORTED;
		*length = 0;
		if (atStart) {
			*length = 10 + ((off_t)(header[6] & 0x7F) << 21) + ((header[7] & 0x7F) << 14) +
			          ((header[8] & 0x7F) << 7) + (header[9] & 0x7F);
			if ((header[5] & 0x10) != 0)
				*length += 10;
		}
		return *length <= size ? B_OK : B_BAD_DATA;
	}
	if (fFormat == kVorbis || fFormat == kOpus) {
		int32 pages;
		return ogg_header_pages(read, size, length, &pages);
	}
	if (fFormat != kFlac || got < 4 || memcmp(header, "fLaC", 4) != 0)
		return B_NOT_SUPPORTED;
	off_t at = 4;
	bool last = false;
	while (!last) {
		uint8 block[4];
		if (file->ReadAt(at, block, sizeof(block)) != (ssize_t)sizeof(block))
			return B_BAD_DATA;
		last = (block[0] & 0x80) != 0;
		at += 4 + (((off_t)block[1] << 16) | (block[2] << 8) | block[3]);
		if (at > size)
			return B_BAD_DATA;
	}
	*length = at;
	return B_OK;
}

status_t
FormatTagFile::GetTagBytes(std::string* bytes, size_t maxSize)
{
	off_t start;
	off_t length;
	status_t status = _TagBytesRange(&start, &length);
	if (status != B_OK)
		return status;
	if ((uint64)length > maxSize)
		return B_BUFFER_OVERFLOW;
	bytes->resize((size_t)length);
	if (length > 0 && fStream->File()->ReadAt(start, bytes->data(), length) != (ssize_t)length)
		return B_IO_ERROR;
	return B_OK;
}

// Through the stream, so that bytes of another length go into a copy that replaces the
// file whole.
status_t
FormatTagFile::RestoreTagBytes(const std::string& bytes)
{
	off_t start;
	off_t length;
	status_t status = _TagBytesRange(&start, &length);
	if (status != B_OK)
		return status;
	if (fStream->readOnly())
		return B_NOT_ALLOWED;
	if (fFormat == kMp4 && !holds_mp4_movie(bytes, start == 0))
		return B_BAD_DATA;
	if (fFormat == kVorbis || fFormat == kOpus) {
		status = _RenumberOggPages(bytes, length);
		// The fields put back already are then all that is given back.
		if (status == B_NOT_SUPPORTED)
			return B_OK;
		if (status != B_OK) {
			_Reopen();
			return status;
		}
	}
	fStream->insert(TagLib::ByteVector(bytes.data(), (unsigned int)bytes.size()),
	                (unsigned long)start, (unsigned long)length);
	status = fStream->IsChanged() ? fStream->Commit() : B_OK;
	_Reopen();
	return status;
}

// The pages after an Ogg stream's headers are numbered on from them: for headers of
// another number of pages to go back, every later page is numbered anew from the last of
// them, its checksum made again. B_NOT_SUPPORTED for headers that are not whole pages of
// the stream, and for a stream of several logical streams, one after another or
// interleaved.
status_t
FormatTagFile::_RenumberOggPages(const std::string& headers, off_t headerEnd)
{
	if (count_ogg_pages(headers) <= 0)
		return B_NOT_SUPPORTED;
	const uint8* first = (const uint8*)headers.data();
	uint32 serial = little_endian32(first + 14);
	// The last page's number: the page starts can be walked from the front only.
	uint32 lastNumber = 0;
	for (size_t at = 0; at < headers.size();) {
		const uint8* page = first + at;
		if (little_endian32(page + 14) != serial)
			return B_NOT_SUPPORTED;
		lastNumber = little_endian32(page + 18);
		size_t segments = page[26];
		size_t body = 0;
		for (size_t i = 0; i < segments; i++)
			body += page[27 + i];
		at += 27 + segments + body;
	}

	std::vector<std::pair<off_t, std::string>> patches;
	off_t size = fStream->length();
	uint32 shift = 0;
	for (off_t at = headerEnd; at < size;) {
		if (size - at < 27)
			return B_NOT_SUPPORTED;
		fStream->seek((long)at);
		TagLib::ByteVector page = fStream->readBlock(27);
		if (page.size() != 27)
			return B_IO_ERROR;
		uint8 header[27];
		memcpy(header, page.data(), sizeof(header));
		if (memcmp(header, "OggS", 4) != 0 || little_endian32(header + 14) != serial ||
		    (header[5] & 0x02) != 0) {
			return B_NOT_SUPPORTED;
		}
		uint32 number = little_endian32(header + 18);
		if (at == headerEnd) {
			shift = lastNumber + 1 - number;
			if (shift == 0)
				return B_OK;
		}
		size_t segments = header[26];
		page.append(fStream->readBlock(segments));
		size_t body = 0;
		for (size_t i = 0; i < segments && 27 + i < page.size(); i++)
			body += (uint8)page[27 + i];
		page.append(fStream->readBlock(body));
		if (page.size() != 27 + segments + body)
			return B_NOT_SUPPORTED;
		uint8* bytes = (uint8*)page.data();
		put_little_endian32(bytes + 18, number + shift);
		put_little_endian32(bytes + 22, ogg_checksum(bytes, page.size()));
		patches.emplace_back(at + 18, std::string((const char*)bytes + 18, 8));
		at += page.size();
	}
	// From the front, so that each change splits only the stretch of file still whole.
	for (const auto& [at, patch] : patches)
		fStream->insert(TagLib::ByteVector(patch.data(), (unsigned int)patch.size()),
		                (unsigned long)at, (unsigned long)patch.size());
	return B_OK;
}

void
FormatTagFile::_Open(const char* path)
{
	fTagFile.reset();
	std::unique_ptr<TagStream> stream(new TagStream(path, true));
	if (!stream->IsUsable())
		stream.reset(new TagStream(path, false));
	if (!stream->IsUsable())
		return;
	_Open(std::move(stream));
}

void
FormatTagFile::_Open(std::unique_ptr<TagStream> stream)
{
	// TagLib's file reads through the stream it was made on, so it goes first.
	fTagFile.reset();
	fFormat = sniff_format(*stream->File());
	fStream = std::move(stream);

	TagLib::ID3v2::FrameFactory* frames = TagLib::ID3v2::FrameFactory::instance();
	TagLib::IOStream* io = fStream.get();
	TagLib::File* file = nullptr;
	switch (fFormat) {
		case kMpeg:
			file = new TagLib::MPEG::File(io, frames, false);
			break;
		case kVorbis:
			file = new TagLib::Ogg::Vorbis::File(io, false);
			break;
		case kOpus:
			file = new TagLib::Ogg::Opus::File(io, false);
			break;
		case kFlac:
			file = new TagLib::FLAC::File(io, frames, false);
			break;
		case kMp4:
			file = new TagLib::MP4::File(io, false);
			break;
		case kUnknownFormat:
			break;
	}
	fTagFile.reset(file);
	if (fTagFile != nullptr && !fTagFile->isValid())
		fTagFile.reset();
	if (fTagFile == nullptr)
		return;

	if (fFormat == kMpeg) {
		TagLib::MPEG::File* mpeg = static_cast<TagLib::MPEG::File*>(fTagFile.get());
		if (mpeg->hasID3v2Tag() && mpeg->ID3v2Tag()->header()->majorVersion() == 4)
			fID3v2Version = 4;
		_ReadID3v1(true);
	}
	for (int field = 0; field < AudioFields::kCount; field++)
		Read(field);
}

void
FormatTagFile::_Reopen()
{
	fStale = false;
	if (fStream == nullptr)
		return;
	if (fStream->IsBorrowed()) {
		BFile* file = fStream->File();
		_Open(std::unique_ptr<TagStream>(new TagStream(file)));
	} else {
		std::string path = fStream->Path();
		_Open(path.c_str());
	}
}

// Reads the file again when it changed behind TagLib, keeping the values set meanwhile.
status_t
FormatTagFile::_Fresh()
{
	if (fStale) {
		std::string values[AudioFields::kCount];
		bool hasValue[AudioFields::kCount];
		for (int field = 0; field < AudioFields::kCount; field++) {
			values[field] = fValues[field];
			hasValue[field] = fHasValue[field];
		}
		_Reopen();
		for (int field = 0; field < AudioFields::kCount; field++) {
			fValues[field] = values[field];
			fHasValue[field] = hasValue[field];
		}
	}
	return fTagFile != nullptr ? B_OK : B_NO_INIT;
}

void
FormatTagFile::_ReadID3v1(bool known)
{
	// TagLib has looked for the tag already; only one it found is read again, field by
	// field, by the ID3v1 store.
	TagLib::MPEG::File* mpeg = static_cast<TagLib::MPEG::File*>(fTagFile.get());
	std::unique_ptr<ID3Tags> tags;
	if (!known || mpeg->hasID3v1Tag())
		tags.reset(new ID3Tags(fStream->File()));
	bool present = tags != nullptr && tags->HasID3Tags();
	for (int field = 0; field < AudioFields::kCount; field++) {
		const char* value = nullptr;
		if (present) {
			switch (field) {
				case AudioFields::kArtist:
					value = tags->Artist();
					break;
				case AudioFields::kAlbum:
					value = tags->Album();
					break;
				case AudioFields::kTitle:
					value = tags->Title();
					break;
				case AudioFields::kYear:
					value = tags->Year();
					break;
				case AudioFields::kComment:
					value = tags->Comment();
					break;
				case AudioFields::kTrack:
					value = tags->Track();
					break;
				case AudioFields::kGenre:
					value = tags->Genre();
					break;
			}
		}
		fID3v1Values[field] = trimmed(value);
		fID3v1HasValue[field] = !fID3v1Values[field].empty();
	}
}

std::string
FormatTagFile::_Get(int field) const
{
	switch (fFormat) {
		case kMpeg:
			return _GetID3v2(field);
		case kVorbis:
		case kOpus:
		case kFlac:
			return _GetXiph(field);
		case kMp4:
			return _GetMp4(field);
		case kUnknownFormat:
			break;
	}
	return std::string();
}

void
FormatTagFile::_Put(int field, const std::string& value)
{
	switch (fFormat) {
		case kMpeg:
			_PutID3v2(field, value);
			break;
		case kVorbis:
		case kOpus:
		case kFlac:
			_PutXiph(field, value);
			break;
		case kMp4:
			_PutMp4(field, value);
			break;
		case kUnknownFormat:
			break;
	}
}

// The comment is the one without a description: the others hold what players keep for
// themselves (iTunNORM and the like).
std::string
FormatTagFile::_GetID3v2(int field) const
{
	TagLib::MPEG::File* mpeg = static_cast<TagLib::MPEG::File*>(fTagFile.get());
	if (!mpeg->hasID3v2Tag())
		return std::string();
	TagLib::ID3v2::Tag* tag = mpeg->ID3v2Tag();
	if (field == AudioFields::kGenre)
		return utf8(tag->genre());
	const TagLib::ID3v2::FrameList& frames = tag->frameListMap()[kID3v2Frames[field]];
	for (TagLib::ID3v2::Frame* frame : frames) {
		if (field != AudioFields::kComment)
			return utf8(frame->toString());
		auto comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
		if (comment != nullptr && comment->description().isEmpty())
			return utf8(comment->text());
	}
	return std::string();
}

void
FormatTagFile::_PutID3v2(int field, const std::string& value)
{
	TagLib::ID3v2::Tag* tag = static_cast<TagLib::MPEG::File*>(fTagFile.get())->ID3v2Tag(true);
	TagLib::String text = tag_text(value);
	TagLib::String::Type encoding =
	    text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16;
	const char* id = kID3v2Frames[field];

	if (field == AudioFields::kComment) {
		TagLib::ID3v2::FrameList frames = tag->frameListMap()[id];
		for (TagLib::ID3v2::Frame* frame : frames) {
			auto comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
			if (comment != nullptr && comment->description().isEmpty())
				tag->removeFrame(comment);
		}
		if (value.empty())
			return;
		auto comment = new TagLib::ID3v2::CommentsFrame(encoding);
		comment->setLanguage("eng");
		comment->setText(text);
		tag->addFrame(comment);
		return;
	}

	std::string total;
	if (field == AudioFields::kTrack && !value.empty())
		total = track_total(_GetID3v2(AudioFields::kTrack));
	tag->removeFrames(id);
	if (value.empty())
		return;
	auto frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
	frame->setText(tag_text(value + total));
	tag->addFrame(frame);
}

TagLib::Ogg::XiphComment*
FormatTagFile::_Xiph() const
{
	if (fFormat == kFlac)
		return static_cast<TagLib::FLAC::File*>(fTagFile.get())->xiphComment(true);
	return static_cast<TagLib::Ogg::XiphComment*>(fTagFile->tag());
}

std::string
FormatTagFile::_GetXiph(int field) const
{
	TagLib::Ogg::XiphComment* comment = _Xiph();
	if (comment == nullptr)
		return std::string();
	const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
	auto found = fields.find(kXiphNames[field]);
	if ((found == fields.end() || found->second.isEmpty()) && field == AudioFields::kComment)
		found = fields.find("DESCRIPTION");
	if (found == fields.end() || found->second.isEmpty())
		return std::string();
	return utf8(found->second.front());
}

void
FormatTagFile::_PutXiph(int field, const std::string& value)
{
	TagLib::Ogg::XiphComment* comment = _Xiph();
	if (comment == nullptr)
		return;
	std::string total;
	if (field == AudioFields::kTrack && !value.empty())
		total = track_total(_GetXiph(AudioFields::kTrack));
	comment->removeFields(kXiphNames[field]);
	if (!value.empty())
		comment->addField(kXiphNames[field], tag_text(value + total), true);
}

std::string
FormatTagFile::_GetMp4(int field) const
{
	TagLib::MP4::Tag* tag = static_cast<TagLib::MP4::File*>(fTagFile.get())->tag();
	if (tag == nullptr || !tag->contains(kMp4Items[field]))
		return std::string();
	TagLib::MP4::Item item = tag->item(kMp4Items[field]);
	if (field == AudioFields::kTrack)
		return std::to_string(item.toIntPair().first);
	TagLib::StringList texts = item.toStringList();
	return texts.isEmpty() ? std::string() : utf8(texts.front());
}

void
FormatTagFile::_PutMp4(int field, const std::string& value)
{
	TagLib::MP4::Tag* tag = static_cast<TagLib::MP4::File*>(fTagFile.get())->tag();
	if (tag == nullptr)
		return;
	const char* key = kMp4Items[field];
	if (value.empty()) {
		tag->removeItem(key);
		return;
	}
	if (field == AudioFields::kTrack) {
		int total = tag->contains(key) ? tag->item(key).toIntPair().second : 0;
		tag->setItem(key, TagLib::MP4::Item((int)leading_number(value), total));
		return;
	}
	tag->setItem(key, TagLib::MP4::Item(TagLib::StringList(tag_text(value))));
}

// Only the format's own tag is saved: an MP3's ID3v1 tag is ID3Tags' alone, and no tag
// is added that the file did not have.
bool
FormatTagFile::_SaveTags()
{
	if (fFormat != kMpeg)
		return fTagFile->save();
	TagLib::MPEG::File* mpeg = static_cast<TagLib::MPEG::File*>(fTagFile.get());
	return mpeg->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
	                  fID3v2Version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3,
	                  TagLib::File::DoNotDuplicate);
}

// The ID3v1 half of the pending writes, field by field as the ID3v1 store writes them,
// once the ID3v2 tag is in place (the file may be a new one by now).
status_t
FormatTagFile::_WriteID3v1()
{
	bool pending = false;
	for (int field = 0; field < AudioFields::kCount; field++)
		pending = pending || fID3v1IsPending[field];
	if (!pending)
		return B_OK;

	status_t result = B_OK;
	{
		ID3Tags tags(fStream->File());
		for (int field = 0; field < AudioFields::kCount; field++) {
			if (!fID3v1IsPending[field])
				continue;
			fID3v1IsPending[field] = false;
			const char* value = fID3v1Pending[field].c_str();
			status_t status = B_OK;
			switch (field) {
				case AudioFields::kArtist:
					tags.SetArtist(value);
					status = tags.WriteArtist();
					break;
				case AudioFields::kAlbum:
					tags.SetAlbum(value);
					status = tags.WriteAlbum();
					break;
				case AudioFields::kTitle:
					tags.SetTitle(value);
					status = tags.WriteTitle();
					break;
				case AudioFields::kYear:
					tags.SetYear(value);
					status = tags.WriteYear();
					break;
				case AudioFields::kComment:
					tags.SetComment(value);
					status = tags.WriteComment();
					break;
				case AudioFields::kTrack:
					tags.SetTrack(value);
					status = tags.WriteTrack();
					break;
				case AudioFields::kGenre:
					tags.SetGenre(value);
					status = tags.WriteGenre();
					break;
			}
			if (status != B_OK)
				result = status;
		}
	}
	fStream->Forget();
	_ReadID3v1(false);
	fStale = true;
	return result;
}

FormatTags::FormatTags(const char* path) : fFile(new FormatTagFile(path))
{
	_debugPrintf("FormatTags::FormatTags(const char*)\n");
}

FormatTags::FormatTags(BFile* file) : fFile(new FormatTagFile(file))
{
	_debugPrintf("FormatTags::FormatTags(BFile*)\n");
}

FormatTags::~FormatTags()
{
	_debugPrintf("FormatTags::~FormatTags()\n");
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

status_t
FormatTags::Commit()
{
	_debugPrintf("FormatTags::Commit()\n");
	return fFile->Commit();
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
	if (field < 0 || field >= AudioFields::kCount)
		return NULL;
	return fFile->OwnText(field);
}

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

status_t
FormatTags::GetTagBytes(std::string* bytes, size_t maxSize)
{
	return fFile->GetTagBytes(bytes, maxSize);
}

status_t
FormatTags::RestoreTagBytes(const std::string& bytes)
{
	return fFile->RestoreTagBytes(bytes);
}

const char*
FormatTags::_Value(int field) const
{
	return fFile->Value(field);
}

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

status_t
FormatTags::_Write(int field)
{
	return fFile->Write(field);
}
