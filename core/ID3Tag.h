#ifndef ID3_TAG_H
#define ID3_TAG_H

#include <SupportDefs.h>

class BPositionIO;

// One field of an ID3v1 tag: its width and its place, counted back from the end of the
// file. It reads and writes only its own bytes, each in one call at its own position; the
// file and the file's size belong to the owning ID3Tags.
class ID3Tag
{
public:
	// fileSize points at the owner's size of the file, which the owner keeps up to date.
	ID3Tag(BPositionIO* file, const off_t* fileSize, int length, int offset);
	virtual ~ID3Tag();

	// Null when the field is empty; otherwise UTF-8 for the text fields.
	virtual const char* Value();
	// Fields wider than one byte take text that is not valid UTF-8 as Latin-1, trim it
	// of surrounding white space, then cut it after the last whole character that fits.
	virtual void SetValue(const char* text);
	virtual status_t Read();
	virtual status_t Write();

	// Puts the bytes that Write() would write into their place in a whole tag of tagSize
	// bytes, for a tag that is written in one piece.
	void CopyTo(char* tag, int tagSize) const;
	// Takes the field's value from its place in a whole tag of tagSize bytes already read,
	// as Read() would from the file.
	void TakeFrom(const char* tag, int tagSize);

private:
	ID3Tag(const ID3Tag&) = delete;
	ID3Tag& operator=(const ID3Tag&) = delete;

	// The field's position in the file, or -1 (with the seek error line) when the file
	// is too short to hold it.
	off_t _Position() const;
	size_t _Capacity() const;
	// The field's bytes as they go into the file: fLength bytes, padded with 0.
	void _Stored(char* bytes) const;

	BPositionIO* fFile;
	const off_t* fFileSize;
	int fLength;
	int fOffset;
	char* fValue;
};

#endif // ID3_TAG_H
