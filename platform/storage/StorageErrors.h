#ifndef _STORAGE_ERRORS_H
#define _STORAGE_ERRORS_H

#include <SupportDefs.h>

namespace BPrivate {

// The platform status for a Linux errno value.
status_t status_for_errno(int error);

} // namespace BPrivate

#endif // _STORAGE_ERRORS_H
