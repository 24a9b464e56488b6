#ifndef MP4_TAG_FORMAT_H
#define MP4_TAG_FORMAT_H

#include <memory>
#include <string>

#include "core/TagFormat.h"

namespace TagLib {
namespace MP4 {
class File;
}
} // namespace TagLib

// MP4 and M4A files: their own tag is the item atoms in the movie (\251ART, \251alb,
// \251nam, \251day, \251cmt, trkn, \251gen), and its bytes are the movie with the atoms
// beside it that a save rewrites.
class Mp4TagFormat : public TagFormat
{
public:
	Mp4TagFormat();
	virtual ~Mp4TagFormat() override;

	virtual bool Open(TagStream* stream) override;
	virtual void Close() override;

	virtual std::string OwnText(int field) const override;
	virtual void SetOwnText(int field, const std::string& text) override;
	virtual bool Save() override;

	virtual status_t TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length) override;
	virtual bool AcceptsTagBytes(const std::string& bytes, off_t start) const override;
	virtual bool KeepsTagInMovie() const override;

private:
	std::unique_ptr<TagLib::MP4::File> fFile;
};

#endif // MP4_TAG_FORMAT_H
