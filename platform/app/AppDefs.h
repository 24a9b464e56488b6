/*
 * Names the what codes of the platform's own messages, four-character constants that senders and
 * dispatch switches share.
 */
#ifndef _APP_DEFS_H
#define _APP_DEFS_H

#include <SupportDefs.h>

enum
{
	B_ABOUT_REQUESTED = '_ABR',
	B_ARGV_RECEIVED = '_ARG',
	B_QUIT_REQUESTED = '_QRQ',
	B_READY_TO_RUN = '_RTR',
	B_REFS_RECEIVED = '_RRC',
	B_SIMPLE_DATA = 'DATA',
	B_CANCEL = '_CNC',
	B_KEY_DOWN = '_KYD',
	B_MOUSE_DOWN = '_MDN',
	B_WINDOW_MOVED = '_WMV',
	B_WINDOW_RESIZED = '_WRS',
	B_VALUE_CHANGED = '_VCH',
	B_NO_REPLY = '_NRP',
};

#endif // _APP_DEFS_H
