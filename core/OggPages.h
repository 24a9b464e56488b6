#ifndef OGG_PAGES_H
#define OGG_PAGES_H

#include <string>

#include <SupportDefs.h>

class BFile;
class TagStream;

// The pages of an Ogg stream, as far as its header pages are taken out and put back: where
// they end, and the numbering of the pages after them.
class OggPages
{
public:
	// The length of the header pages, up to the first page that ends an audio packet;
	// B_NOT_SUPPORTED where the stream has no such page.
	static status_t HeadersLength(BFile* file, off_t size, off_t* length);
	// Numbers the pages after headerEnd on from the last of the headers given, for those
	// headers to take the place of the ones before headerEnd, each page's checksum made
	// again. B_NOT_SUPPORTED for headers that are not whole pages of the stream, and for a
	// stream of several logical streams, one after another or interleaved.
	static status_t Renumber(TagStream* stream, const std::string& headers, off_t headerEnd);

private:
	static int32 _Count(const std::string& bytes);
	static uint32 _Checksum(const uint8* page, size_t length);
};

#endif // OGG_PAGES_H
