/*
 * Allocates a zeroed or transparent block of pixel rows for the colour spaces that
 * bytes_per_pixel() knows, and fills it from raw data. When construction fails, fBits stays null
 * and fStatus holds the reason, which InitCheck() returns and SetBits() tests before it writes.
 */
#include <Bitmap.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

int32
bytes_per_pixel(color_space space)
{
	switch (space) {
		case B_CMAP8:
		case B_GRAY8:
			return 1;
		case B_RGB32:
		case B_RGBA32:
			return 4;
		default:
			return 0;
	}
}

// Rows of the largest pictures the system makes stay far below this.
const int32 kMaxSide = 1 << 14;

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool needsContiguous)
    : fBounds(bounds), fSpace(space), fBytesPerRow(0), fBits(nullptr), fBitsLength(0),
      fStatus(B_BAD_VALUE)
{
	int32 pixelSize = bytes_per_pixel(space);
	// Computed as double, so that huge bounds meet the limit before any cast to int32.
	double width = floor(bounds.Width()) + 1;
	double height = floor(bounds.Height()) + 1;
	if (pixelSize == 0 || !bounds.IsValid() || width > kMaxSide || height > kMaxSide)
		return;
	// Rounds up to a multiple of 4: a row of 5 one-byte pixels takes 8 bytes. With both sides at
	// most 16384 and 4 bytes a pixel, the length below is at most 2^30, which fits an int32.
	fBytesPerRow = ((int32)width * pixelSize + 3) & ~3;
	fBitsLength = fBytesPerRow * (int32)height;
	fBits = (uint8*)calloc((size_t)fBitsLength, 1);
	if (fBits == nullptr) {
		fBitsLength = 0;
		fStatus = B_NO_MEMORY;
		return;
	}
	// A fresh 8-bit picture is transparent, as on the original platform.
	if (space == B_CMAP8)
		memset(fBits, B_TRANSPARENT_MAGIC_CMAP8, (size_t)fBitsLength);
	fStatus = B_OK;
}

// Copies the pixels too, so each bitmap frees its own block; a source without bits passes on its
// status.
BBitmap::BBitmap(const BBitmap& source)
    : fBounds(source.fBounds), fSpace(source.fSpace), fBytesPerRow(source.fBytesPerRow),
      fBits(nullptr), fBitsLength(0), fStatus(source.fStatus)
{
	if (source.fBits == nullptr)
		return;
	fBits = (uint8*)malloc((size_t)source.fBitsLength);
	if (fBits == nullptr) {
		fStatus = B_NO_MEMORY;
		return;
	}
	memcpy(fBits, source.fBits, (size_t)source.fBitsLength);
	fBitsLength = source.fBitsLength;
}

BBitmap::~BBitmap()
{
	free(fBits);
}

status_t
BBitmap::InitCheck() const
{
	return fStatus;
}

bool
BBitmap::IsValid() const
{
	return fStatus == B_OK;
}

BRect
BBitmap::Bounds() const
{
	return fBounds;
}

color_space
BBitmap::ColorSpace() const
{
	return fSpace;
}

int32
BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}

void*
BBitmap::Bits() const
{
	return fBits;
}

int32
BBitmap::BitsLength() const
{
	return fBitsLength;
}

void
BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space)
{
	if (fStatus != B_OK || data == nullptr || length <= 0 || offset < 0 || offset >= fBitsLength) {
		return;
	}
	if (space == fSpace) {
		// Data past the end is cut off. The offset is already below fBitsLength, so the remainder
		// is positive.
		int32 count = length < fBitsLength - offset ? length : fBitsLength - offset;
		memcpy(fBits + offset, data, (size_t)count);
		return;
	}
	if (space == B_CMAP8 && (fSpace == B_RGB32 || fSpace == B_RGBA32))
		_SetCmap8AsRgb32((const uint8*)data, length, offset);
}

void
BBitmap::_SetCmap8AsRgb32(const uint8* data, int32 length, int32 offset)
{
	// Offset and length count source pixels, which fill the rows without padding.
	int32 width = fBytesPerRow / 4;
	int32 pixels = fBitsLength / 4;
	for (int32 i = 0; i < length && offset + i < pixels; i++) {
		rgb_color color = system_palette_color(data[i]);
		int32 pixel = offset + i;
		// With rows of 10 pixels, pixel 12 lies in row 1, column 2, at byte 40 + 8 = 48. The bytes
		// of a pixel go blue first.
		uint8* target = fBits + (pixel / width) * fBytesPerRow + (pixel % width) * 4;
		target[0] = color.blue;
		target[1] = color.green;
		target[2] = color.red;
		target[3] = color.alpha;
	}
}
