// The main window on a real X server beside a window manager, driven by real key presses and
// clicks: which keys reach a text field and which the window's commands, and how the window
// fits the screen. The test program runs itself again under xvfb-run for these.
#include "DesktopShellTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <Alert.h>
#include <Path.h>
#include <ScrollBar.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>
#include <UserInput.h>

#include "common/RunCommand.h"
#include "common/XvfbRun.h"
#include "settings/SettingsFile.h"
#include "shell/AppWindow.h"
#include "views/PickListView.h"

using namespace BPrivate;

namespace {

// Each group of the desktop's tests, on a screen of its own.
TEST(Desktop, RunsTheDesktopTestsUnderXvfbWithAWindowManager)
{
	if (on_desktop())
		GTEST_SKIP() << "already on the desktop";
	struct Case
	{
		const char* filter;
		const char* screen;
		const char* environment;
	} cases[] = {
	    {"OnDesktop.*", "-screen 0 1280x1024x24", ""},
	    {"OnSmallScreen.*", "-screen 0 1024x700x24", "QT_SCALE_FACTOR=2"},
	    {"PreviewChangesOnDesktop.*", "-screen 0 1280x1024x24", ""},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.filter);
		int status;
		std::string output =
		    run_command(xvfb_run_with_window_manager(test.screen) + "env QT_QPA_PLATFORM=xcb " +
		                    test.environment + " '" + this_program() +
		                    "' --gtest_filter=" + test.filter + " 2>&1",
		                &status);
		EXPECT_EQ(status, 0) << output;
		EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
		EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
	}
}

class OnDesktop : public DesktopShellTest
{
protected:
	BTextControl* Pattern()
	{
		fWindow->Lock();
		BTextControl* pattern =
		    dynamic_cast<BTextControl*>(find_control(fWindow->FindView("pickListView"), "Pattern"));
		fWindow->Unlock();
		return pattern;
	}
	// The field as the model holds it, once the display shows the same.
	std::string FieldText(BTextControl* control)
	{
		QLineEdit* field = dynamic_cast<QLineEdit*>(Widget(control->TextView()));
		std::string text;
		PumpUntil([&] {
			fWindow->Lock();
			text = control->Text();
			fWindow->Unlock();
			return field != nullptr && field->text().toStdString() == text;
		});
		return text;
	}

	void ListThreeFiles()
	{
		Drop({make_mp3(Path("a.mp3")), make_mp3(Path("b.mp3")), make_mp3(Path("c.mp3"))});
	}

	// The alert that is up and has the focus, if one comes up.
	BAlert* WaitForAlert(const char* name)
	{
		BAlert* alert = nullptr;
		PumpUntil([&] {
			thread_id thread = find_thread(name);
			alert = thread >= 0 ? dynamic_cast<BAlert*>(BLooper::LooperForThread(thread)) : nullptr;
			// Keys reach it once the window manager has given it the focus.
			QWidget* text = alert != nullptr ? Widget(alert->TextView()) : nullptr;
			return text != nullptr && text->window()->isActiveWindow();
		});
		return alert;
	}
};

TEST_F(OnDesktop, AFieldsEditingKeysEditTheFieldAndTheRestGoToTheWindow)
{
	ListThreeFiles();
	ASSERT_EQ(user_shortcut(fWindow, '3'), B_OK);
	BTextControl* pattern = Pattern();
	ASSERT_NE(pattern, nullptr);
	Click(pattern->TextView());

	// Typing, then the field's own undo: the typing is taken back, word by word or whole,
	// across the syncs that came between.
	Press("ctrl+a BackSpace");
	Type("/a - /t");
	ASSERT_EQ(FieldText(pattern), "/a - /t");
	Press("ctrl+z");
	EXPECT_NE(FieldText(pattern), "/a - /t");
	Press("ctrl+shift+z");
	EXPECT_EQ(FieldText(pattern), "/a - /t");

	// Ctrl+A selects the field's text and Ctrl+K cuts it to the end of the line: the list
	// keeps its entries and its selection.
	Press("Home ctrl+k");
	EXPECT_EQ(FieldText(pattern), "");
	EXPECT_EQ(Listed().size(), 3u);
	EXPECT_EQ(Selected().size(), 3u);

	// A key the field has no use for is the window's: Ctrl+L goes to the last entry.
	Press("ctrl+l");
	EXPECT_EQ(Selected(), (std::vector<int32>{2}));
}

TEST_F(OnDesktop, ClearListByItsKeyAsksFirstAndTheMenuItemDoesNot)
{
	ListThreeFiles();
	Click(fList);
	Press("ctrl+k");
	BAlert* alert = WaitForAlert("Clear List");
	ASSERT_NE(alert, nullptr);
	EXPECT_EQ(Listed().size(), 3u);
	// Escape is Cancel.
	Press("Escape");
	ASSERT_TRUE(PumpUntil([] { return find_thread("Clear List") < 0; }));
	EXPECT_EQ(Listed().size(), 3u);

	Press("ctrl+k");
	ASSERT_NE(WaitForAlert("Clear List"), nullptr);
	Press("Return");
	EXPECT_TRUE(PumpUntil([&] { return Listed().empty(); }));

	// One entry goes without a question; so does the list when the menu item is chosen.
	Drop({make_mp3(Path("d.mp3"))});
	Press("ctrl+k");
	EXPECT_TRUE(PumpUntil([&] { return Listed().empty(); }));
	ListThreeFiles();
	fWindow->Lock();
	BMenuItem* item = fWindow->KeyMenuBar()->FindItem("Clear List");
	fWindow->Unlock();
	ASSERT_EQ(user_choose(item), B_OK);
	EXPECT_TRUE(PumpUntil([&] { return Listed().empty(); }));
	EXPECT_LT(find_thread("Clear List"), 0);
}

TEST_F(OnDesktop, CtrlZOutsideAFieldUndoesTheLastBatch)
{
	std::string song = make_mp3(Path("song.mp3"));
	Drop({song});
	ASSERT_EQ(user_shortcut(fWindow, '3'), B_OK);
	fWindow->Lock();
	BControl* direction = find_control(fWindow->FindView("pickListView"), "Attributes -> Name");
	fWindow->Unlock();
	ASSERT_EQ(user_click(direction), B_OK);
	ASSERT_EQ(user_type(Pattern(), "renamed.mp3"), B_OK);
	ASSERT_EQ(user_shortcut(fWindow, 'M'), B_OK);
	WaitForBatch();
	ASSERT_EQ(Listed(), std::vector<std::string>{"renamed.mp3"});

	Click(fList);
	Press("ctrl+z");
	EXPECT_NE(WaitForAlert("Undo Last Batch"), nullptr);
	EXPECT_TRUE(PumpUntil([&] { return Listed() == std::vector<std::string>{"song.mp3"}; }));
}

// A 1024x700 screen at twice the scale: 512x350 to the program, shorter than the window's
// minimum size.
class OnSmallScreen : public OnDesktop
{
protected:
	// Opens the window again as a start with these window settings (none: a first start)
	// does.
	void Reopen(const BMessage* settings)
	{
		fWindow->Lock();
		fWindow->Quit();
		BPath folder;
		ASSERT_EQ(SettingsFile::GetFolder(&folder), B_OK);
		unlink((std::string(folder.Path()) + "/window").c_str());
		if (settings != nullptr) {
			ASSERT_EQ(SettingsFile("window").Save(*settings), B_OK);
		}
		OpenWindow();
		WaitForFocus();
	}

	QRect GlobalRect(QWidget* widget)
	{
		return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
	}

	// The whole window with its borders, and Apply within it, on the screen's free area.
	void ExpectOnScreen()
	{
		fWindow->Lock();
		BView* apply = fWindow->FindView("applyButton");
		fWindow->Unlock();
		QWidget* window = Widget(fList)->window();
		QWidget* button = Widget(apply);
		ASSERT_NE(button, nullptr);
		QRect available = window->screen()->availableGeometry();
		bool fits = PumpUntil([&] {
			return available.contains(window->frameGeometry()) &&
			       window->geometry().contains(GlobalRect(button)) && button->isVisible();
		});
		auto text = [](QRect rect) {
			return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
			       std::to_string(rect.width()) + "x" + std::to_string(rect.height());
		};
		EXPECT_TRUE(fits) << "screen " << text(available) << ", window "
		                  << text(window->frameGeometry()) << ", Apply "
		                  << text(GlobalRect(button));
	}

	// The panel takes what the bottom row leaves, and its bar brings its end into view.
	void ExpectPanelScrolls()
	{
		fWindow->Lock();
		PickListView* panel = dynamic_cast<PickListView*>(fWindow->FindView("pickListView"));
		BScrollBar* bar = dynamic_cast<BScrollBar*>(fWindow->FindView("panelScrollBar"));
		BView* statusBar = fWindow->FindView("statusBar");
		ASSERT_NE(panel, nullptr);
		ASSERT_NE(bar, nullptr);
		EXPECT_LE(panel->Frame().bottom, statusBar->Frame().top);
		float full = panel->FullHeight();
		float shown = panel->Frame().Height();
		EXPECT_LT(shown, full);
		EXPECT_FALSE(bar->IsHidden());
		fWindow->Unlock();
		ASSERT_EQ(user_scroll(bar, full - shown), B_OK);
		fWindow->Lock();
		EXPECT_EQ(panel->Bounds().bottom, full);
		fWindow->Unlock();
	}
};

TEST_F(OnSmallScreen, ARestoredFrameLargerThanTheScreenIsBroughtOntoIt)
{
	BMessage settings;
	settings.AddString("class", "AppWindow");
	settings.AddRect("_frame", BRect(300, 200, 1039, 959));
	Reopen(&settings);
	ExpectOnScreen();
	ExpectPanelScrolls();
}

TEST_F(OnSmallScreen, AFirstStartFitsTheScreen)
{
	Reopen(nullptr);
	ExpectOnScreen();
	ExpectPanelScrolls();
}

} // namespace
