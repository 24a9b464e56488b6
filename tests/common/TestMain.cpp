// Every test program starts here: headless Qt, and a private home and settings folder so
// that no test touches the user's real ones.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include <GuiContext.h>

#include "common/TempDir.h"
#include "common/XvfbRun.h"

static const char* const kTestHome = "QUORVANE_TEST_HOME";

// A death test's child that checks how the GUI context starts must find none started.
static bool
is_death_test_child(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		if (strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
			return true;
	}
	return false;
}

int
main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	// A death test's child runs this main again and may end without running destructors:
	// it keeps the home of its parent, which removes it.
	if (getenv(kTestHome) == nullptr) {
		static TempDir home;
		setenv(kTestHome, home.Path(), 1);
	}
	std::string home = getenv(kTestHome);
	setenv("HOME", home.c_str(), 1);
	setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
	setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
	// The programs a test starts get a runtime folder of their own: in the session's, a
	// launch would reach the user's running program or another test's, and without one Qt
	// would make one in /tmp and leave it there. The session's is kept for what all test
	// runs share. A test program that a test runs again keeps the folder it is given.
	if (getenv(kSessionRuntimeDir) == nullptr) {
		const char* session = getenv("XDG_RUNTIME_DIR");
		setenv(kSessionRuntimeDir, session != nullptr ? session : QUORVANE_BINARY_DIR, 1);
		std::string runtime = home + "/runtime";
		mkdir(runtime.c_str(), 0700);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	}
	// What the application object does as it is built, for the tests that have none.
	if (!is_death_test_child(argc, argv))
		BPrivate::start_gui_context();
	::testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
