/*
 * Declares the calls that load an add-on, look up symbols through the returned id and unload it.
 */
#ifndef _IMAGE_H
#define _IMAGE_H

#include <SupportDefs.h>

typedef int32 image_id;

#define B_SYMBOL_TYPE_DATA 0x1
#define B_SYMBOL_TYPE_TEXT 0x2
#define B_SYMBOL_TYPE_ANY 0x5

image_id load_add_on(const char* path);
status_t unload_add_on(image_id image);
status_t get_image_symbol(image_id image, const char* name, int32 symbolType, void** location);

#endif // _IMAGE_H
