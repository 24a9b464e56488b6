/*
 * Converts attribute names to and from a form without slashes, which also serves as the tail of
 * the extended attribute name.
 */
#include "AttributeNames.h"

#include <string.h>

namespace BPrivate {

const char kAttributePrefix[] = "user.haiku.";

// For example, "a/b%" becomes "a%\b%%".
std::string
escape_attribute_name(const char* name)
{
	std::string escaped;
	for (const char* c = name; *c != '\0'; c++) {
		if (*c == '/')
			escaped += "%\\";
		else if (*c == '%')
			escaped += "%%";
		else
			escaped += *c;
	}
	return escaped;
}

bool
unescape_attribute_name(const char* escaped, std::string* name)
{
	name->clear();
	for (const char* c = escaped; *c != '\0'; c++) {
		if (*c != '%') {
			*name += *c;
			continue;
		}
		// After a lone trailing "%" this reaches the terminator, and the last branch returns
		// before the loop can step past it.
		c++;
		if (*c == '%')
			*name += '%';
		else if (*c == '\\')
			*name += '/';
		else
			return false;
	}
	return true;
}

std::string
xattr_for_attribute(const char* name)
{
	return kAttributePrefix + escape_attribute_name(name);
}

} // namespace BPrivate
