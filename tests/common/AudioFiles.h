#ifndef AUDIO_FILES_H
#define AUDIO_FILES_H

#include <string>

// The smallest file that the tag store takes for MPEG audio: an MPEG-1 layer III frame
// header (128 kbit/s, 44.1 kHz) followed by recognisable bytes, size bytes in all.
std::string mpeg_audio(size_t size = 417);

// The MPEG audio frames of an MP3's bytes: what lies between its ID3v2 and ID3v1 tags.
std::string mpeg_frames(const std::string& bytes);

// Every byte of the file; empty when it cannot be read.
std::string read_file(const std::string& path);

#endif // AUDIO_FILES_H
