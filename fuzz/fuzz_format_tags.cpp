// The format tag store on any file contents: the input becomes a file, which the store reads
// (every field, the own tag's texts and bytes), writes a value into and commits, in place or
// through a copy, and then has its tag's bytes put back, as Undo does.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "core/AudioFields.h"
#include "core/FormatTags.h"
#include "core/Latin1.h"

namespace {

// What Undo keeps of a tag at most.
const size_t kMaxTagBytes = 1 << 20;

// Removed at the exit.
std::string sFolder;

std::string
input_path()
{
	static std::string path = [] {
		std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-fuzz-XXXXXX");
		if (mkdtemp(pattern.data()) == nullptr)
			abort();
		sFolder = pattern;
		atexit([] { std::filesystem::remove_all(sFolder); });
		return sFolder + "/input";
	}();
	return path;
}

void
write_file(const std::string& path, const uint8_t* data, size_t size)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr || fwrite(data, 1, size, file) != size || fclose(file) != 0)
		abort();
}

// Every value a read gives is whole UTF-8, trimmed.
void
read_all(FormatTags& tags)
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* value = AudioFields::Get(&tags, field);
		if (value != nullptr && (!Latin1::IsUtf8(value) || value[0] == ' '))
			abort();
		const char* own = tags.OwnText(field);
		if (own != nullptr && !Latin1::IsUtf8(own))
			abort();
	}
	tags.HasOwnTag();
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string path = input_path();
	write_file(path, data, size);

	std::string tagBytes;
	bool kept = false;
	{
		FormatTags tags(path.c_str());
		if (tags.InitCheck() != B_OK)
			return 0;
		read_all(tags);
		kept = tags.GetTagBytes(&tagBytes, kMaxTagBytes) == B_OK;
		// A short value mostly fits the room of the old one; a long one needs a copy.
		std::string value = size > 0 && (data[0] & 1) != 0 ? std::string(5000, 'v') : "Fuzzed";
		tags.SetArtist(value.c_str());
		tags.SetTrack("7");
		tags.WriteArtist();
		tags.WriteTrack();
		tags.Commit();
		read_all(tags);
	}

	FormatTags again(path.c_str());
	if (again.InitCheck() != B_OK)
		return 0;
	read_all(again);
	if (kept)
		again.RestoreTagBytes(tagBytes);
	return 0;
}
