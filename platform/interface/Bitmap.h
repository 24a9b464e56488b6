#ifndef _BITMAP_H
#define _BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

// An off-screen picture: pixel rows from top to bottom, each padded to 4 bytes.
class BBitmap
{
public:
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
	        bool needsContiguous = false);
	BBitmap(const BBitmap& source);
	virtual ~BBitmap();

	BBitmap& operator=(const BBitmap&) = delete;

	status_t InitCheck() const;
	bool IsValid() const;

	BRect Bounds() const;
	color_space ColorSpace() const;
	int32 BytesPerRow() const;
	void* Bits() const;
	int32 BitsLength() const;

	// Copies length bytes of data to the bits from offset on; data of another colour
	// space is converted pixel by pixel from B_CMAP8 to B_RGB32 or B_RGBA32.
	void SetBits(const void* data, int32 length, int32 offset, color_space space);

private:
	void _SetCmap8AsRgb32(const uint8* data, int32 length, int32 offset);

	BRect fBounds;
	color_space fSpace;
	int32 fBytesPerRow;
	uint8* fBits;
	int32 fBitsLength;
	status_t fStatus;
};

#endif // _BITMAP_H
