#ifndef RUN_COMMAND_H
#define RUN_COMMAND_H

#include <string>

// Runs a shell command and gives back what it wrote to standard output; *status is its
// exit status, or -1 when it could not run or was killed.
std::string run_command(const std::string& command, int* status);

#endif // RUN_COMMAND_H
