#include <GraphicsDefs.h>

const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};

rgb_color
system_palette_color(uint8 index)
{
	if (index == B_TRANSPARENT_MAGIC_CMAP8)
		return make_color(255, 255, 255, 0);
	// 0 to 31: a grey ramp from black to white.
	if (index < 32) {
		uint8 level = (uint8)(index * 255 / 31);
		return make_color(level, level, level);
	}
	// 32 to 247: a 6 x 6 x 6 colour cube.
	if (index < 32 + 216) {
		int cube = index - 32;
		return make_color((uint8)(cube / 36 * 51), (uint8)(cube / 6 % 6 * 51),
		                  (uint8)(cube % 6 * 51));
	}
	// 248 to 254: the greys the cube lacks.
	uint8 level = (uint8)(24 + (index - 248) * 32);
	return make_color(level, level, level);
}
