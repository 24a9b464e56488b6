#include "core/XiphTagFormat.h"

#include <string.h>

#include <File.h>

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/opusfile.h>
#include <taglib/tstringlist.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "core/AudioFields.h"
#include "core/OggPages.h"
#include "core/TagStream.h"

static const char* const kNames[AudioFields::kCount] = {"ARTIST",  "ALBUM",       "TITLE", "DATE",
                                                        "COMMENT", "TRACKNUMBER", "GENRE"};

XiphTagFormat::XiphTagFormat(content kind) : TagFormat(kind)
{
}

XiphTagFormat::~XiphTagFormat()
{
}

bool
XiphTagFormat::Open(TagStream* stream)
{
	switch (Content()) {
		case kVorbisContent:
			fFile.reset(new TagLib::Ogg::Vorbis::File(stream, false));
			break;
		case kOpusContent:
			fFile.reset(new TagLib::Ogg::Opus::File(stream, false));
			break;
		case kFlacContent:
			fFile.reset(
			    new TagLib::FLAC::File(stream, TagLib::ID3v2::FrameFactory::instance(), false));
			break;
		default:
			return false;
	}
	if (!fFile->isValid())
		fFile.reset();
	return fFile != nullptr;
}

void
XiphTagFormat::Close()
{
	fFile.reset();
}

std::string
XiphTagFormat::OwnText(int field) const
{
	TagLib::Ogg::XiphComment* comment = _Comment();
	if (comment == nullptr)
		return std::string();
	const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
	auto found = fields.find(kNames[field]);
	if ((found == fields.end() || found->second.isEmpty()) && field == AudioFields::kComment)
		found = fields.find("DESCRIPTION");
	if (found == fields.end() || found->second.isEmpty())
		return std::string();
	return field == AudioFields::kTrack ? UTF8(found->second.front()) : Joined(found->second);
}

void
XiphTagFormat::SetOwnText(int field, const std::string& value)
{
	TagLib::Ogg::XiphComment* comment = _Comment();
	if (comment == nullptr)
		return;
	std::string total;
	if (field == AudioFields::kTrack && !value.empty())
		total = TrackTotal(OwnText(AudioFields::kTrack));
	comment->removeFields(kNames[field]);
	if (field == AudioFields::kTrack) {
		if (!value.empty())
			comment->addField(kNames[field], TagText(value + total), true);
		return;
	}
	for (const TagLib::String& text : Split(value))
		comment->addField(kNames[field], text, false);
}

bool
XiphTagFormat::Save()
{
	return fFile->save();
}

// An Ogg stream's header pages; a FLAC file's marker and every metadata block up to the
// last.
status_t
XiphTagFormat::TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length)
{
	*start = 0;
	if (_IsOgg())
		return OggPages::HeadersLength(file, size, length);
	return _FlacBlocksLength(file, size, length);
}

status_t
XiphTagFormat::PrepareTagBytes(TagStream* stream, const std::string& bytes, off_t end)
{
	return _IsOgg() ? OggPages::Renumber(stream, bytes, end) : B_OK;
}

bool
XiphTagFormat::_IsOgg() const
{
	return Content() == kVorbisContent || Content() == kOpusContent;
}

TagLib::Ogg::XiphComment*
XiphTagFormat::_Comment() const
{
	if (!_IsOgg())
		return static_cast<TagLib::FLAC::File*>(fFile.get())->xiphComment(true);
	return static_cast<TagLib::Ogg::XiphComment*>(fFile->tag());
}

status_t
XiphTagFormat::_FlacBlocksLength(BFile* file, off_t size, off_t* length)
{
	char marker[4] = {};
	if (file->ReadAt(0, marker, sizeof(marker)) < 4 || memcmp(marker, "fLaC", 4) != 0)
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
