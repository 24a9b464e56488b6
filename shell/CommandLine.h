#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <stdio.h>

#include <vector>

// A program's command line: "--help" (or "-h") and "--version" print and end the program
// with status 0, any other option is refused with one line and status 2, and every other
// argument is a document. "--" ends the options, so that a file whose name starts with
// "-" can be named after it. Nothing here opens a window, so the check comes first.
class CommandLine
{
public:
	CommandLine(const char* program, const char* usage);

	// Returns true when the program goes on with Arguments(); otherwise it ends with
	// ExitStatus(), the answer already written to output or errors.
	bool Parse(int argc, const char* const* argv, FILE* output = stdout, FILE* errors = stderr);

	int ExitStatus() const { return fExitStatus; }

	// The program's name and the documents, as a launch hands them on.
	int CountArguments() const { return (int)fArguments.size(); }
	const char* const* Arguments() const { return fArguments.data(); }

private:
	void _Option(const char* argument, FILE* output, FILE* errors);

	const char* fProgram;
	const char* fUsage;
	std::vector<const char*> fArguments;
	int fExitStatus;
};

#endif // COMMAND_LINE_H
