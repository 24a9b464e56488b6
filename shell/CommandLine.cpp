/*
 * Splits a command line into options and documents in one pass from left to right, ending at the
 * first option, which _Option answers at once.
 */
#include "shell/CommandLine.h"

#include <string.h>

#include "Version.h"

static const int kRefused = 2;

CommandLine::CommandLine(const char* program, const char* usage)
    : fProgram(program), fUsage(usage), fExitStatus(0)
{
}

bool
CommandLine::Parse(int argc, const char* const* argv, FILE* output, FILE* errors)
{
	fArguments.clear();
	// Slot 0 is filled even when argc is 0, so the documents start at index 1 as in argv.
	fArguments.push_back(argc > 0 ? argv[0] : fProgram);
	fExitStatus = 0;
	bool options = true;
	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		// Only the first "--" is dropped: "-- -a --" yields the files "-a" and "--".
		if (options && strcmp(argument, "--") == 0) {
			options = false;
			continue;
		}
		// A lone "-" is no option; it names a file like any other word.
		if (options && argument[0] == '-' && argument[1] != '\0') {
			_Option(argument, output, errors);
			return false;
		}
		// The pointer is kept, not a copy, so argv's strings must outlive the use of Arguments().
		fArguments.push_back(argument);
	}
	return true;
}

void
CommandLine::_Option(const char* argument, FILE* output, FILE* errors)
{
	if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0) {
		fputs(fUsage, output);
		fputs("\n  -h, --help     show this help and exit\n"
		      "      --version  show the version and exit\n"
		      "      --         end the options: every argument after it is a file\n",
		      output);
	} else if (strcmp(argument, "--version") == 0) {
		fprintf(output, "%s %s\n", fProgram, kVersion);
	} else {
		fprintf(errors, "%s: unknown option '%s' (see %s --help)\n", fProgram, argument, fProgram);
		// Help and version leave the 0 that Parse set.
		fExitStatus = kRefused;
	}
	fflush(output);
}
