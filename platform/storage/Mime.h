/*
 * Defines the icon size and verb constants ahead of including MimeType.h.
 */
#ifndef _MIME_H
#define _MIME_H

#include <SupportDefs.h>

enum icon_size
{
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16,
};

enum app_verb
{
	B_OPEN = 0,
};

#include <MimeType.h>

#endif // _MIME_H
