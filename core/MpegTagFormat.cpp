#include "core/MpegTagFormat.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>

#include <Debug.h>
#include <File.h>

#include <taglib/commentsframe.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include "core/ID3Tags.h"
#include "core/TagStream.h"

static const char* const kFrames[AudioFields::kCount] = {"TPE1", "TALB", "TIT2", "TDRC",
                                                         "COMM", "TRCK", "TCON"};
static const size_t kHeaderSize = 10;
static const uint8 kUnsynchronisedFlag = 0x80;
static const uint8 kExtendedHeaderFlag = 0x40;
static const uint8 kFooterFlag = 0x10;

// An ID3v2 tag that claims more bytes than the file holds is not saved over: TagLib would
// replace all it claims, the audio with it.
static bool
id3v2_fits(TagLib::MPEG::File& file)
{
	if (!file.hasID3v2Tag() || (long)file.ID3v2Tag()->header()->completeTagSize() <= file.length())
		return true;
	_debugPrintf("MpegTagFormat: the ID3v2 tag of %s claims more than the file holds\n",
	             file.name());
	return false;
}

static uint32
synchsafe(const uint8* bytes)
{
	return ((uint32)(bytes[0] & 0x7f) << 21) | ((bytes[1] & 0x7f) << 14) |
	       ((bytes[2] & 0x7f) << 7) | (bytes[3] & 0x7f);
}

static void
put_synchsafe(char* bytes, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[i] = (char)((value >> (7 * (3 - i))) & 0x7f);
}

// An ID3v2.3 tag's body without its unsynchronisation: each 0xff is followed by a 0x00
// that is not the tag's.
static std::string
resynchronised(const std::string& body)
{
	std::string bytes;
	bytes.reserve(body.size());
	for (size_t i = 0; i < body.size(); i++) {
		bytes.push_back(body[i]);
		if ((uint8)body[i] == 0xff && i + 1 < body.size() && body[i + 1] == 0)
			i++;
	}
	return bytes;
}

// Calls visit(start, end) for each frame of a tag's body, up to its padding or to bytes
// that are no frame; the length of the frames.
template <typename Visitor>
static size_t
walk_id3v2_frames(const std::string& body, int version, Visitor visit)
{
	size_t headerSize = version == 2 ? 6 : 10;
	size_t idSize = version == 2 ? 3 : 4;
	size_t at = 0;
	while (at + headerSize <= body.size()) {
		const uint8* header = (const uint8*)body.data() + at;
		for (size_t i = 0; i < idSize; i++) {
			if (!isupper(header[i]) && !isdigit(header[i]))
				return at;
		}
		size_t size;
		if (version == 2)
			size = ((size_t)header[3] << 16) | (header[4] << 8) | header[5];
		else if (version == 3)
			size = ((size_t)header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7];
		else
			size = synchsafe(header + 4);
		if (size > body.size() - at - headerSize)
			return at;
		visit(at, at + headerSize + size);
		at += headerSize + size;
	}
	return at;
}

MpegTagFormat::MpegTagFormat()
    : TagFormat(kMpegContent), fStream(nullptr), fWhole(true), fEndTagStart(-1), fEndTagLength(0),
      fID3v2Version(3)
{
}

MpegTagFormat::~MpegTagFormat()
{
}

off_t
MpegTagFormat::ID3v2Size(const uint8* header)
{
	off_t size = 10 + (((off_t)(header[6] & 0x7f) << 21) | ((header[7] & 0x7f) << 14) |
	                   ((header[8] & 0x7f) << 7) | (header[9] & 0x7f));
	if ((header[5] & 0x10) != 0)
		size += 10;
	return size;
}

bool
MpegTagFormat::Open(TagStream* stream)
{
	fWhole = true;
	fStream = stream;
	_Present(stream);
	fFile.reset(new TagLib::MPEG::File(stream, TagLib::ID3v2::FrameFactory::instance(), false));
	if (!fFile->isValid()) {
		fFile.reset();
		return false;
	}
	if (fFile->hasID3v2Tag()) {
		fID3v2Version = fFile->ID3v2Tag()->header()->majorVersion() == 4 ? 4 : 3;
		fWhole = fWhole && _ReadsEveryFrame(stream);
	}
	_ReadID3v1(stream->File(), true);
	return true;
}

void
MpegTagFormat::Close()
{
	fFile.reset();
	fStream = nullptr;
}

std::string
MpegTagFormat::OwnText(int field) const
{
	if (!fFile->hasID3v2Tag())
		return std::string();
	if (field == AudioFields::kComment) {
		TagLib::ID3v2::CommentsFrame* comment = _Comment();
		return comment != nullptr ? UTF8(comment->text()) : std::string();
	}
	if (field == AudioFields::kGenre)
		return _Genre();
	const TagLib::ID3v2::FrameList& frames = fFile->ID3v2Tag()->frameListMap()[kFrames[field]];
	if (frames.isEmpty())
		return std::string();
	auto text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
	return text != nullptr ? Joined(text->fieldList()) : UTF8(frames.front()->toString());
}

void
MpegTagFormat::SetOwnText(int field, const std::string& value)
{
	TagLib::ID3v2::Tag* tag = fFile->ID3v2Tag(true);
	TagLib::String text = TagText(value);
	TagLib::String::Type encoding =
	    text.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16;
	const char* id = kFrames[field];
	if (field == AudioFields::kComment) {
		_SetComment(value);
		return;
	}

	std::string total;
	if (field == AudioFields::kTrack && !value.empty())
		total = TrackTotal(OwnText(AudioFields::kTrack));
	// The first frame takes the text where it stands, so that the frames after it keep
	// their place in the file.
	TagLib::ID3v2::FrameList frames = tag->frameList(id);
	auto frame = frames.isEmpty()
	                 ? nullptr
	                 : dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
	for (TagLib::ID3v2::Frame* other : frames) {
		if (other != frame || value.empty())
			tag->removeFrame(other);
	}
	if (value.empty())
		return;
	if (frame == nullptr) {
		frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
		tag->addFrame(frame);
	}
	frame->setTextEncoding(encoding);
	if (field == AudioFields::kTrack)
		frame->setText(TagText(value + total));
	else
		frame->setText(Split(value));
}

std::string
MpegTagFormat::FallbackText(int field) const
{
	return fID3v1Values[field];
}

// The ID3v1 tag is ID3Tags' alone, and no tag is added that the file did not have.
bool
MpegTagFormat::Save()
{
	if (!fWhole || !id3v2_fits(*fFile))
		return false;
	if (_SaveInRoom())
		return true;
	return fFile->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
	                   fID3v2Version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3,
	                   TagLib::File::DoNotDuplicate);
}

bool
MpegTagFormat::ReadWhole() const
{
	return fWhole;
}

bool
MpegTagFormat::HasOwnTag() const
{
	return fFile->hasID3v2Tag();
}

// An ID3v2 tag without frames is not saved: the save removes it from the file.
bool
MpegTagFormat::EmptyOwnTag()
{
	if (!fFile->hasID3v2Tag())
		return false;
	TagLib::ID3v2::Tag* tag = fFile->ID3v2Tag();
	TagLib::ID3v2::FrameList frames = tag->frameList();
	for (TagLib::ID3v2::Frame* frame : frames)
		tag->removeFrame(frame);
	return true;
}

// The ID3v2 tag at the start, or the one at the end, with its footer; empty where there is
// none.
status_t
MpegTagFormat::TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length)
{
	if (fEndTagStart >= 0) {
		*start = fEndTagStart;
		*length = fEndTagLength;
		return fEndTagStart + fEndTagLength <= size ? B_OK : B_BAD_DATA;
	}
	uint8 header[10] = {};
	ssize_t got = file->ReadAt(0, header, sizeof(header));
	bool atStart = got == 10 && memcmp(header, "ID3", 3) == 0;
	if (fFile->hasID3v2Tag() != atStart)
		return B_NOT_SUPPORTED;
	*start = 0;
	*length = atStart ? ID3v2Size(header) : 0;
	return *length <= size ? B_OK : B_BAD_DATA;
}

// A tag read from the end was shown to TagLib at the start.
bool
MpegTagFormat::ShowsSaved() const
{
	return fEndTagStart < 0;
}

bool
MpegTagFormat::KeepsID3v1() const
{
	return true;
}

status_t
MpegTagFormat::WriteID3v1(BFile* file, const std::string given[], const bool written[])
{
	status_t result = B_OK;
	{
		ID3Tags tags(file);
		for (int field = 0; field < AudioFields::kCount; field++) {
			if (!written[field])
				continue;
			status_t status = AudioFields::SetAndWrite(&tags, field, given[field].c_str());
			if (status != B_OK)
				result = status;
		}
	}
	_ReadID3v1(file, false);
	return result;
}

// TagLib has looked for the tag already; only one it found is read again, field by field,
// by the ID3v1 store.
void
MpegTagFormat::_ReadID3v1(BFile* file, bool known)
{
	std::unique_ptr<ID3Tags> tags;
	if (!known || fFile->hasID3v1Tag())
		tags.reset(new ID3Tags(file));
	bool present = tags != nullptr && tags->HasID3Tags();
	for (int field = 0; field < AudioFields::kCount; field++)
		fID3v1Values[field] = Trimmed(present ? AudioFields::Get(tags.get(), field) : nullptr);
}

// The comment without a description in English or no language given, else the first
// without a description: the others hold what players keep for themselves (iTunNORM and
// the like) or the comment in other languages.
TagLib::ID3v2::CommentsFrame*
MpegTagFormat::_Comment() const
{
	TagLib::ID3v2::CommentsFrame* first = nullptr;
	for (TagLib::ID3v2::Frame* frame : fFile->ID3v2Tag()->frameListMap()["COMM"]) {
		auto comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
		if (comment == nullptr || !comment->description().isEmpty())
			continue;
		TagLib::ByteVector language = comment->language();
		if (language == "eng" || language == "XXX" || language == "xxx" ||
		    language == TagLib::ByteVector(3, '\0') || language.isEmpty())
			return comment;
		if (first == nullptr)
			first = comment;
	}
	return first;
}

void
MpegTagFormat::_SetComment(const std::string& value)
{
	TagLib::ID3v2::Tag* tag = fFile->ID3v2Tag(true);
	TagLib::ID3v2::CommentsFrame* comment = _Comment();
	if (value.empty()) {
		if (comment != nullptr)
			tag->removeFrame(comment);
		return;
	}
	TagLib::String text = TagText(value);
	if (comment == nullptr) {
		comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
		comment->setLanguage("eng");
		tag->addFrame(comment);
	}
	if (!text.isLatin1())
		comment->setTextEncoding(TagLib::String::UTF16);
	comment->setText(text);
}

// TagLib trims padding it finds too large, and the file would change its length for a tag
// that still fits: one that fits the room of the tag at the start is padded to fill it.
bool
MpegTagFormat::_SaveInRoom()
{
	TagLib::ID3v2::Tag* tag = fFile->ID3v2Tag();
	if (tag == nullptr || tag->isEmpty())
		return false;
	std::string header = fStream->ReadAt(0, kHeaderSize);
	if (header.size() < kHeaderSize || header.compare(0, 3, "ID3") != 0)
		return false;
	off_t room = ID3v2Size((const uint8*)header.data());
	// Only where TagLib's tag is the one at the start, and neither has a footer.
	if (room != (off_t)tag->header()->completeTagSize() || (header[5] & kFooterFlag) != 0)
		return false;
	TagLib::ByteVector data =
	    tag->render(fID3v2Version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
	if (data.size() < kHeaderSize || (off_t)data.size() > room || (data[5] & kFooterFlag) != 0)
		return false;
	data.resize((unsigned int)room, '\0');
	put_synchsafe(data.data() + 6, (uint32)(room - kHeaderSize));
	fStream->insert(data, 0, (unsigned long)room);
	return true;
}

// Each genre of the frame, numbers as their ID3v1 names, once.
std::string
MpegTagFormat::_Genre() const
{
	const TagLib::ID3v2::FrameList& frames = fFile->ID3v2Tag()->frameListMap()["TCON"];
	if (frames.isEmpty())
		return std::string();
	auto frame = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
	if (frame == nullptr)
		return std::string();
	TagLib::StringList genres;
	for (TagLib::String genre : frame->fieldList()) {
		bool number = false;
		int index = genre.toInt(&number);
		if (number && index >= 0 && index <= 255)
			genre = TagLib::ID3v1::genre(index);
		if (!genre.isEmpty() && genres.find(genre) == genres.end())
			genres.append(genre);
	}
	return Joined(genres);
}

void
MpegTagFormat::_Present(TagStream* stream)
{
	fEndTagStart = -1;
	fEndTagLength = 0;
	std::string header = stream->ReadAt(0, kHeaderSize);
	if (header.size() < kHeaderSize || header.compare(0, 3, "ID3") != 0) {
		_FindTagAtEnd(stream);
		if (fEndTagStart < 0)
			return;
		// TagLib reads a footer's room as the frames', and loses the last: the footer
		// becomes padding.
		std::string tag = stream->ReadAt(fEndTagStart, (size_t)fEndTagLength);
		tag[5] = (char)(tag[5] & ~kFooterFlag);
		put_synchsafe(tag.data() + 6, (uint32)(tag.size() - kHeaderSize));
		tag.replace(tag.size() - kHeaderSize, kHeaderSize, kHeaderSize, '\0');
		stream->Substitute(std::string(), fEndTagStart, fEndTagLength);
		stream->Substitute(tag, 0, 0);
		header = tag.substr(0, kHeaderSize);
	}
	if (header[3] == 3 && (header[5] & kExtendedHeaderFlag) != 0)
		_DropExtendedHeader(stream, header);
}

// A tag appended to the audio ends in a footer, before an ID3v1 tag where there is one.
void
MpegTagFormat::_FindTagAtEnd(TagStream* stream)
{
	off_t size = stream->length();
	off_t end = size;
	if (size >= ID3Tags::kTagSize && stream->ReadAt(size - ID3Tags::kTagSize, 3) == "TAG")
		end = size - ID3Tags::kTagSize;
	if (end < (off_t)(2 * kHeaderSize))
		return;
	std::string footer = stream->ReadAt(end - kHeaderSize, kHeaderSize);
	if (footer.size() < kHeaderSize || footer.compare(0, 3, "3DI") != 0 || footer[3] != 4)
		return;
	off_t length = 2 * kHeaderSize + synchsafe((const uint8*)footer.data() + 6);
	off_t start = end - length;
	if (start < 0 || stream->ReadAt(start, 3) != "ID3")
		return;
	fEndTagStart = start;
	fEndTagLength = length;
}

// TagLib 1.13 takes an ID3v2.3 extended header's size for the ID3v2.4 one's, and reads no
// frame after it. The same tag without it, of the same length, reads whole; one whose
// header is cut short is not read whole.
void
MpegTagFormat::_DropExtendedHeader(TagStream* stream, const std::string& header)
{
	size_t length = (size_t)ID3v2Size((const uint8*)header.data());
	std::string body = stream->ReadAt(kHeaderSize, length - kHeaderSize);
	if (body.size() != length - kHeaderSize) {
		fWhole = false;
		return;
	}
	if ((header[5] & kUnsynchronisedFlag) != 0)
		body = resynchronised(body);
	const uint8* size = (const uint8*)body.data();
	uint64 extended =
	    body.size() < 4
	        ? 0
	        : 4 + (((uint64)size[0] << 24) | (size[1] << 16) | (size[2] << 8) | size[3]);
	if (extended < 10 || extended > body.size()) {
		fWhole = false;
		return;
	}
	std::string tag = header;
	tag[5] = (char)(tag[5] & ~(kUnsynchronisedFlag | kExtendedHeaderFlag));
	tag += body.substr((size_t)extended);
	tag.resize(length, '\0');
	stream->Substitute(tag, 0, (off_t)length);
}

// Whether TagLib has a frame for each one the tag's bytes hold: it stops at the first it
// cannot read, and a save would drop the rest.
bool
MpegTagFormat::_ReadsEveryFrame(TagStream* stream) const
{
	std::string header = stream->ReadAt(0, kHeaderSize);
	if (header.size() < kHeaderSize)
		return false;
	const uint8* bytes = (const uint8*)header.data();
	int version = bytes[3];
	size_t length = (size_t)(synchsafe(bytes + 6));
	std::string body = stream->ReadAt(kHeaderSize, length);
	if (version <= 3 && (bytes[5] & kUnsynchronisedFlag) != 0)
		body = resynchronised(body);
	if (version == 4 && (bytes[5] & kExtendedHeaderFlag) != 0) {
		size_t extended = body.size() >= 4 ? synchsafe((const uint8*)body.data()) : 0;
		body = body.substr(std::min(extended, body.size()));
	}
	unsigned int frames = 0;
	walk_id3v2_frames(body, version, [&frames](size_t, size_t) { frames++; });
	return frames <= fFile->ID3v2Tag()->frameList().size();
}
