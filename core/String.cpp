/*
 * Implements a byte string that owns one malloc'd, NUL-terminated buffer, fText. Comparisons and
 * searches pass fText to the free helpers or to the private index methods, and overloads that take
 * a String pointer reduce it to a plain text, or null, to share that path. Changes that may alter
 * the length build a new buffer and hand it to _Adopt, which frees the old one; those that keep
 * the length write in place. The constructors set a text at once, so the other methods use fText
 * without a null test. Lengths are measured by strlen, and positions count bytes.
 */
#include "core/String.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Debug.h>

namespace {

const char kWhiteSpace[] = " \t\n\v\f\r";

// strchr also finds the terminating NUL of the set, so NUL has to be ruled out first.
bool
is_white_space(char ch)
{
	return ch != '\0' && strchr(kWhiteSpace, ch) != nullptr;
}

// Folds ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// unchanged. The unsigned result makes bytes from 128 up sort after ASCII.
unsigned char
lower_byte(char ch)
{
	return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : (unsigned char)ch;
}

unsigned char
upper_byte(char ch)
{
	return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : (unsigned char)ch;
}

// A null right-hand text sorts before every text; bytes compare as unsigned values.
int
compare_texts(const char* left, const char* right)
{
	if (right == nullptr)
		return 1;
	if (left == nullptr)
		return -1;
	return strcmp(left, right);
}

// Returns the difference of the first unequal bytes after folding to lower case, so "ab" against
// "ABC" gives 0 - 99 = -99. Folding down rather than up also matters for order: '_' (95) sorts
// before 'a' (97), but would come after 'A' (65).
int
compare_texts_ignoring_case(const char* left, const char* right)
{
	if (right == nullptr)
		return 1;
	for (;; left++, right++) {
		int difference = lower_byte(*left) - lower_byte(*right);
		// If one text ends first, its NUL differs from the other's byte, so the loop stops there
		// and reads past neither end.
		if (difference != 0 || *left == '\0')
			return difference;
	}
}

// A null prefix never matches, while an empty one matches every text, since strncmp over 0 bytes
// gives 0. The latter differs from ends_with.
bool
starts_with(const char* text, const char* prefix)
{
	return prefix != nullptr && strncmp(text, prefix, strlen(prefix)) == 0;
}

// The start position must be in bounds, so the empty suffix never ends a text.
bool
ends_with(const char* text, const char* suffix)
{
	if (suffix == nullptr)
		return false;
	size_t length = strlen(text);
	size_t suffixLength = strlen(suffix);
	// The length test must come before the subtraction below, which would otherwise point ahead of
	// the text. For "song.mp3" and ".mp3" the comparison starts at 8 - 4 = 4.
	if (suffixLength == 0 || suffixLength > length)
		return false;
	return strcmp(text + length - suffixLength, suffix) == 0;
}

// Gives a byte offset, or -1 when nothing is found. The empty needle is refused here because
// strstr would report it at offset 0.
int
find_first(const char* text, const char* needle)
{
	if (needle == nullptr || needle[0] == '\0')
		return -1;
	const char* found = strstr(text, needle);
	return found != nullptr ? found - text : -1;
}

// Needs no length check: when the text ends early, its NUL differs from the needle's next byte and
// the answer is false.
bool
continues_ignoring_case(const char* text, const char* needle)
{
	for (; *needle != '\0'; text++, needle++) {
		if (upper_byte(*text) != upper_byte(*needle))
			return false;
	}
	return true;
}

int
ifind_first(const char* text, const char* needle)
{
	if (needle == nullptr || needle[0] == '\0')
		return -1;
	int length = strlen(text);
	// The last position where the needle still fits. The signed arithmetic matters, as a needle
	// longer than the text gives a negative value and the loop never runs. For "Hello" and "LL" it
	// is 5 - 2 = 3, and the match is found at 2.
	int last = length - (int)strlen(needle);
	for (int position = 0; position <= last; position++) {
		if (continues_ignoring_case(text + position, needle))
			return position;
	}
	return -1;
}

// Maps a null String pointer to a null text, so the helpers' own null rules cover both kinds of
// overload.
const char*
text_of(const String* other)
{
	return other != nullptr ? other->Value() : nullptr;
}

} // namespace

// fText must be null before _Assign, because _Adopt frees whatever it holds; free accepts null but
// not an uninitialized pointer.
String::String() : fText(nullptr)
{
	_debugPrintf("String::String()\n");
	_Assign("", 0);
}

String::String(const char* text) : fText(nullptr)
{
	_debugPrintf("String::String(const char*)\n");
	if (text == nullptr)
		text = "";
	_Assign(text, strlen(text));
}

String::String(const String& other) : fText(nullptr)
{
	_debugPrintf("String::String(const String&)\n");
	_Assign(other.fText, strlen(other.fText));
}

String::~String()
{
	_debugPrintf("String::~String()\n");
	free(fText);
}

// The pointer stays owned by the String and must not be freed by the caller. It dangles once a
// change replaces the buffer, so fetch it again after modifying the string.
const char*
String::Value() const
{
	_debugPrintf("String::Value() = %s\n", fText);
	return fText;
}

// Walks the whole text on each call and counts bytes, so a UTF-8 character outside ASCII counts
// more than once.
int
String::Length() const
{
	_debugPrintf("String::Length()\n");
	return strlen(fText);
}

String&
String::SetTo(const char* text)
{
	_debugPrintf("String::SetTo(const char*)\n");
	if (text == nullptr)
		text = "";
	_Assign(text, strlen(text));
	return *this;
}

// A null pointer empties the string, whereas Concat leaves it unchanged for null.
String&
String::SetTo(const String* other)
{
	_debugPrintf("String::SetTo(const String*)\n");
	const char* text = other != nullptr ? other->fText : "";
	_Assign(text, strlen(text));
	return *this;
}

// Self-assignment needs no special test, since _Assign copies the text before the old buffer is
// freed.
String&
String::operator=(const String& other)
{
	_debugPrintf("String::operator=(const String&)\n");
	_Assign(other.fText, strlen(other.fText));
	return *this;
}

String&
String::operator=(const char* text)
{
	_debugPrintf("String::operator=(const char*)\n");
	if (text == nullptr)
		text = "";
	_Assign(text, strlen(text));
	return *this;
}

String&
String::operator=(int number)
{
	_debugPrintf("String::operator=(int)\n");
	_AssignFormatted("%d", number);
	return *this;
}

String&
String::operator=(long number)
{
	_debugPrintf("String::operator=(long)\n");
	_AssignFormatted("%ld", number);
	return *this;
}

// Numbers with a fraction are kept to two decimals, so 3.14159 becomes "3.14". The cast spells out
// the promotion that a float undergoes as a variadic argument.
String&
String::operator=(float number)
{
	_debugPrintf("String::operator=(float)\n");
	_AssignFormatted("%.2f", (double)number);
	return *this;
}

String&
String::operator=(double number)
{
	_debugPrintf("String::operator=(double)\n");
	_AssignFormatted("%.2f", number);
	return *this;
}

String&
String::operator=(char ch)
{
	_debugPrintf("String::operator=(char)\n");
	// ch has no NUL after it, so the length is passed explicitly. The NUL character counts as no
	// text and empties the string.
	_Assign(&ch, ch != '\0' ? 1 : 0);
	return *this;
}

String&
String::Concat(const char* text)
{
	_debugPrintf("String::Concat(const char*)\n");
	if (text != nullptr)
		_Append(text, strlen(text));
	return *this;
}

String&
String::Concat(const String* other)
{
	_debugPrintf("String::Concat(const String*)\n");
	if (other != nullptr)
		_Append(other->fText, strlen(other->fText));
	return *this;
}

String&
String::operator+=(const char* text)
{
	_debugPrintf("String::operator+=(const char*)\n");
	if (text != nullptr)
		_Append(text, strlen(text));
	return *this;
}

// Appending a string to itself works: "ab" becomes "abab", because _Append copies both parts
// before it frees the old buffer.
String&
String::operator+=(const String& other)
{
	_debugPrintf("String::operator+=(const String&)\n");
	_Append(other.fText, strlen(other.fText));
	return *this;
}

// Appends the decimal digits, so the int 65 adds "65" while the char 'A' adds one letter. The
// argument's type picks the overload.
String&
String::operator+=(int number)
{
	_debugPrintf("String::operator+=(int)\n");
	_AppendFormatted("%d", number);
	return *this;
}

String&
String::operator+=(long number)
{
	_debugPrintf("String::operator+=(long)\n");
	_AppendFormatted("%ld", number);
	return *this;
}

String&
String::operator+=(float number)
{
	_debugPrintf("String::operator+=(float)\n");
	_AppendFormatted("%.2f", (double)number);
	return *this;
}

String&
String::operator+=(double number)
{
	_debugPrintf("String::operator+=(double)\n");
	_AppendFormatted("%.2f", number);
	return *this;
}

String&
String::operator+=(char ch)
{
	_debugPrintf("String::operator+=(char)\n");
	_Append(&ch, ch != '\0' ? 1 : 0);
	return *this;
}

// The << operators append just as += does. They return the string itself and group from the left,
// so s << "Track " << 7 adds "Track 7".
String&
String::operator<<(const char* text)
{
	_debugPrintf("String::operator<<(const char*)\n");
	if (text != nullptr)
		_Append(text, strlen(text));
	return *this;
}

String&
String::operator<<(const String& other)
{
	_debugPrintf("String::operator<<(const String&)\n");
	_Append(other.fText, strlen(other.fText));
	return *this;
}

String&
String::operator<<(int number)
{
	_debugPrintf("String::operator<<(int)\n");
	_AppendFormatted("%d", number);
	return *this;
}

String&
String::operator<<(long number)
{
	_debugPrintf("String::operator<<(long)\n");
	_AppendFormatted("%ld", number);
	return *this;
}

String&
String::operator<<(float number)
{
	_debugPrintf("String::operator<<(float)\n");
	_AppendFormatted("%.2f", (double)number);
	return *this;
}

String&
String::operator<<(double number)
{
	_debugPrintf("String::operator<<(double)\n");
	_AppendFormatted("%.2f", number);
	return *this;
}

String&
String::operator<<(char ch)
{
	_debugPrintf("String::operator<<(char)\n");
	_Append(&ch, ch != '\0' ? 1 : 0);
	return *this;
}

// The terminating NUL lies out of bounds, so an empty string has no valid index. The cast keeps
// the comparison signed.
bool
String::InBounds(int index) const
{
	_debugPrintf("String::InBounds(int)\n");
	return index >= 0 && index < (int)strlen(fText);
}

// An index out of range gives NUL. That answer is unambiguous, as the text ends at its first NUL
// and cannot hold one.
char
String::CharAt(int index) const
{
	_debugPrintf("String::CharAt(int)\n");
	return index >= 0 && index < (int)strlen(fText) ? fText[index] : '\0';
}

// Returns a copy of the byte, so the text cannot be changed through it.
char
String::operator[](int index) const
{
	_debugPrintf("String::operator[](int)\n");
	return index >= 0 && index < (int)strlen(fText) ? fText[index] : '\0';
}

// Only the sign of the result has a meaning. A null argument gives 1, even for an empty string.
int
String::CompareTo(const char* text) const
{
	_debugPrintf("String::CompareTo(const char*)\n");
	return compare_texts(fText, text);
}

int
String::CompareTo(const String* other) const
{
	_debugPrintf("String::CompareTo(const String*)\n");
	return compare_texts(fText, text_of(other));
}

int
String::ICompareTo(const char* text) const
{
	_debugPrintf("String::ICompareTo(const char*)\n");
	return compare_texts_ignoring_case(fText, text);
}

int
String::ICompareTo(const String* other) const
{
	_debugPrintf("String::ICompareTo(const String*)\n");
	return compare_texts_ignoring_case(fText, text_of(other));
}

bool
String::StartsWith(const char* text) const
{
	_debugPrintf("String::StartsWith(const char*)\n");
	return starts_with(fText, text);
}

bool
String::StartsWith(const String* other) const
{
	_debugPrintf("String::StartsWith(const String*)\n");
	return starts_with(fText, text_of(other));
}

bool
String::EndsWith(const char* text) const
{
	_debugPrintf("String::EndsWith(const char*)\n");
	return ends_with(fText, text);
}

bool
String::EndsWith(const String* other) const
{
	_debugPrintf("String::EndsWith(const String*)\n");
	return ends_with(fText, text_of(other));
}

// An empty text is not found here and gives -1, whereas IndexOf finds it at its start position if
// that is in bounds.
int
String::FindFirst(const char* text) const
{
	_debugPrintf("String::FindFirst(const char*)\n");
	return find_first(fText, text);
}

int
String::FindFirst(const String* other) const
{
	_debugPrintf("String::FindFirst(const String*)\n");
	return find_first(fText, text_of(other));
}

int
String::IFindFirst(const char* text) const
{
	_debugPrintf("String::IFindFirst(const char*)\n");
	return ifind_first(fText, text);
}

int
String::IFindFirst(const String* other) const
{
	_debugPrintf("String::IFindFirst(const String*)\n");
	return ifind_first(fText, text_of(other));
}

// Searching for the NUL character gives -1, since the scan stops before the terminator.
int
String::IndexOf(char ch) const
{
	_debugPrintf("String::IndexOf(char)\n");
	return _IndexOf(ch, 0);
}

int
String::IndexOf(char ch, int from) const
{
	_debugPrintf("String::IndexOf(char, int)\n");
	return _IndexOf(ch, from);
}

int
String::IndexOf(const char* text) const
{
	_debugPrintf("String::IndexOf(const char*)\n");
	return _IndexOf(text, 0);
}

int
String::IndexOf(const String* other) const
{
	_debugPrintf("String::IndexOf(const String*)\n");
	return _IndexOf(text_of(other), 0);
}

int
String::IndexOf(const char* text, int from) const
{
	_debugPrintf("String::IndexOf(const char*, int)\n");
	return _IndexOf(text, from);
}

int
String::IndexOf(const String* other, int from) const
{
	_debugPrintf("String::IndexOf(const String*, int)\n");
	return _IndexOf(text_of(other), from);
}

int
String::LastIndexOf(char ch) const
{
	_debugPrintf("String::LastIndexOf(char)\n");
	// The search starts at the last byte. For an empty string that is -1, which _LastIndexOf
	// rejects as out of range.
	return _LastIndexOf(ch, (int)strlen(fText) - 1);
}

int
String::LastIndexOf(char ch, int from) const
{
	_debugPrintf("String::LastIndexOf(char, int)\n");
	return _LastIndexOf(ch, from);
}

int
String::LastIndexOf(const char* text) const
{
	_debugPrintf("String::LastIndexOf(const char*)\n");
	return _LastIndexOf(text, (int)strlen(fText) - 1);
}

int
String::LastIndexOf(const String* other) const
{
	_debugPrintf("String::LastIndexOf(const String*)\n");
	return _LastIndexOf(text_of(other), (int)strlen(fText) - 1);
}

int
String::LastIndexOf(const char* text, int from) const
{
	_debugPrintf("String::LastIndexOf(const char*, int)\n");
	return _LastIndexOf(text, from);
}

int
String::LastIndexOf(const String* other, int from) const
{
	_debugPrintf("String::LastIndexOf(const String*, int)\n");
	return _LastIndexOf(text_of(other), from);
}

// Replacing '-' by '_' turns "a-b-c" into "a_b_c"; replacing it by NUL cuts the text at the first
// match and leaves "a".
String&
String::ReplaceAll(char from, char to)
{
	_debugPrintf("String::ReplaceAll(char, char)\n");
	if (from == to)
		return *this;
	for (int index = _IndexOf(from, 0); index >= 0; index = _IndexOf(from, index + 1)) {
		_ReplaceAt(index, to);
		// The text now ends where the match was, so there is nothing further to search.
		if (to == '\0')
			break;
	}
	return *this;
}

String&
String::ReplaceFirst(char from, char to)
{
	_debugPrintf("String::ReplaceFirst(char, char)\n");
	int index = _IndexOf(from, 0);
	if (index >= 0)
		_ReplaceAt(index, to);
	return *this;
}

// With NUL as the replacement, the last match and everything after it are dropped: '.' in
// "song.mp3" leaves "song".
String&
String::ReplaceLast(char from, char to)
{
	_debugPrintf("String::ReplaceLast(char, char)\n");
	int index = _LastIndexOf(from, (int)strlen(fText) - 1);
	if (index >= 0)
		_ReplaceAt(index, to);
	return *this;
}

String&
String::ReplaceAll(const char* from, const char* to)
{
	_debugPrintf("String::ReplaceAll(const char*, const char*)\n");
	return *this;
}

String&
String::ReplaceAll(const String* from, const String* to)
{
	_debugPrintf("String::ReplaceAll(const String*, const String*)\n");
	return *this;
}

String&
String::ReplaceFirst(const char* from, const char* to)
{
	_debugPrintf("String::ReplaceFirst(const char*, const char*)\n");
	return *this;
}

String&
String::ReplaceFirst(const String* from, const String* to)
{
	_debugPrintf("String::ReplaceFirst(const String*, const String*)\n");
	return *this;
}

String&
String::ReplaceLast(const char* from, const char* to)
{
	_debugPrintf("String::ReplaceLast(const char*, const char*)\n");
	return *this;
}

String&
String::ReplaceLast(const String* from, const String* to)
{
	_debugPrintf("String::ReplaceLast(const String*, const String*)\n");
	return *this;
}

// Cuts this string itself down and returns it, rather than making a new one. A count of 0 means up
// to the end, which is also how the overload without a count works.
String&
String::Substring(int from, int count)
{
	_debugPrintf("String::Substring(int, int)\n");
	_Substring(from, count);
	return *this;
}

String&
String::Substring(int from)
{
	_debugPrintf("String::Substring(int)\n");
	_Substring(from, 0);
	return *this;
}

// Lower-casing keeps the byte count, so it can write into the existing buffer.
String&
String::ToLowerCase()
{
	_debugPrintf("String::ToLowerCase()\n");
	for (char* byte = fText; *byte != '\0'; byte++)
		*byte = lower_byte(*byte);
	return *this;
}

String&
String::ToUpperCase()
{
	_debugPrintf("String::ToUpperCase()\n");
	for (char* byte = fText; *byte != '\0'; byte++)
		*byte = upper_byte(*byte);
	return *this;
}

// Finds the first and last bytes that are not white space and keeps what lies between. For "  ab "
// these are 2 and 3, so _Substring gets position 2 and count 2.
String&
String::Trim()
{
	_debugPrintf("String::Trim()\n");
	int length = strlen(fText);
	if (length == 0)
		return *this;
	int first = 0;
	while (first < length && is_white_space(fText[first]))
		first++;
	int last = length - 1;
	while (last >= 0 && is_white_space(fText[last]))
		last--;
	// A text of white space alone leaves first at the length and last at -1, and becomes empty.
	// Otherwise the count is at least 1, so it never hits the 0 that _Substring takes as "to the
	// end".
	if (first <= last)
		_Substring(first, last - first + 1);
	else
		_Assign("", 0);
	return *this;
}

// Null equals no string, not even an empty one, because compare_texts gives 1 for it.
bool
String::operator==(const char* text) const
{
	_debugPrintf("String::operator==(const char*)\n");
	return compare_texts(fText, text) == 0;
}

bool
String::operator==(const String& other) const
{
	_debugPrintf("String::operator==(const String&)\n");
	return compare_texts(fText, other.fText) == 0;
}

bool
String::operator!=(const char* text) const
{
	_debugPrintf("String::operator!=(const char*)\n");
	return compare_texts(fText, text) != 0;
}

bool
String::operator!=(const String& other) const
{
	_debugPrintf("String::operator!=(const String&)\n");
	return compare_texts(fText, other.fText) != 0;
}

// Null sorts before every string, so with a null argument < and <= are false while > and >= are
// true.
bool
String::operator<(const char* text) const
{
	_debugPrintf("String::operator<(const char*)\n");
	return compare_texts(fText, text) < 0;
}

bool
String::operator<(const String& other) const
{
	_debugPrintf("String::operator<(const String&)\n");
	return compare_texts(fText, other.fText) < 0;
}

bool
String::operator>(const char* text) const
{
	_debugPrintf("String::operator>(const char*)\n");
	return compare_texts(fText, text) > 0;
}

bool
String::operator>(const String& other) const
{
	_debugPrintf("String::operator>(const String&)\n");
	return compare_texts(fText, other.fText) > 0;
}

bool
String::operator<=(const char* text) const
{
	_debugPrintf("String::operator<=(const char*)\n");
	return compare_texts(fText, text) <= 0;
}

bool
String::operator<=(const String& other) const
{
	_debugPrintf("String::operator<=(const String&)\n");
	return compare_texts(fText, other.fText) <= 0;
}

bool
String::operator>=(const char* text) const
{
	_debugPrintf("String::operator>=(const char*)\n");
	return compare_texts(fText, text) >= 0;
}

bool
String::operator>=(const String& other) const
{
	_debugPrintf("String::operator>=(const String&)\n");
	return compare_texts(fText, other.fText) >= 0;
}

// Takes ownership of a malloc'd buffer. A caller must finish reading the old text first, as it is
// freed here.
void
String::_Adopt(char* buffer)
{
	free(fText);
	fText = buffer;
}

// The new text is copied before the old buffer goes, so text may point into it.
void
String::_Assign(const char* text, int length)
{
	// Buffers are allocated to the exact size plus the NUL, so nothing can be added in place. A
	// length of 0 still gives a one-byte buffer, which keeps fText a valid empty text.
	char* buffer = (char*)malloc(length + 1);
	memcpy(buffer, text, length);
	buffer[length] = '\0';
	_Adopt(buffer);
}

void
String::_Append(const char* text, int length)
{
	int oldLength = strlen(fText);
	char* buffer = (char*)malloc(oldLength + length + 1);
	memcpy(buffer, fText, oldLength);
	memcpy(buffer + oldLength, text, length);
	buffer[oldLength + length] = '\0';
	_Adopt(buffer);
}

void
String::_AssignFormatted(const char* format, ...)
{
	char number[512];
	va_list args;
	va_start(args, format);
	int length = vsnprintf(number, sizeof(number), format, args);
	va_end(args);
	// vsnprintf returns the full length without the NUL even when it had to cut the output, so 511
	// characters still fit and 512 do not.
	if (length < (int)sizeof(number)) {
		_Assign(number, length);
		return;
	}
	// A huge double in "%.2f" runs past the stack buffer.
	char* buffer = (char*)malloc(length + 1);
	// The first vsnprintf consumed the arguments, so the list has to be started again for the
	// second pass.
	va_start(args, format);
	vsnprintf(buffer, length + 1, format, args);
	va_end(args);
	_Adopt(buffer);
}

void
String::_AppendFormatted(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	// With a null buffer and size 0 this pass only measures. For 42 it gives 2, so three bytes are
	// allocated and the second pass fills them.
	int length = vsnprintf(nullptr, 0, format, args);
	va_end(args);
	char* number = (char*)malloc(length + 1);
	va_start(args, format);
	vsnprintf(number, length + 1, format, args);
	va_end(args);
	_Append(number, length);
	free(number);
}

// Replacing with the NUL character ends the text there, in a buffer of the new length.
void
String::_ReplaceAt(int index, char to)
{
	// The index must lie within the text; the callers pass only positions found by the index
	// searches.
	if (to == '\0')
		_Assign(fText, index);
	else
		fText[index] = to;
}

// A start outside the text or a negative count leaves the string unchanged. A count beyond the end
// is cut to the rest: from 2 with count 10, "abcdef" has 4 bytes left and gives "cdef".
void
String::_Substring(int from, int count)
{
	int length = strlen(fText);
	if (from < 0 || from >= length || count < 0)
		return;
	int rest = length - from;
	// The count is compared with the rest instead of being added to from, so a very large count
	// cannot overflow.
	_Assign(fText + from, count == 0 || count > rest ? rest : count);
}

int
String::_IndexOf(char ch, int from) const
{
	int length = strlen(fText);
	// A start equal to the length is refused too, which ends the ReplaceAll loop after a match on
	// the last byte.
	if (from < 0 || from >= length)
		return -1;
	for (int index = from; index < length; index++) {
		if (fText[index] == ch)
			return index;
	}
	return -1;
}

int
String::_LastIndexOf(char ch, int from) const
{
	if (from < 0 || from >= (int)strlen(fText))
		return -1;
	for (int index = from; index >= 0; index--) {
		if (fText[index] == ch)
			return index;
	}
	return -1;
}

// Finds the first occurrence that starts at from or later: "an" in "banana" from 2 is found at 3.
// An empty text matches at from itself, and one longer than the string gives a negative limit and
// so -1.
int
String::_IndexOf(const char* text, int from) const
{
	int length = strlen(fText);
	if (text == nullptr || from < 0 || from >= length)
		return -1;
	int textLength = strlen(text);
	for (int position = from; position <= length - textLength; position++) {
		if (memcmp(fText + position, text, textLength) == 0)
			return position;
	}
	return -1;
}

// The occurrence may run on past from; it only has to start there or before.
int
String::_LastIndexOf(const char* text, int from) const
{
	int length = strlen(fText);
	if (text == nullptr || from < 0 || from >= length)
		return -1;
	int textLength = strlen(text);
	// The start is moved back so that memcmp stays within the text. For "ana" in "banana" from 4
	// it becomes 6 - 3 = 3, a match; from 2 the answer is 1.
	int position = from < length - textLength ? from : length - textLength;
	for (; position >= 0; position--) {
		if (memcmp(fText + position, text, textLength) == 0)
			return position;
	}
	return -1;
}

bool
operator==(const char* left, const String& right)
{
	return right == left;
}

bool
operator!=(const char* left, const String& right)
{
	return right != left;
}

// With the operands swapped the relation is mirrored, not negated: left < right holds exactly when
// right > left. A null left text therefore still sorts before every string.
bool
operator<(const char* left, const String& right)
{
	return right > left;
}

bool
operator>(const char* left, const String& right)
{
	return right < left;
}

bool
operator<=(const char* left, const String& right)
{
	return right >= left;
}

bool
operator>=(const char* left, const String& right)
{
	return right <= left;
}
