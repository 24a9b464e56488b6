#ifndef MPEG_TAG_FORMAT_H
#define MPEG_TAG_FORMAT_H

#include <memory>
#include <string>

#include "core/AudioFields.h"
#include "core/TagFormat.h"

namespace TagLib {
namespace MPEG {
class File;
}
namespace ID3v2 {
class CommentsFrame;
}
} // namespace TagLib

// MPEG audio: its own tag is the ID3v2 tag at the file's start, and every write also goes
// to the ID3v1 tag at its end, which ID3Tags keeps exactly as that store alone keeps it.
// An existing ID3v2 tag keeps its version; a new one, and an ID3v2.2 one, are ID3v2.3. A tag
// appended at the end (found by its footer) is read, and saved at the start, where every
// reader looks, leaving none behind. TagLib misreads an ID3v2.3
// extended header, so it reads the tag without one.
class MpegTagFormat : public TagFormat
{
public:
	MpegTagFormat();
	virtual ~MpegTagFormat() override;

	// An ID3v2 tag's whole size from its ten-byte header, with its footer.
	static off_t ID3v2Size(const uint8* header);

	virtual bool Open(TagStream* stream) override;
	virtual void Close() override;

	virtual std::string OwnText(int field) const override;
	virtual void SetOwnText(int field, const std::string& text) override;
	virtual std::string FallbackText(int field) const override;
	virtual bool Save() override;

	virtual bool ReadWhole() const override;
	virtual bool HasOwnTag() const override;
	virtual bool EmptyOwnTag() override;
	virtual status_t TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length) override;

	virtual bool ShowsSaved() const override;
	virtual bool KeepsID3v1() const override;
	virtual status_t WriteID3v1(BFile* file, const std::string given[],
	                            const bool written[]) override;

private:
	// The frame of COMM that the comment field stands for; NULL where there is none.
	TagLib::ID3v2::CommentsFrame* _Comment() const;
	void _SetComment(const std::string& value);
	std::string _Genre() const;
	bool _SaveInRoom();
	// Gives TagLib a tag at the start that it reads whole, where the file's is at its end
	// or has an ID3v2.3 extended header.
	void _Present(TagStream* stream);
	void _FindTagAtEnd(TagStream* stream);
	void _DropExtendedHeader(TagStream* stream, const std::string& header);
	bool _ReadsEveryFrame(TagStream* stream) const;

	// known: TagLib's finding of the file's ID3v1 tag is still true.
	void _ReadID3v1(BFile* file, bool known);

	std::unique_ptr<TagLib::MPEG::File> fFile;
	TagStream* fStream;
	bool fWhole;
	// The tag appended at the file's end, with its footer; -1 where the file has none.
	off_t fEndTagStart;
	off_t fEndTagLength;
	// The version the ID3v2 tag is saved with: its own, or 3 for a new tag.
	int fID3v2Version;
	std::string fID3v1Values[AudioFields::kCount];
};

#endif // MPEG_TAG_FORMAT_H
