/*
 * Declares a mutable text value that can be copied, compared, searched and edited, with its whole
 * state behind one char pointer. The calls that change the text return String&, so they chain, as
 * in text.SetTo("a").Concat("b"), while searches and comparisons are const. Many operations exist
 * once for plain C text and once for another String. The private helpers beneath them work with
 * explicit lengths and positions.
 */
#ifndef STRING_H
#define STRING_H

// The system's own text class: owns one heap copy of a NUL-terminated byte string. Lengths,
// indexes and case mapping work byte by byte; there is no notion of an encoding.
class String
{
public:
	String();
	// Not explicit, so plain text converts to a String wherever one is expected. Where a const
	// char* overload exists it matches first and no temporary heap copy is made.
	String(const char* text);
	// A memberwise copy would leave two objects holding one buffer, so copying and assignment are
	// declared here.
	String(const String& other);
	~String();

	const char* Value() const;
	int Length() const;

	// A bare NULL fits both pointer forms equally well and does not compile; pass a typed null
	// pointer instead. The same holds for the other const char* and const String* pairs.
	String& SetTo(const char* text);
	String& SetTo(const String* other);

	String& operator=(const String& other);
	String& operator=(const char* text);
	// The exact argument type picks the overload, here and for += and <<: 'a' takes the char form,
	// but 'a' + 1 is an int and takes the int form. An unsigned int or size_t matches none exactly
	// and is ambiguous, so cast it first.
	String& operator=(int number);
	String& operator=(long number);
	String& operator=(float number);
	String& operator=(double number);
	String& operator=(char ch);

	String& Concat(const char* text);
	String& Concat(const String* other);

	String& operator+=(const char* text);
	String& operator+=(const String& other);
	String& operator+=(int number);
	String& operator+=(long number);
	String& operator+=(float number);
	String& operator+=(double number);
	String& operator+=(char ch);

	String& operator<<(const char* text);
	String& operator<<(const String& other);
	String& operator<<(int number);
	String& operator<<(long number);
	String& operator<<(float number);
	String& operator<<(double number);
	String& operator<<(char ch);

	bool InBounds(int index) const;
	char CharAt(int index) const;
	char operator[](int index) const;

	// A null text sorts before every text, so comparing with it gives 1; the operators
	// below follow the same rule.
	int CompareTo(const char* text) const;
	int CompareTo(const String* other) const;
	int ICompareTo(const char* text) const;
	int ICompareTo(const String* other) const;

	bool StartsWith(const char* text) const;
	bool StartsWith(const String* other) const;
	bool EndsWith(const char* text) const;
	bool EndsWith(const String* other) const;

	int FindFirst(const char* text) const;
	int FindFirst(const String* other) const;
	int IFindFirst(const char* text) const;
	int IFindFirst(const String* other) const;

	int IndexOf(char ch) const;
	int IndexOf(char ch, int from) const;
	int IndexOf(const char* text) const;
	int IndexOf(const String* other) const;
	int IndexOf(const char* text, int from) const;
	int IndexOf(const String* other, int from) const;

	int LastIndexOf(char ch) const;
	int LastIndexOf(char ch, int from) const;
	int LastIndexOf(const char* text) const;
	int LastIndexOf(const String* other) const;
	int LastIndexOf(const char* text, int from) const;
	int LastIndexOf(const String* other, int from) const;

	String& ReplaceAll(char from, char to);
	String& ReplaceFirst(char from, char to);
	String& ReplaceLast(char from, char to);
	// The text forms are kept for completeness; nothing needs them, and they change nothing.
	String& ReplaceAll(const char* from, const char* to);
	String& ReplaceAll(const String* from, const String* to);
	String& ReplaceFirst(const char* from, const char* to);
	String& ReplaceFirst(const String* from, const String* to);
	String& ReplaceLast(const char* from, const char* to);
	String& ReplaceLast(const String* from, const String* to);

	String& Substring(int from, int count);
	String& Substring(int from);

	String& ToLowerCase();
	String& ToUpperCase();
	String& Trim();

	bool operator==(const char* text) const;
	bool operator==(const String& other) const;
	bool operator!=(const char* text) const;
	bool operator!=(const String& other) const;
	bool operator<(const char* text) const;
	bool operator<(const String& other) const;
	bool operator>(const char* text) const;
	bool operator>(const String& other) const;
	bool operator<=(const char* text) const;
	bool operator<=(const String& other) const;
	bool operator>=(const char* text) const;
	bool operator>=(const String& other) const;

private:
	void _Adopt(char* buffer);
	void _Assign(const char* text, int length);
	void _Append(const char* text, int length);
	// The attribute counts the implied object as argument 1, so the format is argument 2 and the
	// values start at 3.
	void _AppendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
	void _AssignFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
	void _ReplaceAt(int index, char to);
	void _Substring(int from, int count);
	int _IndexOf(char ch, int from) const;
	int _LastIndexOf(char ch, int from) const;
	int _IndexOf(const char* text, int from) const;
	int _LastIndexOf(const char* text, int from) const;

	// The only data member. No length is stored beside it, so the terminating NUL alone marks the
	// end.
	char* fText;
};

// A member operator needs a String on its left, so these cover "abc" == text.
bool operator==(const char* left, const String& right);
bool operator!=(const char* left, const String& right);
bool operator<(const char* left, const String& right);
bool operator>(const char* left, const String& right);
bool operator<=(const char* left, const String& right);
bool operator>=(const char* left, const String& right);

#endif // STRING_H
