#ifndef _DEBUG_CAPTURE_H
#define _DEBUG_CAPTURE_H

#include <string>

namespace BPrivate {

// For tests: while an object lives, the debug channel is on and its lines are collected
// here instead of going to standard error. Captures do not nest.
class DebugCapture
{
public:
	DebugCapture();
	~DebugCapture();

	DebugCapture(const DebugCapture&) = delete;
	DebugCapture& operator=(const DebugCapture&) = delete;

	std::string Text() const;
	bool Contains(const char* text) const;
	void Clear();
};

} // namespace BPrivate

#endif // _DEBUG_CAPTURE_H
