#ifndef _BEEP_H
#define _BEEP_H

#include <SupportDefs.h>

// The system beep: through the display when there is one, else the terminal bell. It never
// blocks.
status_t beep();

#endif // _BEEP_H
