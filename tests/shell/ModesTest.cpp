// Both ways in: the application with documents at launch, and the add-on entry inside a
// host's process.
#include "ShellTest.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <AppDefs.h>
#include <Application.h>
#include <LaunchMessages.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <MimeType.h>
#include <OS.h>
#include <UserInput.h>

#include "MimeDatabase.h"
#include "core/MessageCodes.h"
#include "shell/AppWindow.h"
#include "shell/Application.h"

using namespace BPrivate;
using Strings = std::vector<std::string>;

namespace {

// In microseconds, which makes twenty seconds.
const bigtime_t kWaitLimit = 20000000;

// Run() keeps the calling thread until the application quits, so it gets a thread of its own and
// the test can go on. The end of this thread is the sign that the loop has ended.
int32
run_looper(void* data)
{
	static_cast<BApplication*>(data)->Run();
	return 0;
}

struct RefsCall
{
	BMessage message;
	bool returned = false;
	// Whether an adding thread still ran as process_refs returned.
	bool addingAfterReturn = false;
};

int32
call_process_refs(void* data)
{
	RefsCall* call = static_cast<RefsCall*>(data);
	entry_ref folder;
	process_refs(folder, &call->message, NULL);
	call->addingAfterReturn = find_thread(kAddRefsThreadName) >= 0;
	call->returned = true;
	return 0;
}

// Calls process_refs on a thread of its own, as a file manager does, with folder when one
// is given; returns the thread.
thread_id
start_process_refs(RefsCall* call, const std::string& folder)
{
	call->message.what = B_REFS_RECEIVED;
	if (!folder.empty()) {
		entry_ref ref = ref_for(folder);
		call->message.AddRef("refs", &ref);
	}
	thread_id caller = spawn_thread(call_process_refs, "tracker", B_NORMAL_PRIORITY, call);
	resume_thread(caller);
	return caller;
}

// A file manager's application, running on a thread of its own.
struct Host
{
	Host() : application(new BApplication("application/x-vnd.test-file-manager"))
	{
		loop = spawn_thread(run_looper, "host", B_NORMAL_PRIORITY, application);
		resume_thread(loop);
	}

	// Quits the host; B_OK once its loop has ended.
	status_t End()
	{
		application->PostMessage(B_QUIT_REQUESTED);
		status_t status = wait_for_thread(loop, NULL);
		delete application;
		return status;
	}

	BApplication* application;
	thread_id loop;
};

// Whether the window is built and shown: it is built on the caller's thread, which shows
// it once it is whole.
bool
is_shown(BWindow* window)
{
	if (!window->Lock())
		return false;
	bool shown = !window->IsHidden();
	window->Unlock();
	return shown;
}

// The main window once it is shown, found among the application's windows.
AppWindow*
wait_for_main_window()
{
	bigtime_t end = system_time() + kWaitLimit;
	while (system_time() < end) {
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			AppWindow* window = dynamic_cast<AppWindow*>(be_app->WindowAt(i));
			if (window != nullptr && is_shown(window))
				return window;
		}
		snooze(5000);
	}
	return nullptr;
}

int32
count_listed(AppWindow* window)
{
	if (!window->Lock())
		return 0;
	int32 count = dynamic_cast<BListView*>(window->FindView("listView"))->CountItems();
	window->Unlock();
	return count;
}

// What the window lists once at least expected entries are in and every adding thread
// has ended.
Strings
listed_after_adding(AppWindow* window, int32 expected)
{
	bigtime_t end = system_time() + kWaitLimit;
	wait_until_idle(be_app, kWaitLimit);
	wait_until_idle(window, kWaitLimit);
	while ((count_listed(window) < expected || find_thread(kAddRefsThreadName) >= 0) &&
	       system_time() < end)
		snooze(2000);
	for (int round = 0; round < 3; round++)
		wait_until_idle(window, kWaitLimit);
	Strings texts;
	if (!window->Lock())
		return texts;
	BListView* list = dynamic_cast<BListView*>(window->FindView("listView"));
	for (int32 i = 0; i < list->CountItems(); i++)
		texts.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
	window->Unlock();
	return texts;
}

// Quits the main window while it is still listing, as the user does, with Ctrl+Q or with
// B_QUIT_REQUESTED to the application, and then holds the adding thread for a while in the
// file type database's lock, which is no platform call: as a system call on a slow or hung
// network file system holds it.
struct Quitter
{
	bool byShortcut;
	bigtime_t hold;
};

int32
quit_while_listing(void* data)
{
	Quitter* quitter = static_cast<Quitter*>(data);
	AppWindow* window = wait_for_main_window();
	if (window == nullptr)
		_exit(3);
	bigtime_t end = system_time() + kWaitLimit;
	while (count_listed(window) < 200 && system_time() < end)
		snooze(1000);
	MimeDatabase::Default().Change("audio/x-mpeg", [quitter, window](BMessage*) {
		if (find_thread(kAddRefsThreadName) < 0 || !wait_until_adding_thread_is_held())
			_exit(4);
		if (quitter->byShortcut)
			user_shortcut(window, 'Q', UserWait::kNoWait);
		else
			be_app->PostMessage(B_QUIT_REQUESTED);
		snooze(quitter->hold);
		return B_ERROR;
	});
	return 0;
}

void
start_quitter(Quitter* quitter)
{
	resume_thread(spawn_thread(quit_while_listing, "quitter", B_NORMAL_PRIORITY, quitter));
}

bool
ogg_type_installed()
{
	return BMimeType("audio/x-vorbis").IsInstalled();
}

} // namespace

// Built on the plain test class and not on ShellTest, whose SetUp would already register the Ogg
// type and open a window. Here the application or the add-on has to do that itself.
class ModesTest : public ::testing::Test
{
protected:
	std::string Path(const char* name) const { return std::string(fDir.Path()) + "/" + name; }

	TempDir fDir;
};

TEST_F(ModesTest, ApplicationListsTheAudioFilesNamedOnItsCommandLine)
{
	BMimeType("audio/x-vorbis").Delete();
	std::string folder = make_folder(Path("Music"));
	make_ogg(folder + "/Song.ogg");
	make_file(folder + "/lyrics.txt", "la la\n");
	std::string single = make_mp3(Path("Single.mp3"));

	Application* application = new Application();
	EXPECT_TRUE(ogg_type_installed());
	const char* argv[] = {"quorvane", "--verbose", folder.c_str(), single.c_str(), "missing"};
	post_launch_messages(application, 5, argv);
	thread_id loop = spawn_thread(run_looper, "application test", B_NORMAL_PRIORITY, application);
	resume_thread(loop);

	AppWindow* window = wait_for_main_window();
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(listed_after_adding(window, 2), (Strings{"Single.mp3", "Song.ogg"}));

	// Closing the window ends the application's loop.
	ASSERT_EQ(user_close(window, UserWait::kNoWait), B_OK);
	status_t exitValue;
	EXPECT_EQ(wait_for_thread(loop, &exitValue), B_OK);
	delete application;
}

TEST_F(ModesTest, AddOnReturnsOnlyAfterTheWindowClosedAndLeavesTheHostRunning)
{
	BMimeType("audio/x-vorbis").Delete();
	std::string folder = make_folder(Path("Picked"));
	make_mp3(folder + "/b.mp3");
	make_mp3(folder + "/A.mp3");
	make_file(folder + "/c.txt", "text\n");

	Host host;
	RefsCall call;
	thread_id caller = start_process_refs(&call, folder);

	AppWindow* window = wait_for_main_window();
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(listed_after_adding(window, 2), (Strings{"A.mp3", "b.mp3"}));
	EXPECT_FALSE(call.returned);
	// The add-on registers no file type.
	EXPECT_FALSE(ogg_type_installed());

	ASSERT_EQ(user_close(window, UserWait::kNoWait), B_OK);
	EXPECT_EQ(wait_for_thread(caller, NULL), B_OK);
	EXPECT_TRUE(call.returned);

	// The host is still there and answers.
	ASSERT_TRUE(host.application->Lock());
	host.application->Unlock();
	EXPECT_EQ(host.application->CountWindows(), 0);
	EXPECT_EQ(host.End(), B_OK);
}

TEST_F(ModesTest, AddOnWithoutRefsOpensAnEmptyList)
{
	Host host;
	RefsCall call;
	thread_id caller = start_process_refs(&call, "");

	AppWindow* window = wait_for_main_window();
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(listed_after_adding(window, 0).empty());
	EXPECT_FALSE(call.returned);

	ASSERT_EQ(user_shortcut(window, 'Q', UserWait::kNoWait), B_OK);
	EXPECT_EQ(wait_for_thread(caller, NULL), B_OK);
	EXPECT_TRUE(call.returned);
	host.End();
}

// A library far too large to be listed before the window is quit, in album folders: the
// files of a folder are looked at only once the walk reaches it, so there is always one
// left whose looks wait for the held database, however far ahead of the window the
// lookers ran in the folder before. It lies in the tests' home, which a death test's child
// shares and which is removed after the run.
static std::string
large_library()
{
	std::string folder = std::string(getenv("HOME")) + "/Large library";
	struct stat st;
	if (stat(folder.c_str(), &st) == 0)
		return folder;
	std::string building = folder + ".part";
	make_folder(building);
	for (int album = 0; album < 80; album++) {
		std::string albumFolder = make_folder(building + "/Album " + std::to_string(album));
		for (int i = 0; i < 50; i++)
			make_mp3(albumFolder + "/" + std::to_string(i) + ".mp3");
	}
	rename(building.c_str(), folder.c_str());
	return folder;
}

struct QuitCase
{
	const char* name;
	bool addOn;
	bool byShortcut;
	// How long the adding thread is held after the quit; longer than the program waits
	// for it, it stands for a hung file system.
	bigtime_t hold;
};

void
PrintTo(const QuitCase& quitCase, std::ostream* out)
{
	*out << quitCase.name;
}

class QuitWhileListingTest : public ::testing::TestWithParam<QuitCase>
{
};

// Runs the program one way in on folder, quits it while it lists, and ends the process as
// main or the host does. The exit code says what was seen: 0 as it should be, 1 when an
// adding thread ran on as the program returned, 2 when the wait for a held one was not
// bounded, others for a fault of the fixture.
[[noreturn]] static void
run_and_quit_while_listing(const QuitCase& quitCase, const std::string& folder)
{
	Quitter quitter{quitCase.byShortcut, quitCase.hold};
	if (quitCase.addOn) {
		Host host;
		RefsCall call;
		start_quitter(&quitter);
		wait_for_thread(start_process_refs(&call, folder), NULL);
		host.End();
		exit(call.addingAfterReturn ? 1 : 0);
	}
	Application* application = new Application();
	const char* argv[] = {"quorvane", folder.c_str()};
	post_launch_messages(application, 2, argv);
	start_quitter(&quitter);
	application->Run();
	bigtime_t start = system_time();
	bool ended = Application::WaitForRunningWork();
	bigtime_t waited = system_time() - start;
	delete application;
	if (!ended)
		_exit(waited < 10000000 && find_thread(kAddRefsThreadName) >= 0 ? 0 : 2);
	exit(find_thread(kAddRefsThreadName) >= 0 ? 1 : 0);
}

// No adding thread runs on as the process exits and its static objects go; one held in a
// system call keeps the program a few seconds at most.
TEST_P(QuitWhileListingTest, NoAddingThreadOutlivesTheProgram)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	std::string folder = large_library();
	EXPECT_EXIT(run_and_quit_while_listing(GetParam(), folder), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    , QuitWhileListingTest,
    ::testing::Values(QuitCase{"ApplicationByCtrlQ", false, true, 1000000},
                      QuitCase{"ApplicationByQuitRequested", false, false, 1000000},
                      QuitCase{"AddOnByCtrlQ", true, true, 1000000},
                      QuitCase{"HeldInASystemCallPastTheWait", false, true, 60000000}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });
