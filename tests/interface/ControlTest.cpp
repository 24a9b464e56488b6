/*
 * Clicks on controls in a running window and checks their values and the messages they send. A
 * click goes through the window's thread: the control changes its value, then sends its message to
 * its target, or to the window if none was set. The fixture's window and panel each record what
 * they receive, so a test can tell where a message went. Tests build their views before Show() and
 * lock the window to read control values afterwards. The last tests use controls without a window.
 */
#include <gtest/gtest.h>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Message.h>
#include <RadioButton.h>
#include <UserInput.h>
#include <View.h>
#include <Window.h>

#include "common/Recording.h"

using namespace BPrivate;

namespace {

// A parent view that is made the target of its controls, as the panels do.
class TargetView : public BView
{
public:
	TargetView() : BView(BRect(0, 0, 300, 200), "panel", B_FOLLOW_ALL, 0) {}
	virtual void MessageReceived(BMessage* message) override
	{
		fWhats.push_back(message->what);
		int64 when = 0;
		// True when the message carries a positive "when", which the control adds on sending; the
		// tests put no such field in it.
		fValuesSeen.push_back(message->FindInt64("when", &when) == B_OK && when > 0);
	}
	std::vector<uint32> fWhats;
	std::vector<bool> fValuesSeen;
};

// A fresh window with one panel for each test. The window is not shown here, so that a test can
// add its controls first.
class ControlInWindow : public ::testing::Test
{
protected:
	virtual void SetUp() override
	{
		fWindow = new RecordingWindow();
		fPanel = new TargetView;
		fWindow->AddChild(fPanel);
	}
	// The panel and its controls belong to the window and go with it.
	virtual void TearDown() override { quit_window(fWindow); }

	RecordingWindow* fWindow;
	TargetView* fPanel;
};

TEST_F(ControlInWindow, AClickTogglesTheCheckBoxThenSendsItsMessageToTheTarget)
{
	BCheckBox* box = new BCheckBox(BRect(10, 10, 100, 30), "artist", "Artist", new BMessage('016'));
	fPanel->AddChild(box);
	box->SetTarget(fPanel);
	fWindow->Show();

	ASSERT_EQ(user_click(box), B_OK);
	// The window's thread is running by now, so its views are read under the lock.
	fWindow->Lock();
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	EXPECT_EQ(fPanel->fWhats, std::vector<uint32>{'016'});
	EXPECT_TRUE(fPanel->fValuesSeen[0]);
	fWindow->Unlock();

	ASSERT_EQ(user_click(box), B_OK);
	fWindow->Lock();
	EXPECT_EQ(box->Value(), B_CONTROL_OFF);
	// Turning the box off sends a message too, so the count goes from 1 to 2.
	EXPECT_EQ(fPanel->fWhats.size(), 2u);
	// Code that sets the value sends nothing.
	box->SetValue(B_CONTROL_ON);
	fWindow->Unlock();
	// Gives a message sent by mistake the time to arrive; without the wait the unchanged count
	// would prove nothing.
	ASSERT_EQ(wait_until_idle(fWindow), B_OK);
	fWindow->Lock();
	EXPECT_EQ(fPanel->fWhats.size(), 2u);
	fWindow->Unlock();
}

TEST_F(ControlInWindow, WithoutATargetAControlSendsToItsWindow)
{
	BButton* button =
	    new BButton(BRect(10, 10, 90, 40), "applyButton", "Apply", new BMessage('000'));
	fPanel->AddChild(button);
	fWindow->Show();
	ASSERT_EQ(user_click(button), B_OK);
	// The button sits in the panel, but being its parent doesn't make the panel the target.
	EXPECT_EQ(fWindow->Whats(), std::vector<uint32>{'000'});
	EXPECT_TRUE(fPanel->fWhats.empty());
}

TEST_F(ControlInWindow, ANullMessageSendsNothingButStillToggles)
{
	BCheckBox* box = new BCheckBox(BRect(10, 10, 100, 30), NULL, "Quiet", NULL);
	fPanel->AddChild(box);
	fWindow->Show();
	ASSERT_EQ(user_click(box), B_OK);
	fWindow->Lock();
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	fWindow->Unlock();
	EXPECT_TRUE(fWindow->Whats().empty());
}

TEST_F(ControlInWindow, DisabledOrHiddenControlsIgnoreClicks)
{
	BCheckBox* disabled = new BCheckBox(BRect(10, 10, 100, 30), "d", "D", new BMessage('d'));
	BButton* hidden = new BButton(BRect(10, 40, 100, 70), "h", "H", new BMessage('h'));
	fPanel->AddChild(disabled);
	fPanel->AddChild(hidden);
	disabled->SetEnabled(false);
	hidden->Hide();
	fWindow->Show();
	// An ignored click still reports B_OK, so the value and the empty message list are what show
	// that nothing happened.
	ASSERT_EQ(user_click(disabled), B_OK);
	ASSERT_EQ(user_click(hidden), B_OK);
	fWindow->Lock();
	EXPECT_EQ(disabled->Value(), B_CONTROL_OFF);
	fWindow->Unlock();
	EXPECT_TRUE(fWindow->Whats().empty());
}

TEST_F(ControlInWindow, AClickOnARadioButtonTurnsOffItsSiblingsOnly)
{
	BRadioButton* tags = new BRadioButton(BRect(0, 0, 80, 20), "tags", "Tags", new BMessage('025'));
	BRadioButton* attrs =
	    new BRadioButton(BRect(0, 20, 80, 40), "attrs", "Attributes", new BMessage('025'));
	BCheckBox* check = new BCheckBox(BRect(0, 40, 80, 60), "check", "Check", NULL);
	tags->SetValue(B_CONTROL_ON);
	check->SetValue(B_CONTROL_ON);
	fPanel->AddChild(tags);
	fPanel->AddChild(attrs);
	fPanel->AddChild(check);
	// A second parent: radio buttons exclude each other among the children of one view, so the one
	// in this box must stay on.
	BBox* other = new BBox(BRect(100, 0, 200, 100), "other");
	BRadioButton* elsewhere = new BRadioButton(BRect(0, 0, 80, 20), "x", "X", NULL);
	elsewhere->SetValue(B_CONTROL_ON);
	other->AddChild(elsewhere);
	fPanel->AddChild(other);
	fWindow->Show();

	ASSERT_EQ(user_click(attrs), B_OK);
	fWindow->Lock();
	EXPECT_EQ(tags->Value(), B_CONTROL_OFF);
	EXPECT_EQ(attrs->Value(), B_CONTROL_ON);
	EXPECT_EQ(check->Value(), B_CONTROL_ON);
	EXPECT_EQ(elsewhere->Value(), B_CONTROL_ON);
	fWindow->Unlock();
	// One message, from the clicked button. "Tags" carries the same message but was turned off by
	// code, which sends nothing.
	EXPECT_EQ(fWindow->Whats(), std::vector<uint32>{'025'});
}

TEST(RadioButton, SetValueTurnsOffTheOthersAlsoBeforeBeingAdded)
{
	BView parent(BRect(0, 0, 100, 100), "parent", 0, 0);
	BRadioButton* a = new BRadioButton(BRect(0, 0, 50, 20), "a", "A", NULL);
	BRadioButton* b = new BRadioButton(BRect(0, 20, 50, 40), "b", "B", NULL);
	BRadioButton* c = new BRadioButton(BRect(0, 40, 50, 60), "c", "C", NULL);
	// Turned on while it has no parent and so no siblings to turn off.
	a->SetValue(B_CONTROL_ON);
	EXPECT_EQ(a->Value(), B_CONTROL_ON);
	parent.AddChild(a);
	parent.AddChild(b);
	parent.AddChild(c);

	// Which button is turned on, and the values all three must have afterwards.
	struct Step
	{
		BRadioButton* turnedOn;
		int32 a, b, c;
	};
	// The steps build on each other. Turning on c twice checks that a button already on doesn't
	// turn itself off along with the others.
	const Step steps[] = {
	    {b, 0, 1, 0},
	    {c, 0, 0, 1},
	    {c, 0, 0, 1},
	    {a, 1, 0, 0},
	};
	for (const Step& step : steps) {
		step.turnedOn->SetValue(B_CONTROL_ON);
		EXPECT_EQ(a->Value(), step.a);
		EXPECT_EQ(b->Value(), step.b);
		EXPECT_EQ(c->Value(), step.c);
	}
	// Turning one off turns no other on, so a group may have none on: the sum of the three values
	// is 0.
	a->SetValue(B_CONTROL_OFF);
	EXPECT_EQ(a->Value() + b->Value() + c->Value(), 0);
}

TEST(CheckBox, PreferredSizeFitsTheLabelAndStaysAfterSetLabel)
{
	BCheckBox box(BRect(0, 0, 1, 1), NULL, "Genre", NULL);
	box.ResizeToPreferred();
	BRect sized = box.Bounds();
	EXPECT_GT(sized.Width(), box.StringWidth("Genre") + 12);
	EXPECT_GE(sized.Height(), 14);
	// A new label doesn't resize the box; the owner has to ask for the preferred size again.
	box.SetLabel("A much longer label than before");
	EXPECT_EQ(box.Bounds(), sized);

	// The same label in a new box shows that the preferred size does depend on it: wider, but no
	// higher.
	BCheckBox longer(BRect(0, 0, 1, 1), NULL, "A much longer label than before", NULL);
	float width, height;
	longer.GetPreferredSize(&width, &height);
	EXPECT_GT(width, sized.Width());
	EXPECT_EQ(height, sized.Height());
}

TEST(Control, LabelValueAndEnabledAreKept)
{
	BButton button(BRect(0, 0, 80, 30), "b", NULL, NULL);
	EXPECT_EQ(button.Label(), nullptr);
	button.SetLabel("Reset");
	EXPECT_STREQ(button.Label(), "Reset");
	EXPECT_TRUE(button.IsEnabled());
	button.SetEnabled(false);
	EXPECT_FALSE(button.IsEnabled());
	// The value is kept as given, also when it is neither on nor off.
	button.SetValue(7);
	EXPECT_EQ(button.Value(), 7);
	float width, height;
	button.GetPreferredSize(&width, &height);
	EXPECT_GE(width, 75);
	EXPECT_GT(height, 15);
}

} // namespace
