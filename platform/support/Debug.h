#ifndef _DEBUG_H
#define _DEBUG_H

#include <atomic>

// The debug channel. It is off unless the environment variable QUORVANE_DEBUG is set to a
// non-empty value other than "0", in which case lines go to standard error. Tests collect
// the lines with BPrivate::DebugCapture (DebugCapture.h). When off, a trace line costs one
// predictable branch and its arguments are not evaluated.

namespace BPrivate {

extern std::atomic<bool> gDebugOutputEnabled;
int debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace BPrivate

#define _debugPrintf(...)                                                                          \
	(__builtin_expect(BPrivate::gDebugOutputEnabled.load(std::memory_order_relaxed), 0)            \
	     ? BPrivate::debug_printf(__VA_ARGS__)                                                     \
	     : 0)

#endif // _DEBUG_H
