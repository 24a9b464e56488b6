#ifndef _B_STRING_H
#define _B_STRING_H

#include <SupportDefs.h>

// The platform's string: owns a NUL-terminated copy of its text.
class BString
{
public:
	BString();
	BString(const char* string);
	BString(const char* string, int32 maxLength);
	BString(const BString& string);
	~BString();

	const char* String() const;
	int32 Length() const;
	char operator[](int32 index) const;

	BString& operator=(const BString& string);
	BString& operator=(const char* string);
	BString& SetTo(const char* string);
	BString& SetTo(const char* string, int32 maxLength);

	BString& operator+=(const BString& string);
	BString& operator+=(const char* string);
	BString& operator+=(char c);
	BString& Append(const char* string, int32 length);
	BString& Truncate(int32 newLength);

	// One pass from left to right; the inserted text is not searched again.
	BString& ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset = 0);

	int32 FindFirst(char c) const;
	int32 FindFirst(const char* string) const;

	bool operator==(const BString& string) const;
	bool operator==(const char* string) const;
	bool operator!=(const BString& string) const;
	bool operator!=(const char* string) const;
	bool operator<(const BString& string) const;

private:
	void _Assign(const char* string, int32 length);

	char* fPrivateData;
};

#endif // _B_STRING_H
