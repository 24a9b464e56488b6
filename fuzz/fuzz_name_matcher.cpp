// The name matcher on any pattern and text: the input up to its first NUL byte is the
// pattern, the rest the text. Values must fit a buffer of the text's length plus one.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/NameValueMatcher.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* bytes = reinterpret_cast<const char*>(data);
	const void* split = memchr(bytes, '\0', size);
	size_t patternLength = split != nullptr ? (const char*)split - bytes : size;
	std::string pattern(bytes, patternLength);
	std::string text = patternLength < size
	                       ? std::string(bytes + patternLength + 1, size - patternLength - 1)
	                       : std::string();
	// The text is a C string: it ends at its own first NUL.
	text = text.c_str();

	NameValueMatcher matcher(pattern.c_str(), text.c_str(), '/');
	std::vector<char> value(text.size() + 1);
	char name[2];
	size_t calls = 0;
	while (matcher.NextMatch(name, value.data()) == 0) {
		if (name[1] != '\0' || strlen(value.data()) > text.size())
			abort();
		// Each token takes two pattern bytes, so more matches than that is a loop.
		if (++calls > pattern.size())
			abort();
	}
	return 0;
}
