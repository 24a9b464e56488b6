#ifndef FORMAT_TAG_FILE_H
#define FORMAT_TAG_FILE_H

#include <memory>
#include <string>

#include <SupportDefs.h>

#include "core/AudioFields.h"

class BFile;
struct entry_ref;
struct stat;
class TagFormat;
class TagStream;

// One file's tags for FormatTags: the file's TagStream, the family of tag formats its
// content shows, and the seven values as a read shows them and a write takes them. The
// family's tags are read again when a write beside them (an MP3's ID3v1 tag) changed the
// file behind TagLib.
class FormatTagFile
{
public:
	FormatTagFile(const char* path);
	FormatTagFile(BFile* file);
	FormatTagFile(BFile* file, const entry_ref& ref);
	~FormatTagFile();

	status_t InitCheck() const;
	bool KeepsID3v1() const;
	bool KeepsTagInMovie() const;
	const char* Value(int field) const;
	void SetValue(int field, const char* value);
	status_t Read(int field);
	status_t Write(int field);
	status_t Commit();
	bool ShowWritten(struct stat* written);
	bool HasOwnTag();
	const char* OwnText(int field);
	status_t RestoreOwnText(int field, const char* text);
	status_t RemoveOwnTag();
	status_t GetTagBytes(std::string* bytes, size_t maxSize);
	status_t RestoreTagBytes(const std::string& bytes);

private:
	// On a stream of a file opened by the caller.
	explicit FormatTagFile(std::unique_ptr<TagStream> stream);
	FormatTagFile(const FormatTagFile&) = delete;
	FormatTagFile& operator=(const FormatTagFile&) = delete;

	status_t _TagBytesRange(off_t* start, off_t* length);
	void _Open(const char* path);
	void _Open(std::unique_ptr<TagStream> stream);
	void _Reopen();
	status_t _Fresh();
	status_t _FreshToRead();
	bool _Holds(int field, const std::string& value);
	// The own tag's text of a field, as the family gives it, taken once until the tag in
	// memory changes.
	const std::string& _Own(int field);
	void _ForgetOwn();
	void _Show(int field, const std::string& value);
	status_t _WriteID3v1();

	// In this order, so that the family's TagLib file goes before the stream it reads.
	std::unique_ptr<TagStream> fStream;
	std::unique_ptr<TagFormat> fFormat;
	std::string fValues[AudioFields::kCount];
	bool fHasValue[AudioFields::kCount];
	// What the ID3v1 half of each pending write is given, as the user gave it.
	std::string fID3v1Pending[AudioFields::kCount];
	bool fID3v1IsPending[AudioFields::kCount];
	std::string fOwnTexts[AudioFields::kCount];
	bool fOwnKnown[AudioFields::kCount];
	bool fPending;
	// A pending write changes the own tag, not only the ID3v1 one.
	bool fOwnChanged;
	// The ID3v1 half changed the file behind TagLib's back: read it again before more.
	bool fStale;
	// The last commit wrote the file, and the tag in memory reads as the file holds it:
	// though stale for writes, it serves reads.
	bool fAsWritten;
};

#endif // FORMAT_TAG_FILE_H
