/*
 * Splits the process's command line into arguments and turns them into launch messages, arguments
 * first and refs second. The form without arguments does the splitting, then hands over to the
 * other.
 */
#include "LaunchMessages.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <Entry.h>
#include <Looper.h>
#include <Message.h>

namespace BPrivate {

void
post_launch_messages(BLooper* application)
{
	// The kernel keeps the command line as 0-terminated strings, one after the other.
	std::ifstream file("/proc/self/cmdline", std::ios::binary);
	std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::vector<std::string> arguments;
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\0', start);
		// Text without a closing 0 runs to its end; start then passes the size and the loop stops.
		if (end == std::string::npos)
			end = text.size();
		arguments.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	// These pointers refer into arguments, which must stay unchanged until the call below returns.
	std::vector<const char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(argument.c_str());
	post_launch_messages(application, (int)argv.size(), argv.data());
}

void
post_launch_messages(BLooper* application, int argc, const char* const* argv)
{
	if (application == nullptr || argc <= 1)
		return;
	BMessage arguments(B_ARGV_RECEIVED);
	arguments.AddInt32("argc", argc);
	for (int i = 0; i < argc; i++)
		arguments.AddString("argv", argv[i]);
	application->PostMessage(&arguments);

	BMessage refs(B_REFS_RECEIVED);
	// Starts at 1, since argv[0] is the program. lstat does not follow links, so a dangling
	// symbolic link passes this test too.
	for (int i = 1; i < argc; i++) {
		struct stat st;
		entry_ref ref;
		if (lstat(argv[i], &st) == 0 && get_ref_for_path(argv[i], &ref) == B_OK)
			refs.AddRef("refs", &ref);
	}
	if (!refs.IsEmpty())
		application->PostMessage(&refs);
}

} // namespace BPrivate
