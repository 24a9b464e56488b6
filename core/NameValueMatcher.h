#ifndef NAME_VALUE_MATCHER_H
#define NAME_VALUE_MATCHER_H

#include <SupportDefs.h>

// Splits a text into values by a pattern of tokens: the escape character followed by one
// letter. Everything else in the pattern is literal text that separates the values. Each
// NextMatch() hands back one token's letter with the text in its place, from left to right.
class NameValueMatcher
{
public:
	NameValueMatcher(const char* pattern, const char* text, char escape);
	~NameValueMatcher();

	// name receives the letter and a NUL (2 bytes); value receives at most the length of
	// the text plus its NUL. B_ERROR when no token is left; the buffers are then untouched.
	status_t NextMatch(char* name, char* value);

private:
	NameValueMatcher(const NameValueMatcher&) = delete;
	NameValueMatcher& operator=(const NameValueMatcher&) = delete;

	void _SkipLiteralPrefix();
	void _End();
	char* _CopyUntil(char* value, char stop);
	char* _CopyUntilLiteral(char* value, const char* literal, size_t length);

	char fEscape;
	char* fPattern;
	char* fText;
	const char* fPatternCursor;
	const char* fTextCursor;
};

#endif // NAME_VALUE_MATCHER_H
