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
} // namespace TagLib

// MPEG audio: its own tag is the ID3v2 tag at the file's start, and every write also goes
// to the ID3v1 tag at its end, which ID3Tags keeps exactly as that store alone keeps it.
// An existing ID3v2 tag keeps its version; a new one, and an ID3v2.2 one, are ID3v2.3.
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
	virtual std::string ReadText(int field) const override;
	virtual bool Save() override;

	virtual bool HasOwnTag() const override;
	virtual bool EmptyOwnTag() override;
	virtual status_t TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length) override;

	virtual bool KeepsID3v1() const override;
	virtual status_t WriteID3v1(BFile* file, const std::string given[],
	                            const bool written[]) override;

private:
	// known: TagLib's finding of the file's ID3v1 tag is still true.
	void _ReadID3v1(BFile* file, bool known);

	std::unique_ptr<TagLib::MPEG::File> fFile;
	// The version the ID3v2 tag is saved with: its own, or 3 for a new tag.
	int fID3v2Version;
	std::string fID3v1Values[AudioFields::kCount];
};

#endif // MPEG_TAG_FORMAT_H
