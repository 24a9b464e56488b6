/*
 * Builds a fake MPEG frame whose filler bytes repeat every seven positions.
 */
#include "MpegAudio.h"

std::string
mpeg_audio(size_t size)
{
	std::string audio = "\xff\xfb\x90\x64";
	for (size_t index = audio.size(); index < size; index++)
		audio += (char)(0x55 + index % 7);
	return audio;
}
