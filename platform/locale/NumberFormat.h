#ifndef _NUMBER_FORMAT_H
#define _NUMBER_FORMAT_H

#include <SupportDefs.h>

class BString;

// Numbers as the user's locale writes them (LC_ALL, LC_NUMERIC, LANG): "12,345" or
// "12.345"; "12345" in the C locale.
class BNumberFormat
{
public:
	BNumberFormat();

	status_t Format(BString& string, int32 value) const;
};

#endif // _NUMBER_FORMAT_H
