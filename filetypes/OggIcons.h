#ifndef OGG_ICONS_H
#define OGG_ICONS_H

#include <SupportDefs.h>

// The pictures of the Ogg Vorbis file type: a pair of beamed notes with black outlines on
// transparent, one byte per pixel in the 8-bit system palette (255 is transparent), rows
// from top to bottom without padding.
const int32 kOggLargeIconSize = 32;
const int32 kOggMiniIconSize = 16;

extern const uint8 kOggLargeIcon[kOggLargeIconSize * kOggLargeIconSize];
extern const uint8 kOggMiniIcon[kOggMiniIconSize * kOggMiniIconSize];

#endif // OGG_ICONS_H
