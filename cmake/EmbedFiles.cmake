# embed_png_icons(HEADER FILES...): writes HEADER with the bytes of each file as an array
# and kAppIconImages listing them, so a program carries its icon without reading a file at
# run time. The header is rewritten when a file changes.
function(embed_png_icons header)
	set(arrays "")
	set(entries "")
	set(index 0)
	foreach(file ${ARGN})
		file(READ ${file} bytes HEX)
		string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
		string(APPEND arrays "static const unsigned char kImage${index}[] = {${bytes}};\n")
		string(APPEND entries "\t{kImage${index}, sizeof(kImage${index})},\n")
		math(EXPR index "${index} + 1")
	endforeach()
	set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
	file(CONFIGURE OUTPUT ${header} CONTENT "// Made by the build from the icon's PNG files.
#include <stddef.h>

struct AppIconImage {
	const unsigned char* data;
	size_t length;
};

@arrays@
static const AppIconImage kAppIconImages[] = {
@entries@};
" @ONLY)
endfunction()
