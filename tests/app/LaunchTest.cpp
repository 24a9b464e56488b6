// A launch of a program that runs once per user hands its documents to the running one, over
// a socket in the user's runtime folder.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <Application.h>
#include <Entry.h>
#include <LaunchMessages.h>
#include <Message.h>
#include <OS.h>

#include "LaunchServer.h"
#include "common/TempDir.h"

namespace {

const char* const kSignature = "application/x-vnd.quorvane-launch-test";
const char* const kDisplay = ":launch-test";
// Where the other user's launch finds the runtime folder of the test that starts it.
const char* const kOtherUserRuntime = "QUORVANE_LAUNCH_TEST_RUNTIME";

class RefsApplication : public BApplication
{
public:
	RefsApplication() : BApplication(kSignature) {}

	void RefsReceived(BMessage* message) override
	{
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			fRefs.push_back(ref);
	}

	std::vector<entry_ref> fRefs;
};

class Launch : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Keep("XDG_RUNTIME_DIR", fRuntime.Path());
		Keep("DISPLAY", kDisplay);
		Keep("WAYLAND_DISPLAY", nullptr);
	}

	void TearDown() override
	{
		BPrivate::stop_serving_launches();
		for (const auto& [name, value] : fKept) {
			if (value.first)
				setenv(name.c_str(), value.second.c_str(), 1);
			else
				unsetenv(name.c_str());
		}
	}

	void Keep(const char* name, const char* value)
	{
		const char* old = getenv(name);
		fKept.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
		if (value != nullptr)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}

	std::string SocketPath() const
	{
		return std::string(fRuntime.Path()) +
		       "/application-x-vnd.quorvane-launch-test@:launch-test.launch";
	}

	// Runs the application while another thread does the work, until the work is done.
	static void RunBeside(BApplication* app, std::function<void()> work)
	{
		thread_id helper = spawn_thread(
		    [](void* data) -> int32 {
			    (*static_cast<std::function<void()>*>(data))();
			    be_app->PostMessage(B_QUIT_REQUESTED);
			    return 0;
		    },
		    "beside the application", B_NORMAL_PRIORITY, &work);
		resume_thread(helper);
		app->Run();
		wait_for_thread(helper, nullptr);
	}

	// Whether a second launch, made while the application runs, was handed over.
	static bool RunWithSecondLaunch(BApplication* app, std::vector<const char*> argv)
	{
		bool handed = false;
		RunBeside(app, [&] {
			handed = BPrivate::hand_launch_to_running(kSignature, int(argv.size()), argv.data());
		});
		return handed;
	}

	TempDir fRuntime;
	TempDir fFiles;
	std::vector<std::pair<std::string, std::pair<bool, std::string>>> fKept;
};

TEST_F(Launch, ASecondLaunchHandsItsDocumentsToTheRunningProgram)
{
	// File names are bytes: one that is not UTF-8 arrives all the same.
	std::string song = fFiles.File("Bj\xf6rk.mp3");
	fclose(fopen(song.c_str(), "w"));
	const char* alone[] = {"program"};
	ASSERT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
	RefsApplication* app = new RefsApplication;

	// Named relative to the second launch's own folder; an empty argument names no file,
	// as on a first launch, and not that folder.
	char folder[4096];
	ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
	ASSERT_EQ(chdir(fFiles.Path()), 0);
	bool handed = RunWithSecondLaunch(app, {"program", "", "Bj\xf6rk.mp3"});
	ASSERT_EQ(chdir(folder), 0);

	EXPECT_TRUE(handed);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(song.c_str(), &ref), B_OK);
	EXPECT_EQ(app->fRefs, std::vector<entry_ref>{ref});
	delete app;

	// Once the program has ended, the next launch runs on its own.
	EXPECT_NE(access(SocketPath().c_str(), F_OK), 0);
	EXPECT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
}

TEST_F(Launch, TheSocketOfAProgramThatDiedIsTakenOver)
{
	// Bound and never unlinked, as a killed program leaves it; nobody holds the lock.
	int stale = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	snprintf(address.sun_path, sizeof(address.sun_path), "%s", SocketPath().c_str());
	ASSERT_EQ(bind(stale, (sockaddr*)&address, sizeof(address)), 0);
	close(stale);

	const char* alone[] = {"program"};
	bigtime_t start = system_time();
	EXPECT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
	EXPECT_LT(system_time() - start, 1000000);
	RefsApplication* app = new RefsApplication;
	EXPECT_TRUE(RunWithSecondLaunch(app, {"program"}));
	delete app;
}

// The other user's side of the test below, run by it as another program.
TEST(LaunchAsAnotherUser, IsNotHandedOver)
{
	const char* runtime = getenv(kOtherUserRuntime);
	if (runtime == nullptr)
		GTEST_SKIP() << "run by Launch.AnotherUsersLaunchIsNotHandedOver";
	std::string own = getenv("XDG_RUNTIME_DIR");
	setenv("XDG_RUNTIME_DIR", runtime, 1);
	setenv("DISPLAY", kDisplay, 1);
	unsetenv("WAYLAND_DISPLAY");
	const char* argv[] = {"program", "/"};
	EXPECT_FALSE(BPrivate::hand_launch_to_running(kSignature, 2, argv));
	// Qt looks for its own at the end, and makes one where it finds none of this user's.
	setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
}

TEST_F(Launch, AnotherUsersLaunchIsNotHandedOver)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs to run a launch as another user";
	const char* alone[] = {"program"};
	ASSERT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
	// Open to everyone, so that only the check of the peer's user keeps the other out.
	chmod(fRuntime.Path(), 0777);
	chmod(SocketPath().c_str(), 0666);
	chmod((SocketPath() + ".lock").c_str(), 0666);
	RefsApplication* app = new RefsApplication;

	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	// The other user's program has a runtime folder of its own.
	std::string ownRuntime = fFiles.File("nobody");
	ASSERT_EQ(mkdir(ownRuntime.c_str(), 0700), 0);
	ASSERT_EQ(chown(ownRuntime.c_str(), 65534, 65534), 0);
	chmod(fFiles.Path(), 0755);
	std::string runtime = getenv("XDG_RUNTIME_DIR");
	setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
	setenv(kOtherUserRuntime, fRuntime.Path(), 1);
	pid_t child = fork();
	if (child == 0) {
		if (setgid(65534) == 0 && setuid(65534) == 0)
			execl(self, self, "--gtest_filter=LaunchAsAnotherUser.*", (char*)NULL);
		_exit(127);
	}
	unsetenv(kOtherUserRuntime);
	setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	ASSERT_GT(child, 0);
	int status = -1;
	RunBeside(app, [&] { waitpid(child, &status, 0); });

	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's launch was handed over";
	EXPECT_TRUE(app->fRefs.empty());
	delete app;
}

} // namespace
