/*
 * Runs shell commands through popen and handles the text on both sides: shell_quoted for words
 * going in, lines_of for output coming back.
 */
#include "common/RunCommand.h"

#include <stdio.h>
#include <sys/wait.h>

std::string
run_command(const std::string& command, int* status)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr) {
		*status = -1;
		return output;
	}
	char buffer[512];
	size_t length;
	// Appending by length keeps NUL bytes, which getfattr_value needs for binary data.
	while ((length = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, length);
	int result = pclose(pipe);
	*status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
	return output;
}

bool
run_quietly(const std::string& command)
{
	int status;
	run_command(command + " >/dev/null 2>&1", &status);
	return status == 0;
}

std::vector<std::string>
lines_of(const std::string& output)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		lines.push_back(output.substr(start, end - start));
		// "a\n\nb\n" gives "a", "" and "b": the final newline adds no empty line.
		start = end + 1;
	}
	return lines;
}

std::string
shell_quoted(const std::string& text)
{
	std::string result = "'";
	for (char c : text) {
		// Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
		if (c == '\'')
			result += "'\\''";
		else
			result += c;
	}
	return result + "'";
}
