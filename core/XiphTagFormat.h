#ifndef XIPH_TAG_FORMAT_H
#define XIPH_TAG_FORMAT_H

#include <memory>
#include <string>

#include "core/TagFormat.h"

namespace TagLib {
class File;
namespace Ogg {
class XiphComment;
}
} // namespace TagLib

// Ogg Vorbis, Opus and FLAC: their own tag is the Vorbis comment (ARTIST, ALBUM, TITLE,
// DATE, COMMENT, TRACKNUMBER, GENRE), in an Ogg stream's header pages or among a FLAC
// file's metadata blocks.
class XiphTagFormat : public TagFormat
{
public:
	XiphTagFormat(content kind);
	virtual ~XiphTagFormat() override;

	virtual bool Open(TagStream* stream) override;
	virtual void Close() override;

	virtual std::string OwnText(int field) const override;
	virtual void SetOwnText(int field, const std::string& text) override;
	virtual bool Save() override;

	virtual status_t TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length) override;
	virtual status_t PrepareTagBytes(TagStream* stream, const std::string& bytes,
	                                 off_t end) override;

private:
	bool _IsOgg() const;
	bool _SaveOggInRoom();
	bool _SaveFlacInRoom();
	TagLib::Ogg::XiphComment* _Comment() const;
	status_t _FlacBlocksLength(BFile* file, off_t size, off_t* length);

	std::unique_ptr<TagLib::File> fFile;
	TagStream* fStream;
};

#endif // XIPH_TAG_FORMAT_H
