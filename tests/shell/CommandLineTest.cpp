// The programs' command line: the options that end the program and the documents that are
// handed on.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"

namespace {

// What one parse left behind. The arguments are filled only when goesOn is true, so they stay
// empty after an option that ends the program.
struct Outcome
{
	bool goesOn;
	int status;
	std::string output;
	std::string errors;
	std::vector<std::string> arguments;
};

// Runs one CommandLine over argv with both of its streams going to memory, so that a test can
// compare the texts.
Outcome
parse(std::vector<const char*> argv)
{
	char* output = nullptr;
	char* errors = nullptr;
	size_t outputLength = 0;
	size_t errorsLength = 0;
	FILE* out = open_memstream(&output, &outputLength);
	FILE* err = open_memstream(&errors, &errorsLength);
	CommandLine commandLine("quorvane", "Usage: quorvane [OPTION]... [FILE]...\n");
	Outcome outcome;
	outcome.goesOn = commandLine.Parse((int)argv.size(), argv.data(), out, err);
	outcome.status = commandLine.ExitStatus();
	// Closing flushes the streams and settles both buffer pointers, so it has to come before the
	// copies. The buffers are then the caller's to free.
	fclose(out);
	fclose(err);
	outcome.output = output;
	outcome.errors = errors;
	free(output);
	free(errors);
	if (outcome.goesOn) {
		for (int i = 0; i < commandLine.CountArguments(); i++)
			outcome.arguments.push_back(commandLine.Arguments()[i]);
	}
	return outcome;
}

TEST(CommandLine, OptionsThatEndTheProgram)
{
	struct Case
	{
		std::vector<const char*> argv;
		int status;
		const char* output;
		const char* errors;
	} cases[] = {
	    {{"quorvane", "--help"}, 0, "Usage: quorvane", ""},
	    {{"quorvane", "-h", "song.mp3"}, 0, "Usage: quorvane", ""},
	    {{"quorvane", "--version"}, 0, "quorvane " QUORVANE_VERSION "\n", ""},
	    {{"quorvane", "song.mp3", "--version"}, 0, "quorvane " QUORVANE_VERSION "\n", ""},
	    {{"quorvane", "--frobnicate"},
	     2,
	     "",
	     "quorvane: unknown option '--frobnicate' (see quorvane --help)\n"},
	    {{"quorvane", "-x", "--help"}, 2, "", "quorvane: unknown option '-x'"},
	    {{"quorvane", "--help=all"}, 2, "", "quorvane: unknown option '--help=all'"},
	};
	for (const Case& test : cases) {
		Outcome outcome = parse(test.argv);
		SCOPED_TRACE(test.argv[1]);
		EXPECT_FALSE(outcome.goesOn);
		EXPECT_EQ(outcome.status, test.status);
		// Position 0 means the text starts with the expected one; the help may go on after "Usage:
		// quorvane".
		EXPECT_EQ(outcome.output.find(test.output), 0u) << outcome.output;
		EXPECT_EQ(outcome.errors.find(test.errors), 0u) << outcome.errors;
		// A refusal is one line.
		if (test.status != 0) {
			// The first newline is also the last character. An empty text would pass too, as npos
			// equals size() - 1 wrapped around, but the check of its beginning above fails for it.
			EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1);
		}
	}
}

TEST(CommandLine, EveryOtherArgumentIsADocument)
{
	// The program's name stays in front. Only the first "--" is dropped, and what follows it is
	// kept as it is: "a.mp3", "--", "--" leaves "a.mp3" and "--".
	struct Case
	{
		std::vector<const char*> argv;
		std::vector<std::string> arguments;
	} cases[] = {
	    {{"quorvane"}, {"quorvane"}},
	    {{"quorvane", "a.mp3", "Music"}, {"quorvane", "a.mp3", "Music"}},
	    {{"quorvane", "-"}, {"quorvane", "-"}},
	    {{"quorvane", "--", "--help", "-x.mp3"}, {"quorvane", "--help", "-x.mp3"}},
	    {{"quorvane", "a.mp3", "--", "--"}, {"quorvane", "a.mp3", "--"}},
	};
	for (const Case& test : cases) {
		Outcome outcome = parse(test.argv);
		EXPECT_TRUE(outcome.goesOn);
		EXPECT_EQ(outcome.arguments, test.arguments);
		EXPECT_EQ(outcome.output + outcome.errors, "");
	}
}

} // namespace
