#ifndef RUN_COMMAND_H
#define RUN_COMMAND_H

#include <string>
#include <vector>

// Runs a shell command and gives back what it wrote to standard output; *status is its
// exit status, or -1 when it could not run or was killed.
std::string run_command(const std::string& command, int* status);

// Runs a shell command (an encoder, a format's own checker such as "ogginfo" or "flac -t")
// with everything it writes dropped; true when it ends with status 0.
bool run_quietly(const std::string& command);

// The lines of a command's output, without their line ends; a last line without one counts.
std::vector<std::string> lines_of(const std::string& output);

// text in single quotes, as one word for the shell.
std::string shell_quoted(const std::string& text);

#endif // RUN_COMMAND_H
