// Both ways in: the application with documents at launch, and the add-on entry inside a
// host's process.
#include "ShellTest.h"

#include <AppDefs.h>
#include <Application.h>
#include <LaunchMessages.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <MimeType.h>
#include <OS.h>
#include <UserInput.h>

#include "core/MessageCodes.h"
#include "shell/AppWindow.h"
#include "shell/Application.h"

using namespace BPrivate;
using Strings = std::vector<std::string>;

namespace {

const bigtime_t kWaitLimit = 20000000;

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
};

int32
call_process_refs(void* data)
{
	RefsCall* call = static_cast<RefsCall*>(data);
	entry_ref folder;
	process_refs(folder, &call->message, NULL);
	call->returned = true;
	return 0;
}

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

bool
ogg_type_installed()
{
	return BMimeType("audio/x-vorbis").IsInstalled();
}

} // namespace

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

	BApplication* host = new BApplication("application/x-vnd.test-file-manager");
	thread_id loop = spawn_thread(run_looper, "host", B_NORMAL_PRIORITY, host);
	resume_thread(loop);

	RefsCall call;
	call.message.what = B_REFS_RECEIVED;
	entry_ref ref = ref_for(folder);
	call.message.AddRef("refs", &ref);
	thread_id caller = spawn_thread(call_process_refs, "tracker", B_NORMAL_PRIORITY, &call);
	resume_thread(caller);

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
	ASSERT_TRUE(host->Lock());
	host->Unlock();
	EXPECT_EQ(host->CountWindows(), 0);
	host->PostMessage(B_QUIT_REQUESTED);
	EXPECT_EQ(wait_for_thread(loop, NULL), B_OK);
	delete host;
}

TEST_F(ModesTest, AddOnWithoutRefsOpensAnEmptyList)
{
	BApplication* host = new BApplication("application/x-vnd.test-file-manager");
	thread_id loop = spawn_thread(run_looper, "host", B_NORMAL_PRIORITY, host);
	resume_thread(loop);

	RefsCall call;
	call.message.what = B_REFS_RECEIVED;
	thread_id caller = spawn_thread(call_process_refs, "tracker", B_NORMAL_PRIORITY, &call);
	resume_thread(caller);

	AppWindow* window = wait_for_main_window();
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(listed_after_adding(window, 0).empty());
	EXPECT_FALSE(call.returned);

	ASSERT_EQ(user_shortcut(window, 'Q', UserWait::kNoWait), B_OK);
	EXPECT_EQ(wait_for_thread(caller, NULL), B_OK);
	EXPECT_TRUE(call.returned);
	host->PostMessage(B_QUIT_REQUESTED);
	wait_for_thread(loop, NULL);
	delete host;
}
