#include "core/NameValueMatcher.h"

#include <stdlib.h>
#include <string.h>

namespace {

char*
copy_of(const char* text)
{
	return text != nullptr ? strdup(text) : nullptr;
}

} // namespace

NameValueMatcher::NameValueMatcher(const char* pattern, const char* text, char escape)
    : fEscape(escape), fPattern(copy_of(pattern)), fText(copy_of(text)), fPatternCursor(fPattern),
      fTextCursor(fText)
{
	_SkipLiteralPrefix();
}

NameValueMatcher::~NameValueMatcher()
{
	free(fPattern);
	free(fText);
}

status_t
NameValueMatcher::NextMatch(char* name, char* value)
{
	if (name == nullptr || value == nullptr || fPatternCursor == nullptr ||
	    fTextCursor == nullptr || *fPatternCursor == '\0' || *fPatternCursor != fEscape) {
		return B_ERROR;
	}
	// A pattern may end with the escape character alone; it names no token.
	char letter = fPatternCursor[1];
	if (letter == '\0') {
		_End();
		return B_ERROR;
	}
	name[0] = letter;
	name[1] = '\0';
	fPatternCursor += 2;

	char stop = *fPatternCursor;
	char* end = _CopyUntil(value, stop);
	if (*fTextCursor == '\0' && stop != '\0') {
		_End();
		*end = '\0';
		return B_OK;
	}

	const char* literal = fPatternCursor;
	while (*fPatternCursor != '\0' && *fPatternCursor != fEscape)
		fPatternCursor++;
	end = _CopyUntilLiteral(end, literal, fPatternCursor - literal);
	*end = '\0';
	return B_OK;
}

void
NameValueMatcher::_SkipLiteralPrefix()
{
	if (fPatternCursor == nullptr || fTextCursor == nullptr)
		return;
	while (*fPatternCursor != '\0' && *fTextCursor != '\0' && *fPatternCursor == *fTextCursor) {
		fPatternCursor++;
		fTextCursor++;
	}
}

void
NameValueMatcher::_End()
{
	fPatternCursor = nullptr;
	fTextCursor = nullptr;
}

char*
NameValueMatcher::_CopyUntil(char* value, char stop)
{
	while (*fTextCursor != '\0' && *fTextCursor != stop)
		*value++ = *fTextCursor++;
	return value;
}

// The value runs up to the leftmost place where the whole literal follows; the literal is
// then skipped. A literal that never comes ends the iteration with the rest of the text.
char*
NameValueMatcher::_CopyUntilLiteral(char* value, const char* literal, size_t length)
{
	while (*fTextCursor != '\0' && strncmp(fTextCursor, literal, length) != 0)
		*value++ = *fTextCursor++;
	if (length == 0 || strncmp(fTextCursor, literal, length) == 0) {
		fTextCursor += length;
		return value;
	}
	_End();
	return value;
}
