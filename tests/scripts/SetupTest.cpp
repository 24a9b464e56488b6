// The set-up as a user without root and without sudo meets it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "common/RunCommand.h"
#include "common/TempDir.h"

namespace {

TEST(Setup, WithoutRootOrSudoSaysInOneLineWhatToInstall)
{
	TempDir dir;
	std::string list = dir.File("packages.txt");
	std::ofstream(list) << "# a list\ncoreutils\nquorvane-missing-one\nquorvane-missing-two\n";
	// A PATH with the tools the script needs and no sudo.
	std::string bin = dir.File("bin");
	std::string links = "mkdir '" + bin + "'";
	for (const char* tool : {"sh", "grep", "dpkg-query", "id"})
		links += " && ln -s \"$(command -v " + std::string(tool) + ")\" '" + bin + "/'";
	int status;
	std::string output = run_command(links + " 2>&1", &status);
	ASSERT_EQ(status, 0) << output;
	chmod(dir.Path(), 0755);

	std::string asUser =
	    getuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
	output = run_command(asUser + "env PATH='" + bin +
	                         "' sh " QUORVANE_SOURCE_DIR "/scripts/setup '" + list + "' 2>&1",
	                     &status);
	EXPECT_NE(status, 0);
	EXPECT_EQ(output, "Missing packages; as root, run: apt-get install --no-install-recommends "
	                  "quorvane-missing-one quorvane-missing-two\n");
}

} // namespace
