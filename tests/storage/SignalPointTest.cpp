// A thread that only walks folders and opens nodes still stops at once when signalled:
// each of these calls is a point where its pending signal handlers run.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>

#include <atomic>
#include <string>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <OS.h>

#include "common/TempDir.h"

namespace {

struct Walker
{
	std::string folder;
	int operation;
	std::atomic<bool> started{false};
};

void
stop_here(int)
{
	exit_thread(0);
}

// Repeats one storage call for a few seconds; returning means no signal ever ran.
int32
walk(void* data)
{
	Walker* walker = static_cast<Walker*>(data);
	std::string file = walker->folder + "/song.mp3";
	BDirectory directory(walker->folder.c_str());
	bigtime_t end = system_time() + 5000000;
	while (system_time() < end) {
		entry_ref ref;
		switch (walker->operation) {
			case 0: {
				BNode node(file.c_str());
				break;
			}
			case 1: {
				BFile opened(file.c_str(), B_READ_ONLY);
				break;
			}
			case 2: {
				BDirectory folder(walker->folder.c_str());
				break;
			}
			case 3:
				if (directory.GetNextRef(&ref) != B_OK)
					directory.Rewind();
				break;
		}
		walker->started = true;
	}
	return 1;
}

} // namespace

TEST(SignalPoint, StorageCallsRunThePendingHandler)
{
	TempDir dir;
	FILE* file = fopen(dir.File("song.mp3").c_str(), "w");
	ASSERT_NE(file, nullptr);
	fclose(file);
	void (*previous)(int) = signal(SIGQUIT, stop_here);
	const char* names[] = {"BNode open", "BFile open", "BDirectory open", "GetNextRef"};
	for (int operation = 0; operation < 4; operation++) {
		Walker walker;
		walker.folder = dir.Path();
		walker.operation = operation;
		thread_id thread = spawn_thread(walk, "Walker", B_NORMAL_PRIORITY, &walker);
		resume_thread(thread);
		while (!walker.started)
			snooze(1000);
		send_signal(thread, SIGQUIT);
		status_t exitValue = -1;
		wait_for_thread(thread, &exitValue);
		EXPECT_EQ(exitValue, 0) << names[operation];
	}
	signal(SIGQUIT, previous);
}
