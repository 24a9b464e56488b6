// The user's actions on Qt widgets reach the model as the messages a BeOS widget sends.

#include "DisplayTesting.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>

#include <Button.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <PopUpMenu.h>
#include <MenuItem.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <TextControl.h>
#include <TextView.h>

namespace {

// Drives Qt widgets with made-up events, signals and setters, then checks what arrives in the
// model. The usual path is to build a TestWindow, show it, act on the widget that WidgetOf finds
// for a view, call Settle, and then compare the messages kept by the window's recorder or read the
// model's values. Once a window is shown, the values of its views are read and changed between
// Lock and Unlock, and the lock is given back before Settle. Some tests also go the other way,
// changing the model and looking at the widget.
class Input : public DisplayTest
{
};

// A press and a release, as Qt delivers a mouse click: in the middle of the widget, or at
// x from its left edge (where a check box has its box).
void
click(QWidget* widget, qreal x = -1)
{
	// A negative x, the default, means the middle: a widget 80 wide and 25 high is clicked at (40,
	// 12.5), and with x = 8 at (8, 12.5).
	QPointF where(x >= 0 ? x : widget->width() / 2.0, widget->height() / 2.0);
	QPointF global = widget->mapToGlobal(where);
	QMouseEvent press(QEvent::MouseButtonPress, where, global, Qt::LeftButton, Qt::LeftButton,
	                  Qt::NoModifier);
	QApplication::sendEvent(widget, &press);
	// Qt's last button argument is the state after the event, so the release names the left button
	// as its cause but reports none held.
	QMouseEvent release(QEvent::MouseButtonRelease, where, global, Qt::LeftButton, Qt::NoButton,
	                    Qt::NoModifier);
	QApplication::sendEvent(widget, &release);
}

TEST_F(Input, AClickOnAButtonSendsItsMessageToItsTarget)
{
	TestWindow* window = new TestWindow;
	BButton* button = new BButton(BRect(10, 10, 89, 34), "ok", "OK", new BMessage('okay'));
	window->AddChild(button);
	ShowWindow(window);
	click(WidgetOf<QPushButton>(button));
	Settle(window);
	EXPECT_EQ(window->recorder.Whats(), std::vector<uint32>{'okay'});

	// A disabled button sends nothing, whatever reaches Qt.
	ASSERT_TRUE(window->Lock());
	button->SetEnabled(false);
	window->Unlock();
	Settle(window);
	// Qt's own click() does nothing on a disabled button, so the disabling must have reached the
	// widget by now; the Settle before this sees to that.
	WidgetOf<QPushButton>(button)->click();
	Settle(window);
	EXPECT_EQ(window->recorder.Whats().size(), 1u);
	Close(window);
}

TEST_F(Input, ACheckBoxTogglesInTheModelAndQtShowsTheModelsValue)
{
	TestWindow* window = new TestWindow;
	BCheckBox* box =
	    new BCheckBox(BRect(10, 10, 120, 30), "artist", "Artist", new BMessage('tggl'));
	window->AddChild(box);
	ShowWindow(window);
	QCheckBox* widget = WidgetOf<QCheckBox>(box);
	ASSERT_NE(widget, nullptr);
	// Aimed 8 pixels from the left, at the box itself, since a check box ignores a click in the
	// empty space beyond its label.
	click(widget, 8);
	Settle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	window->Unlock();
	EXPECT_TRUE(widget->isChecked());
	EXPECT_EQ(window->recorder.Whats(), std::vector<uint32>{'tggl'});

	// Set in code: Qt follows, and nothing is sent.
	ASSERT_TRUE(window->Lock());
	// The count of messages staying at 1 shows that the widget's change, which came from the
	// model, was not taken for a click by the user.
	box->SetValue(B_CONTROL_OFF);
	window->Unlock();
	Settle(window);
	EXPECT_FALSE(widget->isChecked());
	EXPECT_EQ(window->recorder.Whats().size(), 1u);
	Close(window);
}

TEST_F(Input, ARadioButtonClickTurnsItsSiblingsOff)
{
	TestWindow* window = new TestWindow;
	BRadioButton* first =
	    new BRadioButton(BRect(10, 10, 120, 30), "a", "Tags to attributes", new BMessage('mode'));
	BRadioButton* second =
	    new BRadioButton(BRect(10, 40, 120, 60), "b", "Attributes to tags", new BMessage('mode'));
	// Set while the button is in no window yet, so no lock is needed. It gives the click on the
	// second button something to turn off.
	first->SetValue(B_CONTROL_ON);
	window->AddChild(first);
	window->AddChild(second);
	ShowWindow(window);
	click(WidgetOf<QRadioButton>(second), 8);
	Settle(window);
	// Widgets and model are checked apart, as one side could have both buttons on while the other
	// is right.
	EXPECT_FALSE(WidgetOf<QRadioButton>(first)->isChecked());
	EXPECT_TRUE(WidgetOf<QRadioButton>(second)->isChecked());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(first->Value(), B_CONTROL_OFF);
	EXPECT_EQ(second->Value(), B_CONTROL_ON);
	window->Unlock();
	Close(window);
}

TEST_F(Input, TypedTextReachesTheTextControlAsTyped)
{
	TestWindow* window = new TestWindow;
	BTextControl* control = new BTextControl(BRect(10, 10, 250, 34), "title", "Title", "", NULL);
	window->AddChild(control);
	ShowWindow(window);
	// The line edit belongs to the control's inner text view, not to the control, hence the lookup
	// through TextView().
	QLineEdit* field = WidgetOf<QLineEdit>(control->TextView());
	ASSERT_NE(field, nullptr);
	// With key code 0 the event carries just its text, which the line edit inserts as typed. The é
	// also checks the way from Qt's UTF-16 to the model's UTF-8, where it takes two bytes.
	for (QString text : {QString("B"), QString("é"), QString("!")}) {
		QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
		QApplication::sendEvent(field, &press);
	}
	Settle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(control->Text(), "Bé!");
	window->Unlock();
	EXPECT_EQ(field->text(), QString("Bé!"));

	// A text set in code replaces what is shown.
	ASSERT_TRUE(window->Lock());
	control->SetText("Nightfall");
	window->Unlock();
	Settle(window);
	EXPECT_EQ(field->text(), QString("Nightfall"));
	Close(window);
}

TEST_F(Input, ADisabledTextControlCannotBeEdited)
{
	TestWindow* window = new TestWindow;
	BTextControl* control = new BTextControl(BRect(10, 10, 250, 34), "year", NULL, "1999", NULL);
	// Disabled before the window is shown, so the widget must come up disabled rather than follow
	// a later change.
	control->SetEnabled(false);
	window->AddChild(control);
	ShowWindow(window);
	QLineEdit* field = WidgetOf<QLineEdit>(control->TextView());
	ASSERT_NE(field, nullptr);
	EXPECT_FALSE(field->isEnabled());
	Close(window);
}

// The grey text of an empty field shows in its line edit, set and taken back in the model.
TEST_F(Input, ATextControlsPlaceholderShowsInItsField)
{
	TestWindow* window = new TestWindow;
	BTextControl* control = new BTextControl(BRect(10, 10, 250, 34), "album", NULL, "", NULL);
	window->AddChild(control);
	ShowWindow(window);
	QLineEdit* field = WidgetOf<QLineEdit>(control->TextView());
	ASSERT_NE(field, nullptr);
	EXPECT_EQ(field->placeholderText(), QString());

	// Sets a placeholder, then takes it back with an empty text. Text() stays empty both times:
	// the grey text must not pass for the field's content.
	for (const char* text : {"(differs in 3 files)", ""}) {
		ASSERT_TRUE(window->Lock());
		control->SetPlaceholder(text);
		EXPECT_STREQ(control->Placeholder(), text);
		EXPECT_STREQ(control->Text(), "");
		window->Unlock();
		Settle(window);
		EXPECT_EQ(field->placeholderText(), QString(text));
	}
	Close(window);
}

// What build_menu_window hands back. The bar and the menu belong to the window's tree, so these
// pointers are good only until the window closes.
struct MenuWindow
{
	TestWindow* window;
	BMenuBar* bar;
	BMenu* edit;
};

// Builds a File and an Edit menu and makes their bar the window's key menu bar, the one whose
// shortcuts the window answers to. The window comes back unshown, so the caller shows it and
// closes it.
MenuWindow
build_menu_window()
{
	TestWindow* window = new TestWindow;
	BMenuBar* bar = new BMenuBar(BRect(), "menuBar");
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("About...", new BMessage(B_ABOUT_REQUESTED)));
	file->AddSeparatorItem();
	file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	BMenu* edit = new BMenu("Edit");
	edit->AddItem(new BMenuItem("Apply Changes", new BMessage('000'), 'M'));
	edit->AddItem(new BMenuItem("Preferences", new BMessage('015'), 'P'));
	bar->AddItem(file);
	bar->AddItem(edit);
	window->AddChild(bar);
	window->SetKeyMenuBar(bar);
	return MenuWindow{window, bar, edit};
}

// Returns the first action whose whole text matches, or nullptr. A shortcut after a tab is part of
// the text, so "Preferences\tCtrl+P" finds an item that plain "Preferences" would miss.
QAction*
find_action(QWidget* holder, const QString& text)
{
	for (QAction* action : holder->actions()) {
		if (action->text() == text)
			return action;
	}
	return nullptr;
}

TEST_F(Input, AChosenMenuItemSendsItsMessageWithItsIndex)
{
	MenuWindow built = build_menu_window();
	ShowWindow(built.window);
	QMenuBar* bar = WidgetOf<QMenuBar>(built.bar);
	ASSERT_NE(bar, nullptr);
	QAction* edit = find_action(bar, "Edit");
	ASSERT_NE(edit, nullptr);
	ASSERT_NE(edit->menu(), nullptr);
	QAction* preferences = find_action(edit->menu(), "Preferences\tCtrl+P");
	ASSERT_NE(preferences, nullptr);
	// Activates the action as a choice by the user would, without opening the menu.
	preferences->trigger();
	Settle(built.window);
	std::vector<BMessage> received = built.window->recorder.Messages();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, uint32('015'));
	// Preferences is the second item of Edit, so its index is 1; -1 would mean that the message
	// carries no index.
	EXPECT_EQ(received[0].GetInt32("index", -1), 1);
	Close(built.window);
}

TEST_F(Input, AChoiceInAMenuFieldMarksTheItemAndShowsItsLabel)
{
	TestWindow* window = new TestWindow;
	BPopUpMenu* genres = new BPopUpMenu("Genre");
	genres->AddItem(new BMenuItem("Blues", new BMessage('026')));
	genres->AddItem(new BMenuItem("Classic Rock", new BMessage('026')));
	BMenuField* field = new BMenuField(BRect(10, 10, 250, 32), "genre", "Genre", genres);
	window->AddChild(field);
	ShowWindow(window);
	// The button that pops up the menu stands for the field's inner menu bar, so the lookup goes
	// through MenuBar().
	QPushButton* popUp = WidgetOf<QPushButton>(field->MenuBar());
	ASSERT_NE(popUp, nullptr);
	ASSERT_NE(popUp->menu(), nullptr);
	QAction* rock = find_action(popUp->menu(), "Classic Rock");
	ASSERT_NE(rock, nullptr);
	rock->trigger();
	Settle(window);
	ASSERT_TRUE(window->Lock());
	// Classic Rock is item 1. The one choice has to show in three places: as the mark in the
	// model, as the text of the button, and as the index in the message.
	EXPECT_EQ(genres->FindMarked(), genres->ItemAt(1));
	window->Unlock();
	EXPECT_EQ(popUp->text(), QString("Classic Rock"));
	std::vector<BMessage> received = window->recorder.Messages();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].GetInt32("index", -1), 1);
	Close(window);
}

TEST_F(Input, EnterInATextFieldInvokesTheDefaultButton)
{
	TestWindow* window = new TestWindow;
	BTextControl* control = new BTextControl(BRect(10, 10, 250, 34), "pattern", NULL, "", NULL);
	BButton* apply = new BButton(BRect(10, 50, 89, 74), "apply", "Apply", new BMessage('000'));
	window->AddChild(control);
	window->AddChild(apply);
	window->SetDefaultButton(apply);
	ShowWindow(window);
	QLineEdit* field = WidgetOf<QLineEdit>(control->TextView());
	ASSERT_NE(field, nullptr);
	// The key press goes to the text field; the button is reached as the window's default button,
	// without having the focus.
	QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
	QApplication::sendEvent(field, &enter);
	Settle(window);
	EXPECT_EQ(window->recorder.Whats(), std::vector<uint32>{'000'});
	Close(window);
}

TEST_F(Input, TheFocusTheUserGivesReachesTheModel)
{
	TestWindow* window = new TestWindow;
	BTextControl* first = new BTextControl(BRect(10, 10, 250, 34), "first", NULL, "", NULL);
	BTextControl* second = new BTextControl(BRect(10, 40, 250, 64), "second", NULL, "", NULL);
	window->AddChild(first);
	window->AddChild(second);
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	// In an inactive window setFocus would take effect only once the window becomes active, so it
	// is made active first.
	QApplication::setActiveWindow(qtWindow);
	WidgetOf<QLineEdit>(second->TextView())->setFocus(Qt::MouseFocusReason);
	Settle(window);
	ASSERT_TRUE(window->Lock());
	// The focus lies with the inner text view, not with the text control around it.
	EXPECT_EQ(window->CurrentFocus(), second->TextView());
	window->Unlock();
	Close(window);
}

TEST_F(Input, ACtrlShortcutInvokesTheKeyMenuBarsItem)
{
	MenuWindow built = build_menu_window();
	BPrivate::QtWindow* qtWindow = ShowWindow(built.window);
	QShortcut* apply = nullptr;
	for (QShortcut* shortcut : qtWindow->findChildren<QShortcut*>()) {
		if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_M))
			apply = shortcut;
	}
	ASSERT_NE(apply, nullptr);
	// Emitting the signal by hand spares the test a key press, which Qt would match against
	// shortcuts only in an active window.
	emit apply->activated();
	Settle(built.window);
	EXPECT_EQ(built.window->recorder.Whats(), std::vector<uint32>{'000'});

	// Ctrl+Q reaches QuitRequested, which may refuse.
	built.window->allowQuit = false;
	for (QShortcut* shortcut : qtWindow->findChildren<QShortcut*>()) {
		if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Q))
			emit shortcut->activated();
	}
	Settle(built.window);
	EXPECT_EQ(built.window->quitRequests, 1);
	EXPECT_TRUE(qtWindow->isVisible());
	built.window->allowQuit = true;
	Close(built.window);
}

TEST_F(Input, TheCloseBoxAsksQuitRequestedAndARefusalKeepsTheWindow)
{
	TestWindow* window = new TestWindow;
	window->allowQuit = false;
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	// False means that the Qt window did not close itself. Whether QuitRequested was called is
	// looked up after Settle.
	EXPECT_FALSE(qtWindow->close());
	Settle(window);
	EXPECT_EQ(window->quitRequests, 1);
	EXPECT_TRUE(qtWindow->isVisible());
	EXPECT_EQ(QtWindowOf(window), qtWindow);

	window->allowQuit = true;
	// Read while the window still exists: a BWindow that agrees to quit deletes itself, so from
	// here on the test waits for its thread and does not touch the object.
	thread_id thread = window->Thread();
	qtWindow->close();
	status_t result;
	wait_for_thread(thread, &result);
	// Comes after the wait, so that what the ending thread left for the display is done before the
	// widgets are looked at.
	BPrivate::flush_display();
	// The Qt window may be gone, so the old pointer is not used and the top-level widgets are gone
	// through afresh. Widgets of another type give a null cast and pass.
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		auto* shown = dynamic_cast<BPrivate::QtWindow*>(widget);
		EXPECT_TRUE(shown == nullptr || !shown->isVisible());
	}
}

TEST_F(Input, MovingAndResizingTheQtWindowMovesTheModelsFrame)
{
	TestWindow* window = new TestWindow(BRect(100, 100, 399, 299));
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	qtWindow->setGeometry(QRect(150, 160, 401, 251));
	Settle(window);
	ASSERT_TRUE(window->Lock());
	// Both edges belong to a BRect, while a QRect holds sizes: 150 + 401 - 1 = 550 and 160 + 251 -
	// 1 = 410.
	EXPECT_EQ(window->Frame(), BRect(150, 160, 550, 410));
	window->Unlock();
	Close(window);
}

TEST_F(Input, MovingAScrollBarScrollsItsTarget)
{
	TestWindow* window = new TestWindow;
	BView* target = new BView(BRect(0, 0, 199, 99), "target", B_FOLLOW_NONE, B_WILL_DRAW);
	BScrollBar* bar = new BScrollBar(BRect(200, 0, 214, 99), "bar", target, 0, 400, B_VERTICAL);
	bar->SetProportion(0.2f);
	bar->SetSteps(10, 100);
	window->AddChild(target);
	window->AddChild(bar);
	ShowWindow(window);
	QScrollBar* widget = WidgetOf<QScrollBar>(bar);
	ASSERT_NE(widget, nullptr);
	EXPECT_EQ(widget->minimum(), 0);
	EXPECT_EQ(widget->maximum(), 400);
	EXPECT_EQ(widget->singleStep(), 10);
	// Qt sizes the thumb from the page step: 100 / (400 + 100) = 0.2, which agrees with the
	// proportion set above.
	EXPECT_EQ(widget->pageStep(), 100);
	// Changing the value emits the same signal as a drag. The value counts the target's pixels, so
	// 120 puts the top of its bounds at 120.
	widget->setValue(120);
	Settle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(bar->Value(), 120);
	EXPECT_EQ(target->Bounds().top, 120);
	window->Unlock();

	// A range of 0 to 0 cannot scroll.
	ASSERT_TRUE(window->Lock());
	bar->SetRange(0, 0);
	window->Unlock();
	Settle(window);
	EXPECT_FALSE(widget->isEnabled());
	Close(window);
}

} // namespace
