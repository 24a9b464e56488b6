// The platform's own service threads end at the exit before the static objects go, also
// while other threads still look types up.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <Node.h>
#include <NodeInfo.h>
#include <OS.h>
#include <StorageDefs.h>

#include "common/TempDir.h"
#include "common/FreshSettings.h"

namespace {

int
count_service_threads()
{
	int count = 0;
	DIR* tasks = opendir("/proc/self/task");
	while (struct dirent* task = readdir(tasks)) {
		std::string comm = std::string("/proc/self/task/") + task->d_name + "/comm";
		FILE* file = fopen(comm.c_str(), "r");
		char name[32] = {};
		if (file == nullptr)
			continue;
		if (fgets(name, sizeof(name), file) != nullptr && strncmp(name, "qv-", 3) == 0)
			count++;
		fclose(file);
	}
	closedir(tasks);
	return count;
}

// Runs last of the exit handlers: ends the process with the number of service threads
// (named "qv-...") still alive. A thread just joined may show in /proc for a moment more.
void
exit_with_service_thread_count()
{
	int count = count_service_threads();
	for (int wait = 0; wait < 2000 && count > 0; wait++) {
		usleep(1000);
		count = count_service_threads();
	}
	_exit(count);
}

void
look_up(const std::string& path)
{
	BNode node(path.c_str());
	char type[B_MIME_TYPE_LENGTH];
	BNodeInfo(&node).GetType(type);
}

std::string
unnamed_file(const TempDir& dir)
{
	// Neither its name nor its type attribute says anything, so its content is sniffed.
	std::string path = dir.File("unnamed");
	FILE* file = fopen(path.c_str(), "wb");
	fwrite("ID3\x03\0\0\0\0\0\0", 1, 10, file);
	fclose(file);
	return path;
}

} // namespace

TEST(ServiceThreads, AServiceThreadIsAPlatformThreadThatFindThreadKnows)
{
	FreshSettings settings;
	TempDir dir;
	look_up(unnamed_file(dir));
	EXPECT_GT(find_thread("qv-sniffer"), 0);
}

TEST(ServiceThreadsDeathTest, EveryServiceThreadEndsBeforeTheStaticObjectsGo)
{
	// The child is forked at EXPECT_EXIT, so the folders below stay the parent's to remove.
	GTEST_FLAG_SET(death_test_style, "fast");
	FreshSettings settings;
	TempDir dir;
	std::string path = unnamed_file(dir);
	EXPECT_EXIT(
	    {
		    atexit(&exit_with_service_thread_count);
		    look_up(path);
		    std::thread([path] {
			    while (true)
				    look_up(path);
		    }).detach();
		    exit(0);
	    },
	    ::testing::ExitedWithCode(0), "");
}
