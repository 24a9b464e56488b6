// The ID3v1 reader on any file contents and size: the input becomes the file, cut to a
// length chosen by its first bytes, and the store is built, read, changed and written.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <DataIO.h>

#include "core/ID3Tags.h"
#include "core/Latin1.h"

namespace {

// A text field of 30 bytes holds at most 30 Latin-1 characters, 60 bytes of UTF-8, and its
// values are always whole UTF-8.
void
touch_all(ID3Tags& tags)
{
	const char* values[] = {tags.Artist(),  tags.Album(), tags.Title(), tags.Year(),
	                        tags.Comment(), tags.Track(), tags.Genre()};
	for (const char* value : values) {
		if (value != nullptr && (strlen(value) > 60 || !Latin1::IsUtf8(value)))
			abort();
	}
	if (tags.Genre() == nullptr)
		abort();
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	size_t length = size;
	if (size >= 2 && (data[0] & 1) != 0)
		length = (data[1] * 2) % (size + 1);

	BMallocIO file;
	file.WriteAt(0, data, length);

	ID3Tags tags(&file);
	touch_all(tags);
	tags.HasID3Tags();
	tags.Read();
	touch_all(tags);

	// The input also serves as the values, without a terminator of its own.
	std::string text(reinterpret_cast<const char*>(data), size);
	tags.SetArtist(text.c_str());
	tags.SetTrack(text.c_str());
	tags.SetGenre(text.c_str());
	tags.SetComment(text.c_str());
	tags.Write();
	tags.Read();
	touch_all(tags);
	return 0;
}
