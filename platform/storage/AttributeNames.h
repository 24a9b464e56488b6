#ifndef _ATTRIBUTE_NAMES_H
#define _ATTRIBUTE_NAMES_H

#include <string>

namespace BPrivate {

// Attribute NAME is kept as the extended attribute "user.haiku.NAME", with "/" written as
// "%\" and "%" as "%%"; the value is the 4-byte type code in host order, then the data.
extern const char kAttributePrefix[];
const size_t kAttributeHeaderSize = 4;

// Escapes a name for use in an extended attribute or file name.
std::string escape_attribute_name(const char* name);
// The name back from its escaped form; false when the text is not one.
bool unescape_attribute_name(const char* escaped, std::string* name);

std::string xattr_for_attribute(const char* name);

} // namespace BPrivate

#endif // _ATTRIBUTE_NAMES_H
