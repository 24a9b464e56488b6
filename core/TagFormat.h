#ifndef TAG_FORMAT_H
#define TAG_FORMAT_H

#include <string>

#include <SupportDefs.h>

class BFile;
class TagStream;

namespace TagLib {
class String;
class StringList;
} // namespace TagLib

// One family of tag formats in one file, read and written through TagLib over the file's
// TagStream: the seven fields as the family's own tag holds them, the bytes that tag takes
// in the file, and any tag its writes also go to. A new family is a new subclass, which
// ForContent() chooses by the file's first bytes.
class TagFormat
{
public:
	// What a file's first bytes show, whatever its name or type claims.
	enum content
	{
		kMpegContent,
		kVorbisContent,
		kOpusContent,
		kFlacContent,
		kMp4Content
	};

	TagFormat(content kind);
	virtual ~TagFormat();

	// The family of the file's content, NULL for content of none; current itself where it
	// is of that content already, so that what it keeps from one reading to the next stays.
	static TagFormat* ForContent(BFile& file, TagFormat* current);
	// Whether the file's content carries a tag of its own format beside ID3v1: an ID3v2
	// tag at an MPEG stream's start, or a format whose tag is always there.
	static bool CarriesOwnTag(BFile& file);

	content Content() const { return fContent; }

	// Reads the tags through the stream, which must stay open until Close(); false where
	// TagLib cannot read them.
	virtual bool Open(TagStream* stream) = 0;
	// Before the stream goes: TagLib's file reads through the stream it was made on.
	virtual void Close() = 0;

	// A field's text in the family's own tag, trimmed; empty where it has none.
	virtual std::string OwnText(int field) const = 0;
	// Puts a text into the tag in memory; an empty one removes the field.
	virtual void SetOwnText(int field, const std::string& text) = 0;
	// What reading the field shows where the own tag has no text for it: where the family
	// keeps another tag beside its own, that tag's text; else nothing.
	virtual std::string FallbackText(int field) const;
	// Puts the tag in memory into the stream, and only the family's own tag.
	virtual bool Save() = 0;

	// Whether every part of the family's own tag was read: one that was not is never
	// written over, as its save would lose what could not be read.
	virtual bool ReadWhole() const;

	// Whether the file has the family's own tag; a family that always gives a file one
	// says true.
	virtual bool HasOwnTag() const;
	// Takes every field out of an own tag that can go whole, so that the save removes it;
	// false where there is nothing to save (the others keep theirs).
	virtual bool EmptyOwnTag();

	// The bytes that hold the family's own tag, where its writer changes nothing else;
	// B_NOT_SUPPORTED where the file's layout has none such.
	virtual status_t TagBytesRange(BFile* file, off_t size, off_t* start, off_t* length) = 0;
	// Whether the bytes may take the place of those at start.
	virtual bool AcceptsTagBytes(const std::string& bytes, off_t start) const;
	// Readies what follows the tag's bytes, up to end, for the bytes given to take their
	// place (an Ogg stream's later pages are numbered on from them); B_NOT_SUPPORTED where
	// the bytes cannot go back, and nothing is changed.
	virtual status_t PrepareTagBytes(TagStream* stream, const std::string& bytes, off_t end);
	// Whether the tag's bytes are an MP4 movie, with what lies beside it.
	virtual bool KeepsTagInMovie() const;
	// Whether, once its save is in the file, the tag in memory reads as a new reading of the
	// file would: not where the reading was shown other bytes than the save replaced.
	virtual bool ShowsSaved() const;

	// Whether writes also go to an ID3v1 tag, field by field as the ID3v1 store writes
	// them, once the family's own tag is in the file.
	virtual bool KeepsID3v1() const;
	// Writes each field written since the last commit into the ID3v1 tag, as the caller
	// gave it, and reads that tag again.
	virtual status_t WriteID3v1(BFile* file, const std::string given[], const bool written[]);

	// The text trimmed; empty for NULL.
	static std::string Trimmed(const char* text);
	// The number that text starts with, after blanks, as strtol reads it; 0 for none.
	static long LeadingNumber(const std::string& text);

	// What a field of several values shows, and is taken apart at when written back to a
	// format that holds lists.
	static const char* const kListSeparator;

protected:
	static std::string UTF8(const TagLib::String& text);
	static TagLib::String TagText(const std::string& text);
	static std::string Joined(const TagLib::StringList& values);
	static TagLib::StringList Split(const std::string& text);
	// The part of a track text after its number, such as "/12" of "3/12", kept when only
	// the number is written.
	static std::string TrackTotal(const std::string& text);

private:
	TagFormat(const TagFormat&) = delete;
	TagFormat& operator=(const TagFormat&) = delete;

	static bool _Sniff(BFile& file, content* kind);

	content fContent;
};

#endif // TAG_FORMAT_H
