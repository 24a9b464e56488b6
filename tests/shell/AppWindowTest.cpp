// The main window: its attributes, menus, the "window" settings file and the About alert.
#include "ShellTest.h"

#include <math.h>

#include <filesystem>
#include <functional>

#include <QImage>

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <File.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <Path.h>
#include <TextView.h>
#include <UserInput.h>
#include <View.h>
#include <Window.h>

#include "common/TempDir.h"
#include "core/MessageCodes.h"
#include "platform/display/Display.h"
#include "settings/Preferences.h"
#include "settings/SettingsFile.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "views/PickListView.h"

using namespace BPrivate;

// Expected when no usable frame is saved: 500 wide and 400 high. The window may open larger, so
// tests using this compare the corner exactly and the size, if at all, as a minimum.
static const BRect kDefaultFrame(200, 200, 700, 600);

// Creates the preferences but leaves opening the window to each test, because many must first
// write a settings file that the window reads as it is made. Open() and Close() stand for one run
// of the program, so a test can save, close and open again to see what comes back. The tests work
// the window through shortcuts and simulated moves, and read it under its lock.
class AppWindowTest : public ::testing::Test
{
protected:
	virtual void SetUp() override { Preferences::CreatePrefs(); }

	virtual void TearDown() override
	{
		// The window goes before the preferences. A test that has closed it already is no trouble,
		// as Close() does nothing on a null pointer.
		Close();
		if (prefs != nullptr && prefs->Lock())
			prefs->Quit();
	}

	// Overwrites fWindow, so a test that opens twice calls Close() in between.
	AppWindow* Open()
	{
		fWindow = AppWindow::CreateWindow();
		fWindow->Show();
		return fWindow;
	}

	// Quit() needs the lock and deletes the window along with it, so there is no Unlock(). This
	// ends the window directly, without going through the Quit menu item.
	void Close()
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
		fWindow = nullptr;
	}

	BRect Frame()
	{
		fWindow->Lock();
		BRect frame = fWindow->Frame();
		fWindow->Unlock();
		return frame;
	}

	// The path of the file that SettingsFile("window") saves, for tests that write raw bytes or
	// remove it.
	std::string SettingsPath()
	{
		BPath folder;
		SettingsFile::GetFolder(&folder);
		return std::string(folder.Path()) + "/window";
	}

	AppWindow* fWindow = nullptr;
};

TEST_F(AppWindowTest, WithoutSettingsTheWindowOpensAtTheDefaultFrame)
{
	Open();
	fWindow->Lock();
	EXPECT_STREQ(fWindow->Title(), "The Quorvane (2003 Remix)");
	EXPECT_EQ(fWindow->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(fWindow->Flags(), (uint32)B_ASYNCHRONOUS_CONTROLS);
	BRect frame = fWindow->Frame();
	EXPECT_EQ(frame.LeftTop(), kDefaultFrame.LeftTop());
	// Grown only where the panels and the list need the room.
	EXPECT_GE(frame.Width(), kDefaultFrame.Width());
	// The least height is no fixed number: it follows from what the main view asks for, while the
	// other three limits are constants.
	float preferredHeight;
	fWindow->MainView()->GetPreferredSize(NULL, &preferredHeight);
	float minWidth, maxWidth, minHeight, maxHeight;
	fWindow->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	EXPECT_EQ(minWidth, 500);
	EXPECT_EQ(maxWidth, 2000);
	EXPECT_EQ(minHeight, preferredHeight);
	EXPECT_EQ(maxHeight, 2000);
	EXPECT_GE(fWindow->MainView()->Frame().Height(), preferredHeight);
	fWindow->Unlock();
}

TEST_F(AppWindowTest, SavedFrameComesBackAtTheNextStart)
{
	Open();
	ASSERT_EQ(user_move_window(fWindow, BPoint(150, 120)), B_OK);
	ASSERT_EQ(user_resize_window(fWindow, 900, 700), B_OK);
	BRect first = Frame();
	ASSERT_EQ(user_shortcut(fWindow, 'S'), B_OK);
	// A second save over the first, with another size, shows that the later one wins.
	ASSERT_EQ(user_resize_window(fWindow, 950, 720), B_OK);
	ASSERT_EQ(user_shortcut(fWindow, 'S'), B_OK);
	BRect saved = Frame();
	EXPECT_NE(saved, first);
	// Moved after the last save and never saved, so closing the window must not store this place.
	ASSERT_EQ(user_move_window(fWindow, BPoint(300, 300)), B_OK);
	Close();

	Open();
	EXPECT_EQ(Frame(), saved);
	fWindow->Lock();
	EXPECT_STREQ(fWindow->Title(), "The Quorvane (2003 Remix)");
	fWindow->Unlock();
}

TEST_F(AppWindowTest, DamagedSettingsOpenTheDefaultFrame)
{
	// A valid message, but without a window's class or frame; its "frame" is a number under
	// another field name.
	BMessage notAWindow('abcd');
	notAWindow.AddInt32("frame", 7);
	// The folder is made by the first save.
	SettingsFile("window").Save(notAWindow);
	// An empty file, plain text and 3000 bytes of 0xff. The size printed on failure, 0, 23 or
	// 3000, tells which one it was.
	const std::string damaged[] = {"", "not a flattened message", std::string(3000, '\xff')};
	for (const std::string& contents : damaged) {
		make_file(SettingsPath(), contents);
		Open();
		EXPECT_EQ(Frame().LeftTop(), kDefaultFrame.LeftTop()) << contents.size();
		Close();
	}
	// A flattened message that is no window's archive is damaged too.
	SettingsFile("window").Save(notAWindow);
	Open();
	EXPECT_EQ(Frame().LeftTop(), kDefaultFrame.LeftTop());
}

// A frame no window can have, in a file that is otherwise this window's archive, opens the
// default frame as a damaged file does.
TEST_F(AppWindowTest, AFrameNoWindowCanHaveOpensTheDefaultFrame)
{
	// Any frame saved earlier is removed, so the next window opens at the default. No error arises
	// if the file is not there.
	std::filesystem::remove(SettingsPath());
	Open();
	// The whole frame is measured rather than taken from kDefaultFrame, since the window may have
	// grown to fit its panels.
	BRect expected = Frame();
	Close();
	// Each frame needs a check of its own. NAN compares false with everything, so testing for left
	// past right would let it by. The last one is finite and in order, and only its distance gives
	// it away.
	const struct
	{
		const char* what;
		BRect frame;
	} cases[] = {{"left past right", BRect(700, 200, 200, 600)},
	             {"top below bottom", BRect(200, 600, 700, 200)},
	             {"not a number", BRect(NAN, 200, 700, 600)},
	             {"infinite", BRect(200, 200, INFINITY, 600)},
	             {"far beyond any screen", BRect(1e30f, 1e30f, 1e30f, 1e30f)}};
	for (const auto& c : cases) {
		BMessage archive;
		// The class and the frame are enough for a window's archive, which leaves the frame as the
		// one thing wrong with it.
		archive.AddString("class", "AppWindow");
		archive.AddRect("_frame", c.frame);
		ASSERT_EQ(SettingsFile("window").Save(archive), B_OK);
		Open();
		EXPECT_EQ(Frame(), expected) << c.what;
		Close();
	}
}

TEST_F(AppWindowTest, ViewsArchivedInTheSettingsAreNotRebuilt)
{
	// A deep archive of a window holding a view of the main view's name.
	BWindow* other = new BWindow(BRect(150, 140, 850, 700), "other", B_TITLED_WINDOW, 0);
	other->AddChild(new BView(BRect(0, 0, 50, 50), "AppView", B_FOLLOW_ALL, 0));
	BMessage archive;
	// The true asks for a deep archive, so the child view is stored as well.
	ASSERT_EQ(other->Archive(&archive, true), B_OK);
	// The class is renamed so that the archive passes for the main window's own and its frame is
	// accepted.
	archive.ReplaceString("class", "AppWindow");
	other->Lock();
	other->Quit();
	ASSERT_EQ(SettingsFile("window").Save(archive), B_OK);

	Open();
	fWindow->Lock();
	// The menu bar and the main view, and nothing else; the frame is still taken.
	EXPECT_EQ(fWindow->CountChildren(), 2);
	// The archived view has the same name, so finding the window's own one shows that it was not
	// put in its place.
	EXPECT_EQ(fWindow->FindView("AppView"), fWindow->MainView());
	EXPECT_EQ(fWindow->Frame().LeftTop(), BPoint(150, 140));
	fWindow->Unlock();
}

TEST_F(AppWindowTest, MenusCarryTheirItemsShortcutsAndMessages)
{
	struct Item
	{
		const char* menu;
		const char* label;
		// Zero means the item has no shortcut.
		char shortcut;
		uint32 what;
	} items[] = {
	    {"File", "About...", 0, B_ABOUT_REQUESTED},
	    {"File", "Quit", 'Q', B_QUIT_REQUESTED},
	    {"Edit", "Apply Changes", 'M', MSG_APPLY},
	    {"Edit", "Save Window Settings", 'S', MSG_SAVE_WINDOW_SETTINGS},
	    {"Edit", "Preferences", 'P', MSG_SHOW_PREFERENCES},
	    {"File List", "Next Entry", 'N', MSG_NEXT_ENTRY},
	    {"File List", "Previous Entry", 'B', MSG_PREVIOUS_ENTRY},
	    {"File List", "First Entry", 'F', MSG_FIRST_ENTRY},
	    {"File List", "Last Entry", 'L', MSG_LAST_ENTRY},
	    {"File List", "Select All", 'A', MSG_SELECT_ALL},
	    {"File List", "Clear List", 'K', MSG_CLEAR_LIST},
	    {"View Selection", "The Editor", '1', MSG_SELECT_VIEW},
	    {"View Selection", "Tags & Attributes", '2', MSG_SELECT_VIEW},
	    {"View Selection", "Name & Attributes", '3', MSG_SELECT_VIEW},
	};
	Open();
	fWindow->Lock();
	BMenuBar* bar = fWindow->KeyMenuBar();
	ASSERT_NE(bar, nullptr);
	EXPECT_STREQ(bar->Name(), "menuBar");
	ASSERT_EQ(bar->CountItems(), 4);
	for (const Item& item : items) {
		BMenuItem* superitem = bar->FindItem(item.menu);
		ASSERT_NE(superitem, nullptr) << item.menu;
		// FindItem() also searches submenus, so asking the bar for the label would find it under
		// any menu. Going through the named menu checks that it sits in the right one.
		BMenuItem* found = superitem->Submenu()->FindItem(item.label);
		ASSERT_NE(found, nullptr) << item.label;
		EXPECT_EQ(found->Shortcut(), item.shortcut) << item.label;
		EXPECT_EQ(found->Message()->what, item.what) << item.label;
		EXPECT_TRUE(found->IsEnabled());
	}
	fWindow->Unlock();
}

TEST_F(AppWindowTest, AboutShowsTheCreditsAndDoesNotWait)
{
	Open();
	ASSERT_EQ(fWindow->PostMessage(B_ABOUT_REQUESTED), B_OK);
	// The window goes on at once; the alert runs on a thread of its own.
	ASSERT_EQ(wait_until_idle(fWindow, 10000000), B_OK);

	BAlert* alert = nullptr;
	bigtime_t end = system_time() + 10000000;
	// The alert comes up some time after the request, so it is looked for by its thread's name for
	// up to ten seconds. The cast gives null as long as that thread has no alert to show.
	while (alert == nullptr && system_time() < end) {
		thread_id thread = find_thread("AboutBox");
		if (thread >= 0)
			alert = dynamic_cast<BAlert*>(BLooper::LooperForThread(thread));
		if (alert == nullptr)
			snooze(5000);
	}
	ASSERT_NE(alert, nullptr);
	ASSERT_TRUE(alert->Lock());
	std::string text = alert->TextView()->Text();
	// Searching backwards from position 0 can match only at the very start, so this tests how the
	// text begins.
	EXPECT_EQ(text.rfind("The Quorvane (2003 Remix) 3.2.0\nQuorvane was written by ", 0), 0u)
	    << text;
	EXPECT_NE(text.find("\nRemixing done by "), std::string::npos) << text;
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Rock On!");
	EXPECT_EQ(alert->ButtonAt(1), nullptr);
	EXPECT_EQ(alert->Type(), B_INFO_ALERT);
	alert->Unlock();
	// Dismissed after the unlock, as the alert's own thread needs the lock to handle the click.
	EXPECT_EQ(user_dismiss_alert(alert, 0), B_OK);
}

TEST_F(AppWindowTest, TheDefaultPanelOfThePreferencesIsShownAtStart)
{
	// Neither value is 0, the panel shown when nothing else is chosen, so each has to come from
	// the file.
	for (int32 function : {2, 1}) {
		SCOPED_TRACE(function);
		// The running preferences are ended first, so that CreatePrefs() below starts from the
		// file written here. It must in turn come before Open(), as the window picks its panel
		// while it is made.
		if (prefs != nullptr && prefs->Lock())
			prefs->Quit();
		BPath folder;
		ASSERT_EQ(SettingsFile::GetFolder(&folder), B_OK);
		BMessage stored;
		stored.AddInt32("prefFunction", function);
		BFile file((std::string(folder.Path()) + "/preferences").c_str(),
		           B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(stored.Flatten(&file), B_OK);
		Preferences::CreatePrefs();

		Open();
		fWindow->Lock();
		PickListView* switcher = dynamic_cast<PickListView*>(fWindow->FindView("pickListView"));
		EXPECT_EQ(switcher->SelectedIndex(), function);
		fWindow->Unlock();
		Close();
	}
}

TEST_F(AppWindowTest, CtrlPShowsThePreferencesWindow)
{
	Open();
	ASSERT_NE(prefs, nullptr);
	ASSERT_TRUE(prefs->Lock());
	// The preferences window exists from the start but is hidden; the shortcut shows it and does
	// not create it.
	EXPECT_TRUE(prefs->IsHidden());
	prefs->Unlock();

	ASSERT_EQ(user_shortcut(fWindow, 'P'), B_OK);
	// The preferences window has a thread of its own, so it is the one to wait for, not the main
	// window.
	ASSERT_EQ(wait_until_idle(prefs), B_OK);
	ASSERT_TRUE(prefs->Lock());
	EXPECT_FALSE(prefs->IsHidden());
	prefs->Unlock();
}

// The height may not go below what the panels and the status bar need; the menu bar is not
// counted in.
TEST_F(AppWindowTest, SizeLimitsComeFromTheMainViewsPreferredHeight)
{
	Open();
	fWindow->Lock();
	BView* switcher = fWindow->FindView("pickListView");
	BView* statusBar = fWindow->FindView("statusBar");
	float preferred = 0;
	fWindow->MainView()->GetPreferredSize(NULL, &preferred);
	float minWidth, maxWidth, minHeight, maxHeight;
	fWindow->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	// The panels stand above the status bar, so their heights add up, with 30 more for the space
	// around them.
	EXPECT_EQ(preferred, switcher->Frame().Height() + statusBar->Frame().Height() + 30);
	EXPECT_EQ(minHeight, preferred);
	EXPECT_EQ(maxHeight, 2000);
	EXPECT_EQ(minWidth, 500);
	EXPECT_EQ(maxWidth, 2000);
	// The switcher holds the tallest panel.
	PickListView* pages = dynamic_cast<PickListView*>(switcher);
	for (int32 i = 0; i < pages->CountViews(); i++) {
		float panelHeight = 0;
		pages->ViewAt(i)->GetPreferredSize(NULL, &panelHeight);
		EXPECT_GE(pages->BoxBounds().Height(), panelHeight) << pages->ViewAt(i)->Name();
	}
	fWindow->Unlock();
}

// Nothing of the window's own sticks out past its edges or draws a strip along its bottom:
// the thin strip with grips seen there under a window manager is the manager's own handle,
// drawn for every window it frames.
TEST_F(AppWindowTest, NoViewReachesPastTheWindowAndItsBottomRowsArePlain)
{
	Open();
	TempDir dir;
	std::string shot = dir.File("window.png");
	for (int32 panel = 0; panel < 3; panel++) {
		SCOPED_TRACE(panel);
		fWindow->Lock();
		fWindow->MainView()->SelectView(panel);
		BRect bounds = fWindow->Bounds();
		// A std::function, because the lambda has to call itself by name for the children.
		std::function<void(BView*)> check = [&](BView* view) {
			// A hidden view hides its children too, so the whole branch can be passed over.
			if (view->IsHidden())
				return;
			// A view may be nested at any depth, so its bounds go through screen coordinates to
			// reach the window's.
			BRect frame = view->ConvertToScreen(view->Bounds());
			fWindow->ConvertFromScreen(&frame);
			EXPECT_TRUE(bounds.Contains(frame))
			    << view->Name() << " (" << frame.left << ", " << frame.top << ")-(" << frame.right
			    << ", " << frame.bottom << ")";
			for (int32 i = 0; i < view->CountChildren(); i++)
				check(view->ChildAt(i));
		};
		check(fWindow->MainView());
		fWindow->Unlock();

		ASSERT_EQ(render_window_png(fWindow, shot.c_str()), B_OK);
		QImage image(QString::fromStdString(shot));
		ASSERT_FALSE(image.isNull());
		// The bottom left pixel sets the colour that the last three rows must have throughout: in
		// an image 400 high, rows 397 to 399.
		QRgb background = image.pixel(0, image.height() - 1);
		for (int y = image.height() - 3; y < image.height(); y++) {
			for (int x = 0; x < image.width(); x++)
				ASSERT_EQ(image.pixel(x, y), background) << "at " << x << ", " << y;
		}
	}
}
