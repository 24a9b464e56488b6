#ifndef FORMAT_TAGS_H
#define FORMAT_TAGS_H

#include <string>

#include "core/AudioInfo.h"

class BFile;
struct entry_ref;
class FormatTagFile;
struct stat;

// The seven fields in the tags of the file's own format, told by its content and never by
// its name: for MPEG audio the ID3v2 tag and the ID3v1 tag (kept by ID3Tags, exactly as
// that store alone keeps it), for Ogg Vorbis, Opus and FLAC the Vorbis comment, for MP4 its
// item atoms. Reading takes the ID3v2 value first and the ID3v1 value where ID3v2 has none;
// a track "3/12" reads as 03, a year "1997-05-01" as 1997.
//
// A write changes the tags in memory only; Commit() puts every written field into the file
// in one step, so that a file is never left half-written: a tag that still fits where the
// old one was is written in place, any other goes into a copy beside the file that
// replaces it whole, with the original's attributes, owner and mode. The destructor
// commits what is still pending.
class FormatTags : public AudioInfo
{
public:
	FormatTags(const char* path);
	// Works on the caller's open file, which must stay open for the store's life. Without
	// the file's path no copy can replace it: a tag that no longer fits in place is not
	// written, and Commit() fails with B_NOT_ALLOWED.
	FormatTags(BFile* file);
	// Works on the caller's open file as above, and through its entry, looked up only then,
	// puts a copy in its place where a tag no longer fits in place.
	FormatTags(BFile* file, const entry_ref& ref);
	virtual ~FormatTags() override;

	// B_OK for a file of a format this store knows; any other answers with no values and
	// fails every write.
	status_t InitCheck() const;
	// Whether its writes also go to an ID3v1 tag: the file is MPEG audio.
	bool KeepsID3v1() const;
	// Whether its tag is in an MP4 movie, which GetTagBytes() gives with what lies beside it.
	bool KeepsTagInMovie() const;

	virtual const char* Artist() override;
	virtual const char* Album() override;
	virtual const char* Title() override;
	virtual const char* Year() override;
	virtual const char* Comment() override;
	virtual const char* Track() override;
	virtual const char* Genre() override;

	// Texts are trimmed; an empty one removes the field at its write.
	virtual void SetArtist(const char* value) override;
	virtual void SetAlbum(const char* value) override;
	virtual void SetTitle(const char* value) override;
	virtual void SetYear(const char* value) override;
	virtual void SetComment(const char* value) override;
	virtual void SetTrack(const char* value) override;
	virtual void SetGenre(const char* value) override;

	virtual status_t ReadArtist() override;
	virtual status_t ReadAlbum() override;
	virtual status_t ReadTitle() override;
	virtual status_t ReadYear() override;
	virtual status_t ReadComment() override;
	virtual status_t ReadTrack() override;
	virtual status_t ReadGenre() override;

	virtual status_t WriteArtist() override;
	virtual status_t WriteAlbum() override;
	virtual status_t WriteTitle() override;
	virtual status_t WriteYear() override;
	virtual status_t WriteComment() override;
	virtual status_t WriteTrack() override;
	virtual status_t WriteGenre() override;

	// Puts the written fields into the file; B_OK when nothing was pending.
	status_t Commit();
	// After a Commit() that wrote the file, shows each field as a new reading of the file
	// would, from the tag in memory, and gives the file's status as written; false where
	// only a new reading can tell (nothing written since, or a failed write).
	bool ShowWritten(struct stat* written);

	// The file's own tag as it is, so that a batch can be taken back exactly: whether the
	// tag exists (an MP3's ID3v2 tag; the others always have one), and a field's text
	// untouched, NULL where the tag has no such field. The ID3v1 tag plays no part.
	bool HasOwnTag();
	const char* OwnText(int32 field);
	// Puts a text back as OwnText() gave it, or removes the field (NULL).
	status_t RestoreOwnText(int32 field, const char* text);
	// Removes an MP3's ID3v2 tag whole; the others keep theirs.
	status_t RemoveOwnTag();
	// The bytes that hold the file's own tag, where the tag's writer changes nothing else,
	// so that they can be put back exactly: an MP3's ID3v2 tag at the start, empty when there
	// is none; a FLAC file's metadata blocks; an Ogg stream's header pages; an MP4 file's
	// atoms before its one media data atom where the movie comes first, else those after
	// it. B_NOT_SUPPORTED for other formats and layouts, B_BUFFER_OVERFLOW when longer
	// than maxSize.
	status_t GetTagBytes(std::string* bytes, size_t maxSize);
	// Puts such bytes in place of the ones the file holds now; an Ogg stream's later pages
	// are numbered on from them. Where the file has several logical streams and they would
	// need numbering anew, or the bytes are not whole pages of its stream, nothing is done.
	status_t RestoreTagBytes(const std::string& bytes);

private:
	FormatTags(const FormatTags&) = delete;
	FormatTags& operator=(const FormatTags&) = delete;

	const char* _Value(int field) const;
	void _SetValue(int field, const char* value);
	status_t _Read(int field);
	status_t _Write(int field);

	FormatTagFile* fFile;
};

#endif // FORMAT_TAGS_H
