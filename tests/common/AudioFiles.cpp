/*
 * Makes sample MPEG bytes, reads whole files, and cuts the tags off a file's bytes.
 */
#include "AudioFiles.h"

#include <fstream>
#include <iterator>

std::string
mpeg_audio(size_t size)
{
	std::string audio = "\xff\xfb\x90\x64";
	for (size_t index = audio.size(); index < size; index++)
		audio += (char)(0x55 + index % 7);
	return audio;
}

std::string
mpeg_frames(const std::string& bytes)
{
	size_t start = 0;
	// The tag size holds seven bits per byte: 0, 0, 2, 1 gives 257, so the audio starts at 267.
	if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() >= 10)
		start = 10 + (((size_t)bytes[6] & 0x7f) << 21 | ((size_t)bytes[7] & 0x7f) << 14 |
		              ((size_t)bytes[8] & 0x7f) << 7 | ((size_t)bytes[9] & 0x7f));
	size_t end = bytes.size();
	if (end >= start + 128 && bytes.compare(end - 128, 3, "TAG") == 0)
		end -= 128;
	// A tag size reaching past the end gives an empty string.
	return start <= end ? bytes.substr(start, end - start) : std::string();
}

std::string
read_file(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
