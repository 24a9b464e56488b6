#include "core/MpegTagFormat.h"

#include <string.h>

#include <Debug.h>
#include <File.h>

#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include "core/ID3Tags.h"
#include "core/TagStream.h"

static const char* const kFrames[AudioFields::kCount] = {"TPE1", "TALB", "TIT2", "TDRC",
                                                         "COMM", "TRCK", "TCON"};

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

MpegTagFormat::MpegTagFormat() : TagFormat(kMpegContent), fID3v2Version(3)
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
	fFile.reset(new TagLib::MPEG::File(stream, TagLib::ID3v2::FrameFactory::instance(), false));
	if (!fFile->isValid()) {
		fFile.reset();
		return false;
	}
	if (fFile->hasID3v2Tag() && fFile->ID3v2Tag()->header()->majorVersion() == 4)
		fID3v2Version = 4;
	_ReadID3v1(stream->File(), true);
	return true;
}

void
MpegTagFormat::Close()
{
	fFile.reset();
}

// The comment is the one without a description: the others hold what players keep for
// themselves (iTunNORM and the like).
std::string
MpegTagFormat::OwnText(int field) const
{
	if (!fFile->hasID3v2Tag())
		return std::string();
	TagLib::ID3v2::Tag* tag = fFile->ID3v2Tag();
	if (field == AudioFields::kGenre)
		return UTF8(tag->genre());
	const TagLib::ID3v2::FrameList& frames = tag->frameListMap()[kFrames[field]];
	for (TagLib::ID3v2::Frame* frame : frames) {
		if (field != AudioFields::kComment)
			return UTF8(frame->toString());
		auto comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
		if (comment != nullptr && comment->description().isEmpty())
			return UTF8(comment->text());
	}
	return std::string();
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
		total = TrackTotal(OwnText(AudioFields::kTrack));
	tag->removeFrames(id);
	if (value.empty())
		return;
	auto frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
	frame->setText(TagText(value + total));
	tag->addFrame(frame);
}

std::string
MpegTagFormat::ReadText(int field) const
{
	std::string text = OwnText(field);
	return text.empty() ? fID3v1Values[field] : text;
}

// The ID3v1 tag is ID3Tags' alone, and no tag is added that the file did not have.
bool
MpegTagFormat::Save()
{
	return id3v2_fits(*fFile) &&
	       fFile->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
	                   fID3v2Version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3,
	                   TagLib::File::DoNotDuplicate);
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

// The ID3v2 tag at the start, with its footer; empty where there is none.
status_t
MpegTagFormat::TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length)
{
	uint8 header[10] = {};
	ssize_t got = file->ReadAt(0, header, sizeof(header));
	bool atStart = got == 10 && memcmp(header, "ID3", 3) == 0;
	if (fFile->hasID3v2Tag() != atStart)
		return B_NOT_SUPPORTED;
	*start = 0;
	*length = atStart ? ID3v2Size(header) : 0;
	return *length <= size ? B_OK : B_BAD_DATA;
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
