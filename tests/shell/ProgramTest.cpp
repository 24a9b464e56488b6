// The built programs themselves, run as a user runs them: under a real X server, quit with
// Ctrl+Q.
#include "ShellTest.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>

static const std::string kShell = QUORVANE_BINARY_DIR "/shell/";
static const std::string kScript = QUORVANE_SOURCE_DIR "/tests/shell/run_under_x.sh";

static std::string
output_of(const std::string& command, int* status)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr) {
		*status = -1;
		return output;
	}
	char buffer[512];
	size_t length;
	while ((length = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, length);
	int result = pclose(pipe);
	*status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
	return output;
}

static bool
is_png(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	char signature[8] = {};
	file.read(signature, 8);
	return file && std::string(signature, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

class ProgramTest : public ::testing::Test
{
protected:
	// Runs the program under xvfb-run; its window is pictured, then quit with Ctrl+Q.
	int RunUnderX(const std::string& program, const std::string& argument)
	{
		// Two xvfb-run -a started at once can pick the same server number: take turns.
		std::string command = "flock -o /tmp/quorvane-xvfb.lock xvfb-run -a " + kScript + " '" +
		                      Shot() + "' '" + kShell + program + "' '" + argument + "' 2>&1";
		int status;
		fOutput = output_of(command, &status);
		// On a loaded machine a fresh X server now and then takes no window; try one more.
		if (fOutput.find("no main window appeared") != std::string::npos)
			fOutput = output_of(command, &status);
		return status;
	}

	std::string Shot() const { return std::string(fDir.Path()) + "/window.png"; }
	// The main window's size as the script printed it, such as "652x466".
	std::string WindowSize() const
	{
		size_t start = fOutput.find("size ");
		if (start == std::string::npos)
			return "";
		start += 5;
		return fOutput.substr(start, fOutput.find('\n', start) - start);
	}
	std::string Folder()
	{
		std::string folder = make_folder(std::string(fDir.Path()) + "/Music");
		make_mp3(folder + "/Song.mp3");
		return folder;
	}

	TempDir fDir;
	std::string fOutput;
};

TEST_F(ProgramTest, ProgramShowsItsWindowUnderXAndQuitsOnCtrlQ)
{
	EXPECT_EQ(RunUnderX("quorvane", Folder()), 0) << fOutput;
	EXPECT_TRUE(is_png(Shot()));
}

TEST_F(ProgramTest, HostOpensTheAddOnsWindowAndEndsAfterIt)
{
	EXPECT_EQ(RunUnderX("quorvane-open", Folder()), 0) << fOutput;
	EXPECT_TRUE(is_png(Shot()));
}

// The add-on builds its window on the host's calling thread, not on the main thread; its
// text is measured all the same, so the window is laid out as the program's own.
TEST_F(ProgramTest, HostLaysTheWindowOutAsTheProgramDoes)
{
	std::string folder = Folder();
	ASSERT_EQ(RunUnderX("quorvane", folder), 0) << fOutput;
	std::string programSize = WindowSize();
	ASSERT_EQ(RunUnderX("quorvane-open", folder), 0) << fOutput;
	EXPECT_FALSE(programSize.empty());
	EXPECT_EQ(WindowSize(), programSize);
}

TEST_F(ProgramTest, AddOnExportsProcessRefsAndCarriesNoPlatform)
{
	int status;
	std::string library = kShell + "libquorvane-addon.so";
	std::string exported = output_of("nm -D --defined-only '" + library + "'", &status);
	ASSERT_EQ(status, 0);
	EXPECT_NE(exported.find(" T process_refs\n"), std::string::npos) << exported;
	// The host's platform serves the add-on: one application object, one display.
	EXPECT_EQ(exported.find("be_app"), std::string::npos) << exported;
	std::string needed = output_of("nm -D --undefined-only '" + library + "'", &status);
	EXPECT_NE(needed.find("be_app"), std::string::npos);
}

TEST_F(ProgramTest, WithoutADisplayTheProgramSaysSoAndFails)
{
	int status;
	std::string output = output_of("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
	                                   kShell + "quorvane' 2>&1",
	                               &status);
	EXPECT_NE(status, 0);
	EXPECT_NE(output.find("cannot open the display"), std::string::npos) << output;
}
