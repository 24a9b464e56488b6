// Every test program starts here: headless Qt, and a private home and settings folder so
// that no test touches the user's real ones.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "common/TempDir.h"

int
main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	static TempDir home;
	setenv("HOME", home.Path(), 1);
	setenv("XDG_CONFIG_HOME", (std::string(home.Path()) + "/config").c_str(), 1);
	::testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
