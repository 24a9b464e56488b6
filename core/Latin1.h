#ifndef LATIN1_H
#define LATIN1_H

#include <stddef.h>

#include <string>

// The system's text is UTF-8; ID3v1 text is ISO-8859-1 (Latin-1) to every other reader.
// These convert between the two without ever making invalid UTF-8 or half a character.
class Latin1
{
public:
	// Valid UTF-8 is taken as it is, so text that earlier versions wrote as UTF-8 keeps
	// reading right; anything else is Latin-1, converted to UTF-8.
	static std::string ToUtf8(const char* text);

	// How many bytes of the UTF-8 text to keep so that its stored form (see Store) fits
	// width bytes: the longest run of whole characters that does.
	static size_t FitLength(const char* utf8, size_t width);

	// The stored form of valid UTF-8 text: Latin-1 when every character is in Latin-1,
	// otherwise the UTF-8 bytes themselves. Never longer than the UTF-8 text.
	static std::string Store(const char* utf8);

	static bool IsUtf8(const char* text);

private:
	// The code point starting at text and its length in bytes; false for a byte that
	// does not start a whole, valid, shortest-form character.
	static bool _Next(const unsigned char* text, unsigned int* codePoint, int* length);
};

#endif // LATIN1_H
