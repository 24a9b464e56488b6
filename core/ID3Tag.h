#ifndef ID3_TAG_H
#define ID3_TAG_H

#include <stdio.h>

#include <SupportDefs.h>

// One field of an ID3v1 tag: its width and its place, counted back from the end of the
// file. It reads and writes only its own bytes; the file belongs to the owning ID3Tags.
class ID3Tag
{
public:
	ID3Tag(FILE* file, int length, int offset);
	virtual ~ID3Tag();

	// Null when the field is empty.
	virtual const char* Value();
	// Fields wider than one byte are trimmed of surrounding white space, then cut to width.
	virtual void SetValue(const char* text);
	virtual status_t Read();
	virtual status_t Write();

private:
	ID3Tag(const ID3Tag&) = delete;
	ID3Tag& operator=(const ID3Tag&) = delete;

	status_t _Seek();

	FILE* fFile;
	int fLength;
	int fOffset;
	char* fValue;
};

#endif // ID3_TAG_H
