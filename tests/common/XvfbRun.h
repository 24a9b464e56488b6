#ifndef XVFB_RUN_H
#define XVFB_RUN_H

#include <string>

// The session's runtime folder as the test run found it (the build folder when the session
// names none): the tests themselves run with a runtime folder of their own.
constexpr const char* kSessionRuntimeDir = "QUORVANE_SESSION_RUNTIME_DIR";

// The start of a shell command that runs the rest of it under a fresh X server of
// xvfb-run. Two xvfb-run -a started at once can pick the same server number, so they take
// turns on a lock in the session's runtime folder.
std::string xvfb_run(const std::string& serverArguments = "");

// The same, with a window manager beside the command, as on a desktop.
std::string xvfb_run_with_window_manager(const std::string& serverArguments = "");

#endif // XVFB_RUN_H
