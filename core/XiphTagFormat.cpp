#include "core/XiphTagFormat.h"

#include <string.h>

#include <vector>

#include <File.h>

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/oggfile.h>
#include <taglib/opusfile.h>
#include <taglib/tstringlist.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "core/AudioFields.h"
#include "core/MpegTagFormat.h"
#include "core/OggPages.h"
#include "core/TagStream.h"

static const uint8 kLastBlockFlag = 0x80;
static const uint8 kPaddingBlock = 1;
static const uint8 kCommentBlock = 4;
static const uint8 kPictureBlock = 6;
static const uint8 kInvalidBlock = 127;
static const size_t kBlockHeaderSize = 4;
static const off_t kMaxBlockLength = (1 << 24) - 1;
// As much room as TagLib leaves in a new ID3v2 tag.
static const unsigned int kOggRoom = 1024;

static std::string
block_header(uint8 type, off_t length)
{
	char header[kBlockHeaderSize] = {(char)type, (char)(length >> 16), (char)(length >> 8),
	                                 (char)length};
	return std::string(header, sizeof(header));
}

static const char* const kNames[AudioFields::kCount] = {"ARTIST",  "ALBUM",       "TITLE", "DATE",
                                                        "COMMENT", "TRACKNUMBER", "GENRE"};

XiphTagFormat::XiphTagFormat(content kind) : TagFormat(kind), fStream(nullptr)
{
}

XiphTagFormat::~XiphTagFormat()
{
}

bool
XiphTagFormat::Open(TagStream* stream)
{
	fStream = stream;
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
	fStream = nullptr;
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

// TagLib pads a tag it renders as it likes, and the file would change its length for a tag
// that still fits: one that fits the room of the old one is padded to fill it.
bool
XiphTagFormat::Save()
{
	if (_IsOgg() ? _SaveOggInRoom() : _SaveFlacInRoom())
		return true;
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

// The comment packet padded to the old one's length, after what readers read of it, paged
// as before: Vorbis and Opus readers stop at the comments' end. One that outgrew it gets
// room for the next writes, as encoders leave none: the file is copied whole only once.
bool
XiphTagFormat::_SaveOggInRoom()
{
	auto file = static_cast<TagLib::Ogg::File*>(fFile.get());
	TagLib::ByteVector packet = Content() == kVorbisContent ? TagLib::ByteVector("\x03vorbis")
	                                                        : TagLib::ByteVector("OpusTags");
	packet.append(_Comment()->render(Content() == kVorbisContent));
	TagLib::ByteVector old = file->packet(1);
	if (old.isEmpty())
		return false;
	unsigned int room = packet.size() > old.size() ? packet.size() + kOggRoom : old.size();
	packet.resize(room, '\0');
	file->setPacket(1, packet);
	return file->TagLib::Ogg::File::save();
}

// The metadata blocks as they are, with the comment block in place of the old one (before
// the first picture where there was none, as TagLib puts it) and the padding made to fill
// the room the blocks took. False where the blocks cannot be walked, or outgrow the room.
bool
XiphTagFormat::_SaveFlacInRoom()
{
	std::string id3 = fStream->ReadAt(0, 10);
	off_t marker = id3.size() == 10 && id3.compare(0, 3, "ID3") == 0
	                   ? MpegTagFormat::ID3v2Size((const uint8*)id3.data())
	                   : 0;
	if (fStream->ReadAt(marker, 4) != "fLaC")
		return false;
	off_t start = marker + 4;
	off_t end = start;
	std::vector<std::pair<uint8, std::string>> blocks;
	bool hasComment = false;
	for (bool last = false; !last;) {
		std::string header = fStream->ReadAt(end, kBlockHeaderSize);
		if (header.size() != kBlockHeaderSize)
			return false;
		uint8 type = (uint8)header[0] & ~kLastBlockFlag;
		last = ((uint8)header[0] & kLastBlockFlag) != 0;
		size_t length =
		    ((size_t)(uint8)header[1] << 16) | ((uint8)header[2] << 8) | (uint8)header[3];
		end += kBlockHeaderSize + length;
		if (type == kInvalidBlock || end > fStream->length())
			return false;
		if (type == kPaddingBlock)
			continue;
		std::string data = fStream->ReadAt(end - length, length);
		if (data.size() != length)
			return false;
		hasComment = hasComment || type == kCommentBlock;
		blocks.push_back({type, data});
	}

	TagLib::ByteVector rendered = _Comment()->render(false);
	std::string comment(rendered.data(), rendered.size());
	if ((off_t)comment.size() > kMaxBlockLength)
		return false;
	std::string out;
	size_t lastHeader = 0;
	auto append = [&out, &lastHeader](uint8 type, const std::string& data) {
		lastHeader = out.size();
		out += block_header(type, (off_t)data.size()) + data;
	};
	bool placed = false;
	for (const auto& [type, data] : blocks) {
		if (!placed && (type == kCommentBlock || (!hasComment && type == kPictureBlock))) {
			append(kCommentBlock, comment);
			placed = true;
		}
		if (type != kCommentBlock)
			append(type, data);
	}
	if (!placed)
		append(kCommentBlock, comment);

	off_t room = end - start;
	off_t padding = room - (off_t)out.size() - (off_t)kBlockHeaderSize;
	if ((off_t)out.size() == room) {
		out[lastHeader] = (char)((uint8)out[lastHeader] | kLastBlockFlag);
	} else if (padding >= 0 && padding <= kMaxBlockLength) {
		out += block_header(kPaddingBlock | kLastBlockFlag, padding);
		out.resize((size_t)room, '\0');
	} else {
		return false;
	}
	fStream->insert(TagLib::ByteVector(out.data(), (unsigned int)out.size()), (unsigned long)start,
	                (unsigned long)room);
	return true;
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
