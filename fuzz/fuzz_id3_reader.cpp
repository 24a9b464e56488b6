// The ID3v1 reader on any file contents and size: the input becomes the file, cut to a
// length chosen by its first bytes, and the store is built, read, changed and written.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "core/ID3Tags.h"

namespace {

std::string sScratchPath;

void
remove_scratch()
{
	unlink(sScratchPath.c_str());
}

const std::string&
scratch_path()
{
	if (sScratchPath.empty()) {
		char name[] = "/tmp/fuzz_id3_reader_XXXXXX";
		int descriptor = mkstemp(name);
		if (descriptor >= 0)
			close(descriptor);
		sScratchPath = name;
		atexit(remove_scratch);
	}
	return sScratchPath;
}

void
touch_all(ID3Tags& tags)
{
	const char* values[] = {tags.Artist(),  tags.Album(), tags.Title(), tags.Year(),
	                        tags.Comment(), tags.Track(), tags.Genre()};
	for (const char* value : values) {
		if (value != nullptr && strlen(value) > 30)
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

	FILE* file = fopen(scratch_path().c_str(), "wb");
	if (file == nullptr)
		return 0;
	fwrite(data, 1, length, file);
	fclose(file);

	ID3Tags tags(scratch_path().c_str());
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
