/*
 * Builds command prefixes that end in a space, so a caller appends its own command directly.
 */
#include "common/XvfbRun.h"

#include <stdlib.h>

std::string
xvfb_run(const std::string& serverArguments)
{
	const char* runtime = getenv(kSessionRuntimeDir);
	std::string lock =
	    std::string(runtime != nullptr ? runtime : QUORVANE_BINARY_DIR) + "/quorvane-xvfb.lock";
	// With -o the command does not inherit the lock's descriptor, so a process it leaves behind
	// cannot keep the lock.
	std::string command = "flock -o '" + lock + "' xvfb-run -a ";
	if (!serverArguments.empty())
		command += "-s '" + serverArguments + "' ";
	return command;
}

std::string
xvfb_run_with_window_manager(const std::string& serverArguments)
{
	return xvfb_run(serverArguments) + "'" QUORVANE_SOURCE_DIR
	                                   "/tests/common/with_window_manager.sh' ";
}
