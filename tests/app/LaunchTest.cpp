// A launch of a program that runs once per user hands its documents to the running one, over
// a socket in the user's runtime folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Application.h>
#include <Entry.h>
#include <LaunchMessages.h>
#include <Message.h>
#include <OS.h>

#include "LaunchServer.h"
#include "common/FinishesWithin.h"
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
		// Where a launch without a private runtime folder makes one.
		Keep("TMPDIR", fTemporary.Path());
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

	std::string SocketPath() const { return SocketIn(fRuntime.Path()); }
	static std::string SocketIn(const std::string& folder)
	{
		return folder + "/application-x-vnd.quorvane-launch-test@:launch-test.launch";
	}
	std::string FallbackFolder() const
	{
		return std::string(fTemporary.Path()) + "/quorvane-" + std::to_string(geteuid());
	}
	static int Connect(const std::string& path)
	{
		int connection = socket(AF_UNIX, SOCK_STREAM, 0);
		sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
		if (connect(connection, (sockaddr*)&address, sizeof(address)) != 0) {
			close(connection);
			return -1;
		}
		return connection;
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
	TempDir fTemporary;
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

// Files of one folder share its look-up; each argument still names the file its own text
// names, through links, "." and ".." and trailing slashes.
TEST_F(Launch, EachArgumentBecomesTheRefOfTheFileItNames)
{
	std::string one = fFiles.File("One");
	std::string two = fFiles.File("Two");
	ASSERT_EQ(mkdir(one.c_str(), 0700), 0);
	ASSERT_EQ(mkdir(two.c_str(), 0700), 0);
	for (const std::string& file : {one + "/a.mp3", one + "/b.mp3", two + "/a.mp3"})
		fclose(fopen(file.c_str(), "w"));
	ASSERT_EQ(symlink(two.c_str(), fFiles.File("Link").c_str()), 0);
	std::vector<std::string> paths = {one + "/a.mp3", one + "/b.mp3",
	                                  two + "/a.mp3", one + "/missing.mp3",
	                                  one + "/b.mp3", two + "/../One/a.mp3",
	                                  one + "/a.mp3", fFiles.File("Link") + "/a.mp3",
	                                  one + "/",      two + "/.",
	                                  two + "/..",    one + "/a.mp3"};
	std::vector<const char*> argv = {"program"};
	std::vector<entry_ref> expected;
	for (const std::string& path : paths) {
		argv.push_back(path.c_str());
		entry_ref ref;
		if (access(path.c_str(), F_OK) == 0) {
			ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
			expected.push_back(ref);
		}
	}
	ASSERT_EQ(expected.size(), paths.size() - 1);

	RefsApplication* app = new RefsApplication;
	BPrivate::post_launch_messages(app, int(argv.size()), argv.data());
	app->PostMessage(B_QUIT_REQUESTED);
	app->Run();
	EXPECT_EQ(app->fRefs, expected);
	delete app;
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

// A program that makes no launch, or trickles one in, keeps no other launch out: each
// connection has a short time for its whole launch, and several are read at once. More are
// held here than the program reads at once.
TEST_F(Launch, HeldConnectionsDoNotKeepALaunchOut)
{
	const char* alone[] = {"program"};
	ASSERT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
	RefsApplication* app = new RefsApplication;
	std::vector<int> held;
	bool handed = false;
	RunBeside(app, [&] {
		for (int i = 0; i < 20; i++) {
			int connection = Connect(SocketPath());
			if (connection >= 0 && send(connection, "\x10", 1, MSG_NOSIGNAL) == 1)
				held.push_back(connection);
		}
		const char* argv[] = {"program", "/"};
		handed = BPrivate::hand_launch_to_running(kSignature, 2, argv);
	});
	for (int connection : held)
		close(connection);
	EXPECT_EQ(held.size(), 20u);
	EXPECT_TRUE(handed);
	EXPECT_EQ(app->fRefs.size(), 1u);
	delete app;
}

// A program that holds the signature but takes no connection (it hangs, its queue is full)
// does not keep a launch waiting for ever: the launch gives up and runs on its own.
TEST_F(Launch, ALaunchGivesUpOnAProgramThatTakesNoConnection)
{
	int lock = open((SocketPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
	ASSERT_EQ(flock(lock, LOCK_EX), 0);
	int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	snprintf(address.sun_path, sizeof(address.sun_path), "%s", SocketPath().c_str());
	ASSERT_EQ(bind(listening, (sockaddr*)&address, sizeof(address)), 0);
	ASSERT_EQ(listen(listening, 0), 0);
	std::vector<int> queued;
	for (int i = 0; i < 100; i++) {
		int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
		if (connect(connection, (sockaddr*)&address, sizeof(address)) != 0) {
			close(connection);
			break;
		}
		queued.push_back(connection);
	}

	auto handed = std::make_shared<std::atomic<int>>(-1);
	bool ended = finishes_within(30, [handed] {
		const char* alone[] = {"program"};
		*handed = BPrivate::hand_launch_to_running(kSignature, 1, alone) ? 1 : 0;
	});
	// Lets a launch that still waits go.
	close(listening);
	for (int connection : queued)
		close(connection);
	close(lock);
	EXPECT_TRUE(ended);
	EXPECT_EQ(*handed, 0);
}

// A runtime folder that others can enter, or a link, could be another user's: a launch
// keeps out of it and meets the others in a private folder of its own. A folder of that
// name that is not private is not used either.
TEST_F(Launch, ARuntimeFolderThatIsNotPrivateIsNotUsed)
{
	std::string shared = fFiles.File("shared");
	ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
	ASSERT_EQ(chmod(shared.c_str(), 0711), 0);
	std::string target = fFiles.File("private");
	ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
	std::string link = fFiles.File("link");
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	const char* alone[] = {"program"};
	for (const std::string& runtime : {shared, link}) {
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		ASSERT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
		EXPECT_EQ(access(SocketIn(FallbackFolder()).c_str(), F_OK), 0) << runtime;
		BPrivate::stop_serving_launches();
	}
	EXPECT_TRUE(std::filesystem::is_empty(shared));
	EXPECT_TRUE(std::filesystem::is_empty(target));

	unsetenv("XDG_RUNTIME_DIR");
	ASSERT_EQ(chmod(FallbackFolder().c_str(), 0755), 0);
	EXPECT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
	EXPECT_NE(access(SocketIn(FallbackFolder()).c_str(), F_OK), 0);
}

// Without a runtime folder (a session started without a login manager, sudo), a second
// launch joins the first all the same.
TEST_F(Launch, WithoutARuntimeFolderLaunchesMeetInAPrivateOne)
{
	unsetenv("XDG_RUNTIME_DIR");
	const char* alone[] = {"program"};
	ASSERT_FALSE(BPrivate::hand_launch_to_running(kSignature, 1, alone));
	struct stat st;
	ASSERT_EQ(lstat(FallbackFolder().c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(st.st_mode & 07777, 0700u);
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
	// The other user's own, and the socket open to everyone, so that only the check of the
	// peer's user keeps the other out.
	ASSERT_EQ(chown(fRuntime.Path(), 65534, 65534), 0);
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
