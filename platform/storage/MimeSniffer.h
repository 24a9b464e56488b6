#ifndef _MIME_SNIFFER_H
#define _MIME_SNIFFER_H

#include <string>
#include <vector>

#include <SupportDefs.h>

namespace BPrivate {

// The names the desktop's shared MIME database gives to content, most fitting first, then
// its aliases. Nothing when the data says nothing.
std::vector<std::string> sniff_type_names(const void* data, size_t size);

} // namespace BPrivate

#endif // _MIME_SNIFFER_H
