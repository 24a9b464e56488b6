#include "core/Mp4TagFormat.h"

#include <string.h>

#include <File.h>

#include <taglib/mp4file.h>

#include "core/AudioFields.h"
#include "core/Mp4Atoms.h"
#include "core/TagStream.h"

static const char* const kItems[AudioFields::kCount] = {"\251ART", "\251alb", "\251nam", "\251day",
                                                        "\251cmt", "trkn",    "\251gen"};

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

Mp4TagFormat::Mp4TagFormat() : TagFormat(kMp4Content)
{
}

Mp4TagFormat::~Mp4TagFormat()
{
}

bool
Mp4TagFormat::Open(TagStream* stream)
{
	fFile.reset(new TagLib::MP4::File(stream, false));
	if (!fFile->isValid())
		fFile.reset();
	return fFile != nullptr;
}

void
Mp4TagFormat::Close()
{
	fFile.reset();
}

std::string
Mp4TagFormat::OwnText(int field) const
{
	TagLib::MP4::Tag* tag = fFile->tag();
	if (tag == nullptr || !tag->contains(kItems[field]))
		return std::string();
	TagLib::MP4::Item item = tag->item(kItems[field]);
	if (field == AudioFields::kTrack)
		return std::to_string(item.toIntPair().first);
	return Joined(item.toStringList());
}

void
Mp4TagFormat::SetOwnText(int field, const std::string& value)
{
	TagLib::MP4::Tag* tag = fFile->tag();
	if (tag == nullptr)
		return;
	const char* key = kItems[field];
	if (value.empty()) {
		tag->removeItem(key);
		return;
	}
	if (field == AudioFields::kTrack) {
		int total = tag->contains(key) ? tag->item(key).toIntPair().second : 0;
		tag->setItem(key, TagLib::MP4::Item((int)LeadingNumber(value), total));
		return;
	}
	tag->setItem(key, TagLib::MP4::Item(Split(value)));
}

bool
Mp4TagFormat::Save()
{
	return Mp4Atoms::HoldWhatTheyClaim(fFile.get()) && fFile->save();
}

status_t
Mp4TagFormat::TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length)
{
	auto read = [file](off_t at, void* buffer, size_t count) {
		return file->ReadAt(at, buffer, count) == (ssize_t)count;
	};
	return mp4_movie_range(read, size, start, length);
}

bool
Mp4TagFormat::AcceptsTagBytes(const std::string& bytes, off_t start) const
{
	return holds_mp4_movie(bytes, start == 0);
}

bool
Mp4TagFormat::KeepsTagInMovie() const
{
	return true;
}
