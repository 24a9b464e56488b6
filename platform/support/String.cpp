/*
 * Stores text in one malloc block that the object owns, with a null pointer standing for a string
 * never assigned. Reading goes through String(), which turns that null into an empty string, and
 * changes end in _Assign, which replaces the whole block. A pointer from String() is therefore
 * stale after a change. No length is stored: Length() scans the text.
 */
#include <String.h>

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The length of the text, capped at maxLength. The source needs no terminator within the cap:
// "abc" gives 3 with a cap of 10 and 2 with a cap of 2.
int32
bounded_length(const char* string, int32 maxLength)
{
	if (string == nullptr || maxLength <= 0)
		return 0;
	const void* end = memchr(string, '\0', maxLength);
	return end != nullptr ? (int32)((const char*)end - string) : maxLength;
}

} // namespace

BString::BString() : fPrivateData(nullptr)
{
}

BString::BString(const char* string) : fPrivateData(nullptr)
{
	SetTo(string);
}

BString::BString(const char* string, int32 maxLength) : fPrivateData(nullptr)
{
	SetTo(string, maxLength);
}

// The pointer must be null before _Assign runs, because _Assign frees it.
BString::BString(const BString& string) : fPrivateData(nullptr)
{
	_Assign(string.String(), string.Length());
}

BString::~BString()
{
	free(fPrivateData);
}

const char*
BString::String() const
{
	return fPrivateData != nullptr ? fPrivateData : "";
}

int32
BString::Length() const
{
	return fPrivateData != nullptr ? (int32)strlen(fPrivateData) : 0;
}

char
BString::operator[](int32 index) const
{
	// Length() is 0 for a null pointer, so the access below is not reached then. It also scans the
	// text, which makes an indexed loop quadratic.
	if (index < 0 || index >= Length())
		return '\0';
	return fPrivateData[index];
}

BString&
BString::operator=(const BString& string)
{
	if (this != &string)
		_Assign(string.String(), string.Length());
	return *this;
}

BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}

BString&
BString::SetTo(const char* string)
{
	_Assign(string, string != nullptr ? (int32)strlen(string) : 0);
	return *this;
}

BString&
BString::SetTo(const char* string, int32 maxLength)
{
	_Assign(string, bounded_length(string, maxLength));
	return *this;
}

BString&
BString::operator+=(const BString& string)
{
	return Append(string.String(), string.Length());
}

BString&
BString::operator+=(const char* string)
{
	return Append(string, string != nullptr ? (int32)strlen(string) : 0);
}

BString&
BString::operator+=(char c)
{
	// Appending '\0' changes nothing, as bounded_length counts it as an empty string.
	return Append(&c, 1);
}

BString&
BString::Append(const char* string, int32 length)
{
	length = bounded_length(string, length);
	if (length == 0)
		return *this;
	// Joined in a separate string, so the source may lie in this object's own buffer.
	std::string joined(String());
	joined.append(string, length);
	_Assign(joined.c_str(), (int32)joined.size());
	return *this;
}

BString&
BString::Truncate(int32 newLength)
{
	if (newLength < 0)
		newLength = 0;
	// A length at or past the end leaves the text alone; it is never padded.
	if (newLength < Length()) {
		std::string head(String(), newLength);
		_Assign(head.c_str(), newLength);
	}
	return *this;
}

BString&
BString::ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
	// An empty search text would match at the same position forever.
	if (replaceThis == nullptr || replaceThis[0] == '\0')
		return *this;
	if (withThis == nullptr)
		withThis = "";
	std::string text(String());
	if (fromOffset < 0)
		fromOffset = 0;
	// An offset past the end would make the append after the loop throw.
	if ((size_t)fromOffset >= text.size())
		return *this;

	size_t oldLength = strlen(replaceThis);
	// Text before the offset is copied unsearched: in "abab", replacing "a" by "x" from offset 1
	// gives "abxb".
	std::string result(text, 0, fromOffset);
	size_t position = fromOffset;
	while (true) {
		size_t found = text.find(replaceThis, position);
		if (found == std::string::npos)
			break;
		result.append(text, position, found - position);
		result.append(withThis);
		position = found + oldLength;
	}
	result.append(text, position, std::string::npos);
	_Assign(result.c_str(), (int32)result.size());
	return *this;
}

int32
BString::FindFirst(char c) const
{
	const char* found = strchr(String(), c);
	// strchr also finds the terminator, which is not part of the text.
	if (found == nullptr || c == '\0')
		return -1;
	return (int32)(found - String());
}

int32
BString::FindFirst(const char* string) const
{
	if (string == nullptr)
		return -1;
	// An empty search text is found at 0.
	const char* found = strstr(String(), string);
	return found != nullptr ? (int32)(found - String()) : -1;
}

bool
BString::operator==(const BString& string) const
{
	return strcmp(String(), string.String()) == 0;
}

bool
BString::operator==(const char* string) const
{
	// A null argument equals an empty string.
	return strcmp(String(), string != nullptr ? string : "") == 0;
}

bool
BString::operator!=(const BString& string) const
{
	return !(*this == string);
}

bool
BString::operator!=(const char* string) const
{
	return !(*this == string);
}

bool
BString::operator<(const BString& string) const
{
	return strcmp(String(), string.String()) < 0;
}

// length bytes must be readable at string; null is allowed only with length 0.
void
BString::_Assign(const char* string, int32 length)
{
	// Copy first: the source may be our own buffer.
	char* copy = (char*)malloc(length + 1);
	// When memory runs out, the object keeps its old text.
	if (copy == nullptr)
		return;
	if (length > 0)
		memcpy(copy, string, length);
	copy[length] = '\0';
	free(fPrivateData);
	fPrivateData = copy;
}
