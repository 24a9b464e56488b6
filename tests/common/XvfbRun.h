#ifndef XVFB_RUN_H
#define XVFB_RUN_H

#include <string>

// The start of a shell command that runs the rest of it under a fresh X server of
// xvfb-run. Two xvfb-run -a started at once can pick the same server number, so they take
// turns on a lock in the user's runtime folder (the test programs point it into the build
// folder when the session names none).
std::string xvfb_run(const std::string& serverArguments = "");

#endif // XVFB_RUN_H
