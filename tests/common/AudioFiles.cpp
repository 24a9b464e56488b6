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
read_file(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
