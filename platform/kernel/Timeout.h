#ifndef _TIMEOUT_H
#define _TIMEOUT_H

#include <SupportDefs.h>

namespace BPrivate {

// Waits longer than a century are for ever: a clock's time plus such a timeout would
// overflow and end the wait at once.
const bigtime_t kUnboundedTimeout = 100LL * 365 * 24 * 3600 * 1000000;

inline bool
is_unbounded_timeout(bigtime_t timeout)
{
	return timeout >= kUnboundedTimeout;
}

} // namespace BPrivate

#endif // _TIMEOUT_H
