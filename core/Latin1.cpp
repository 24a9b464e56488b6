/*
 * Converts text between UTF-8 and Latin-1 and measures how much of it fits a field. Each walk over
 * UTF-8 steps through _Next, which refuses malformed bytes. ID3Tag::SetValue calls ToUtf8, then
 * FitLength on the trimmed result; Store later encodes what was kept. FitLength and Store must
 * choose the encoding alike, or a value measured as fitting would lose its end.
 */
#include "core/Latin1.h"

namespace {

const unsigned int kLastLatin1 = 0xff;

bool
is_continuation(unsigned char byte)
{
	return (byte & 0xc0) == 0x80;
}

} // namespace

std::string
Latin1::ToUtf8(const char* text)
{
	if (text == nullptr)
		return std::string();
	if (IsUtf8(text))
		return std::string(text);
	std::string utf8;
	for (const unsigned char* byte = (const unsigned char*)text; *byte != '\0'; byte++) {
		if (*byte < 0x80) {
			utf8 += (char)*byte;
			continue;
		}
		// The top two bits go into the lead byte, the low six into the continuation: 0xe9 becomes
		// 0xc3 0xa9.
		utf8 += (char)(0xc0 | (*byte >> 6));
		utf8 += (char)(0x80 | (*byte & 0x3f));
	}
	return utf8;
}

size_t
Latin1::FitLength(const char* utf8, size_t width)
{
	if (utf8 == nullptr)
		return 0;
	const unsigned char* text = (const unsigned char*)utf8;
	size_t bytes = 0;
	size_t characters = 0;
	bool allLatin1 = true;
	size_t kept = 0;
	unsigned int codePoint;
	int length;
	while (text[bytes] != '\0' && _Next(text + bytes, &codePoint, &length)) {
		bytes += length;
		characters++;
		allLatin1 = allLatin1 && codePoint <= kLastLatin1;
		// Past width in UTF-8 a longer run cannot fit either.
		if (!allLatin1 && bytes > width)
			break;
		// With width 30, thirty two-byte Latin-1 characters keep 60 bytes; a three-byte character
		// after them forces UTF-8, so kept stays 60.
		if (allLatin1 ? characters <= width : bytes <= width)
			kept = bytes;
		else if (allLatin1)
			break;
	}
	return kept;
}

std::string
Latin1::Store(const char* utf8)
{
	if (utf8 == nullptr)
		return std::string();
	const unsigned char* text = (const unsigned char*)utf8;
	std::string latin1;
	unsigned int codePoint;
	int length;
	for (size_t index = 0; text[index] != '\0'; index += length) {
		// One character above 0xff sends the whole text out as UTF-8, so a field never mixes
		// encodings.
		if (!_Next(text + index, &codePoint, &length) || codePoint > kLastLatin1)
			return std::string(utf8);
		latin1 += (char)codePoint;
	}
	return latin1;
}

bool
Latin1::IsUtf8(const char* text)
{
	if (text == nullptr)
		return true;
	const unsigned char* bytes = (const unsigned char*)text;
	unsigned int codePoint;
	int length;
	for (size_t index = 0; bytes[index] != '\0'; index += length) {
		if (!_Next(bytes + index, &codePoint, &length))
			return false;
	}
	return true;
}

bool
Latin1::_Next(const unsigned char* text, unsigned int* codePoint, int* length)
{
	unsigned char first = text[0];
	if (first < 0x80) {
		*codePoint = first;
		*length = 1;
		return true;
	}
	int count;
	unsigned int value;
	unsigned int smallest;
	if ((first & 0xe0) == 0xc0) {
		count = 2;
		value = first & 0x1f;
		smallest = 0x80;
	} else if ((first & 0xf0) == 0xe0) {
		count = 3;
		value = first & 0x0f;
		smallest = 0x800;
	} else if ((first & 0xf8) == 0xf0) {
		count = 4;
		value = first & 0x07;
		smallest = 0x10000;
	} else {
		return false;
	}
	for (int index = 1; index < count; index++) {
		// The terminating zero fails this test, so a truncated character never leads to a read
		// past the end.
		if (!is_continuation(text[index]))
			return false;
		value = (value << 6) | (text[index] & 0x3f);
	}
	// Refuses overlong forms: 0xc1 0xa9 gives 0x69, below the two-byte minimum 0x80.
	if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
		return false;
	*codePoint = value;
	*length = count;
	return true;
}
