/*
 * Runs alerts and checks what comes back from them. Go() has two forms here: given an invoker or
 * NULL it returns a status at once and the alert goes on in its own thread, while without an
 * argument it blocks and returns the index of the pressed button. Tests of the blocking form press
 * from a second thread, which first polls Thread() until the alert runs. An alert that was
 * answered deletes itself, so tests take what they need from it beforehand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <Alert.h>
#include <Beep.h>
#include <Button.h>
#include <DebugCapture.h>
#include <Invoker.h>
#include <Message.h>
#include <OS.h>
#include <TextView.h>
#include <UserInput.h>

#include "common/Recording.h"

using namespace BPrivate;

namespace {

// Atomic because the destructor may run in the alert's thread while the test reads the count.
std::atomic<int32> sAlertsDeleted{0};

class CountedAlert : public BAlert
{
public:
	CountedAlert(const char* text, const char* button1, const char* button2 = NULL)
	    : BAlert("Quorvane", text, button1, button2)
	{
	}
	virtual ~CountedAlert() override { sAlertsDeleted++; }
};

TEST(Alert, GoReturnsAtOnceAndAButtonEndsTheAlert)
{
	// Compared with a starting value, so alerts counted earlier in the process don't matter.
	int32 before = sAlertsDeleted;
	CountedAlert* alert = new CountedAlert("Quorvane edits the metadata of many audio files at "
	                                       "once, in attributes and in tags.",
	                                       "OK");
	EXPECT_EQ(alert->Type(), B_INFO_ALERT);
	EXPECT_EQ(alert->ButtonAt(1), nullptr);
	ASSERT_NE(alert->TextView(), nullptr);
	EXPECT_NE(std::string(alert->TextView()->Text()).find("metadata"), std::string::npos);

	EXPECT_EQ(alert->Go(NULL), B_OK);
	EXPECT_FALSE(alert->IsHidden());
	EXPECT_EQ(sAlertsDeleted, before);
	// The count is read right after this call, so the alert must be gone when it returns.
	ASSERT_EQ(user_dismiss_alert(alert, 0, UserWait::kUntilIdle), B_OK);
	EXPECT_EQ(sAlertsDeleted, before + 1);
}

TEST(Alert, ButtonsStayInsideTheWindowAndTheLastIsTheDefault)
{
	BAlert* alert = new BAlert("t", "A question?", "Cancel", "Proceed");
	BRect bounds = alert->Bounds();
	BButton* cancel = alert->ButtonAt(0);
	BButton* proceed = alert->ButtonAt(1);
	// ConvertToScreen() gives screen coordinates; taking off the window's origin makes them
	// comparable with Bounds(), which starts at 0, 0.
	EXPECT_TRUE(bounds.Contains(cancel->ConvertToScreen(cancel->Bounds())
	                                .OffsetByCopy(-alert->Frame().left, -alert->Frame().top)));
	EXPECT_LT(cancel->Frame().right, proceed->Frame().left);
	EXPECT_TRUE(proceed->IsDefault());
	// This alert never ran, so no button ends it and the test has to.
	quit_window(alert);
}

TEST(Alert, AnInvokerHearsWhichButtonAndEnterPressesTheDefault)
{
	RecordingWindow* window = new RecordingWindow();
	window->Show();
	BAlert* alert = new BAlert("t", "Replace?", "No", "Yes");
	thread_id thread;
	ASSERT_EQ(alert->Go(new BInvoker(new BMessage('answ'), window)), B_OK);
	// Read before the key is sent: once answered, the alert may already be deleted.
	thread = alert->Thread();
	ASSERT_EQ(user_key(alert, B_ENTER, 0, UserWait::kNoWait), B_OK);
	// First the alert's thread ends, then the window handles what it was sent; only then is the
	// list of received messages complete.
	wait_for_thread(thread, NULL);
	ASSERT_EQ(wait_until_idle(window), B_OK);

	std::vector<BMessage> received = window->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, uint32('answ'));
	// Index 1 is "Yes", the last button and so the default; -1 would mean the field is missing.
	EXPECT_EQ(received[0].GetInt32("which", -1), 1);
	quit_window(window);
}

TEST(Alert, AShortcutPressesItsButtonAndOnlyThatKeyDoes)
{
	BAlert* alert = new BAlert("t", "Remove every entry?", "Cancel", "Remove");
	alert->SetShortcut(0, B_ESCAPE);
	std::thread presser([&] {
		while (alert->Thread() < 0)
			snooze(1000);
		// A key without a shortcut leaves the question open.
		user_key(alert, 'x', 0, UserWait::kUntilIdle);
		// No waiting here, since this key ends the alert.
		user_key(alert, B_ESCAPE, 0, UserWait::kNoWait);
	});
	EXPECT_EQ(alert->Go(), 0);
	presser.join();
}

TEST(Alert, TheBlockingGoReturnsThePressedButton)
{
	BAlert* alert = new BAlert("t", "Pick one", "A", "B", "C");
	// Fetched before Go(), which returns when the alert has been answered.
	BButton* third = alert->ButtonAt(2);
	std::thread presser([&] {
		// Presses the button once the alert runs.
		while (alert->Thread() < 0)
			snooze(1000);
		user_click(third, UserWait::kNoWait);
	});
	EXPECT_EQ(alert->Go(), 2);
	presser.join();
}

TEST(Beep, NeverBlocksAndLeavesATrace)
{
	DebugCapture capture;
	EXPECT_EQ(beep(), B_OK);
	EXPECT_TRUE(capture.Contains("beep()"));
}

} // namespace
