/*
 * Formats debug lines and sends them to standard error, or to a shared string while a DebugCapture
 * is active. The flag that the trace macro tests starts from the environment, is forced on by a
 * capture and is read from the environment again when the capture ends. One mutex guards the
 * string.
 */
#include <Debug.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <string>

#include <DebugCapture.h>

namespace {

bool
environment_enables_output()
{
	const char* setting = getenv("QUORVANE_DEBUG");
	return setting != nullptr && setting[0] != '\0' && strcmp(setting, "0") != 0;
}

std::mutex sCaptureLock;
std::string* sCaptured = nullptr;

} // namespace

namespace BPrivate {

std::atomic<bool> gDebugOutputEnabled{environment_enables_output()};

int
debug_printf(const char* format, ...)
{
	char stackBuffer[512];
	va_list args;
	va_start(args, format);
	int length = vsnprintf(stackBuffer, sizeof(stackBuffer), format, args);
	va_end(args);
	if (length < 0)
		return length;

	std::string line;
	// vsnprintf returns the full length without the terminator, so 511 characters fit and 512 take
	// the longer path.
	if (length < (int)sizeof(stackBuffer)) {
		line.assign(stackBuffer, length);
	} else {
		line.resize(length);
		// The first pass used up the arguments, so they are started again.
		va_start(args, format);
		vsnprintf(line.data(), length + 1, format, args);
		va_end(args);
	}

	std::lock_guard<std::mutex> guard(sCaptureLock);
	if (sCaptured != nullptr)
		sCaptured->append(line);
	else
		fputs(line.c_str(), stderr);
	return length;
}

DebugCapture::DebugCapture()
{
	std::lock_guard<std::mutex> guard(sCaptureLock);
	// Captures share one string, so starting another discards the text collected so far.
	delete sCaptured;
	sCaptured = new std::string;
	gDebugOutputEnabled.store(true);
}

DebugCapture::~DebugCapture()
{
	std::lock_guard<std::mutex> guard(sCaptureLock);
	delete sCaptured;
	sCaptured = nullptr;
	gDebugOutputEnabled.store(environment_enables_output());
}

std::string
DebugCapture::Text() const
{
	std::lock_guard<std::mutex> guard(sCaptureLock);
	return sCaptured != nullptr ? *sCaptured : std::string();
}

bool
DebugCapture::Contains(const char* text) const
{
	return Text().find(text) != std::string::npos;
}

void
DebugCapture::Clear()
{
	std::lock_guard<std::mutex> guard(sCaptureLock);
	if (sCaptured != nullptr)
		sCaptured->clear();
}

} // namespace BPrivate
