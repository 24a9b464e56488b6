#ifndef MPEG_AUDIO_H
#define MPEG_AUDIO_H

#include <string>

// The smallest file that the tag store takes for MPEG audio: an MPEG-1 layer III frame
// header (128 kbit/s, 44.1 kHz) followed by recognisable bytes, size bytes in all.
std::string mpeg_audio(size_t size = 417);

#endif // MPEG_AUDIO_H
