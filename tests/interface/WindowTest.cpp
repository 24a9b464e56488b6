/*
 * Tests BWindow mostly with its own thread running: a test builds a window, shows it, sends it
 * simulated input and then looks at the result. Once the thread runs, shared state is usually read
 * under the window's lock, and wait_until_idle lets posted work finish first. RecordingWindow
 * collects the messages that reach the window, while DropTarget, LineView and CountingLink record
 * drops, drawing and calls to the display. Windows come from new and end through quit_window or a
 * close request, since a window deletes itself when it quits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <Button.h>
#include <Entry.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TextControl.h>
#include <UserInput.h>
#include <View.h>
#include <Window.h>

#include "DisplayLink.h"
#include "InputMessages.h"
#include "common/Recording.h"

using namespace BPrivate;

namespace {

TEST(Window, IsCreatedHiddenAndTheFirstShowStartsItsThread)
{
	BWindow* window = new BWindow(BRect(10, 10, 110, 110), "w", B_TITLED_WINDOW, 0);
	EXPECT_TRUE(window->IsHidden());
	// A negative id means that no thread exists yet; the first Show starts it.
	EXPECT_LT(window->Thread(), 0);
	window->Show();
	EXPECT_FALSE(window->IsHidden());
	EXPECT_GE(window->Thread(), 0);
	quit_window(window);
}

TEST(Window, OneHideAndOneShowLeaveANewWindowHiddenButRunning)
{
	BWindow* window = new BWindow(BRect(10, 10, 110, 110), "prefs", B_TITLED_WINDOW, 0);
	// A new window already counts as hidden once. Hide makes that two and Show takes it back to
	// one, so the window stays hidden, yet that Show starts the thread. The second Show reaches
	// zero and makes it visible.
	window->Hide();
	window->Show();
	EXPECT_TRUE(window->IsHidden());
	EXPECT_GE(window->Thread(), 0);
	// Success here shows that the message loop is served although the window cannot be seen.
	EXPECT_EQ(wait_until_idle(window), B_OK);
	window->Show();
	EXPECT_FALSE(window->IsHidden());
	quit_window(window);
}

TEST(Window, FrameIsInScreenCoordinatesAndBoundsStartAtZero)
{
	BWindow* window = new BWindow(BRect(50, 60, 450, 360), "w", B_TITLED_WINDOW, 0);
	EXPECT_EQ(window->Frame(), BRect(50, 60, 450, 360));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 400, 300));
	window->MoveTo(0, 0);
	// The arguments are changes to width and height: 400 - 100 = 300 and 300 + 20 = 320.
	window->ResizeBy(-100, 20);
	EXPECT_EQ(window->Frame(), BRect(0, 0, 300, 320));
	quit_window(window);
}

TEST(Window, ResizingKeepsTheSizeLimitsAndMovesTheViews)
{
	BWindow* window = new BWindow(BRect(0, 0, 400, 300), "w", B_TITLED_WINDOW, 0);
	BView* all = new BView(window->Bounds(), "all", B_FOLLOW_ALL, 0);
	BView* corner =
	    new BView(BRect(390, 290, 400, 300), "corner", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
	window->AddChild(all);
	window->AddChild(corner);
	// The order is minimum and maximum width, then minimum and maximum height.
	window->SetSizeLimits(200, 600, 100, 500);
	// The width is cut to 600 and the height raised to 100. The views follow the size really
	// reached: corner moves by (200, -200), from (390, 290) to (590, 90).
	window->ResizeTo(1000, 50);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 600, 100));
	EXPECT_EQ(all->Frame(), BRect(0, 0, 600, 100));
	EXPECT_EQ(corner->Frame(), BRect(590, 90, 600, 100));
	quit_window(window);
}

TEST(Window, ArchiveRoundTripKeepsTheFrame)
{
	BWindow* window =
	    new BWindow(BRect(12, 34, 567, 489), "Main", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS);
	BMessage archive;
	ASSERT_EQ(window->Archive(&archive, false), B_OK);
	// The source is gone before the rebuild, so the archive alone has to supply the frame, title,
	// type and flags.
	quit_window(window);

	BMessage flat;
	BWindow* rebuilt = new BWindow(&archive);
	EXPECT_EQ(rebuilt->Frame(), BRect(12, 34, 567, 489));
	EXPECT_STREQ(rebuilt->Title(), "Main");
	EXPECT_EQ(rebuilt->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(rebuilt->Flags(), uint32(B_ASYNCHRONOUS_CONTROLS));
	// The rebuilt window starts hidden like any new one, until it is shown.
	EXPECT_TRUE(rebuilt->IsHidden());
	quit_window(rebuilt);
}

TEST(Window, FindViewSearchesTheWholeTreeAlsoFromAWorker)
{
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "w", B_TITLED_WINDOW, 0);
	BView* outer = new BView(BRect(0, 0, 50, 50), "AppView", 0, 0);
	BView* inner = new BView(BRect(0, 0, 10, 10), "applyButton", 0, 0);
	window->AddChild(outer);
	outer->AddChild(inner);
	window->Show();

	// Atomic because the worker thread writes it and the test thread reads it.
	std::atomic<BView*> found{nullptr};
	// The worker calls FindView without locking the window first, so the search must work for a
	// thread that does not hold the lock.
	std::thread worker([&] { found = window->FindView("applyButton"); });
	worker.join();
	EXPECT_EQ(found.load(), inner);
	EXPECT_EQ(window->FindView("AppView"), outer);
	EXPECT_EQ(window->FindView("nothing"), nullptr);
	quit_window(window);
}

TEST(Window, TheCloseBoxAsksQuitRequested)
{
	bool deleted = false;
	RecordingWindow* window = new RecordingWindow(BRect(0, 0, 100, 100), &deleted);
	window->Show();
	window->fAllowQuit = false;
	// B_OK says that the request was delivered, not that the window closed; QuitRequested refuses
	// it here.
	ASSERT_EQ(user_close(window), B_OK);
	EXPECT_FALSE(deleted);

	// The id has to be read now, since the window object is gone once the second request is
	// accepted.
	thread_id thread = window->Thread();
	window->Lock();
	window->fAllowQuit = true;
	window->Unlock();
	ASSERT_EQ(user_close(window), B_OK);
	// The thread must have ended before the flag is read; until then the window may still be on
	// its way to being deleted.
	wait_for_thread(thread, NULL);
	EXPECT_TRUE(deleted);
}

TEST(Window, AWindowThatQuitRefusesMessages)
{
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "w", B_TITLED_WINDOW, 0);
	window->Show();
	// A messenger can outlive its target: after the quit it reports an error on sending and fails
	// to lock, without touching the deleted window.
	BMessenger messenger(window);
	EXPECT_EQ(messenger.SendMessage('test'), B_OK);
	quit_window(window);
	EXPECT_NE(messenger.SendMessage('test'), B_OK);
	EXPECT_FALSE(messenger.LockTarget());
}

// A view that takes drops, as the main view does for the list inside its scroll view.
class DropTarget : public BView
{
public:
	// Follows all sides, so it goes on covering the window when that is resized.
	DropTarget(BRect frame) : BView(frame, "target", B_FOLLOW_ALL, 0) {}
	virtual void MessageReceived(BMessage* message) override
	{
		if (message->what != B_SIMPLE_DATA) {
			// Everything but a drop goes to the base class, which passes it along the handler
			// chain.
			BView::MessageReceived(message);
			return;
		}
		fDrops++;
		entry_ref ref;
		// FindRef fails at the first index past the end, which ends the count.
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			fRefs++;
		fWasDropped = message->WasDropped();
		fDropPoint = message->DropPoint();
	}

	int32 fDrops = 0;
	int32 fRefs = 0;
	bool fWasDropped = false;
	// Holds the point of the latest drop only, in screen coordinates.
	BPoint fDropPoint;
};

TEST(Window, ADropReachesTheParentThroughTheHandlerChain)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 500, 400));
	DropTarget* target = new DropTarget(BRect(0, 0, 400, 300));
	BView* child = new BView(BRect(50, 50, 250, 250), "list", B_FOLLOW_ALL, 0);
	window->AddChild(target);
	target->AddChild(child);
	window->Show();

	entry_ref refs[2] = {entry_ref(1, 2, "a.mp3"), entry_ref(1, 2, "b.mp3")};
	// This point is in window coordinates and lies over the child, which does not handle drops, so
	// the message moves on to its parent.
	ASSERT_EQ(user_drop_refs(window, BPoint(60, 70), refs, 2), B_OK);
	// This point is in the child's own coordinates: window 100, child 50 and 5 add up to 155 on
	// the screen. With two files before and one now, three refs are counted.
	ASSERT_EQ(user_drop_refs(child, BPoint(5, 5), refs, 1), B_OK);

	window->Lock();
	EXPECT_EQ(target->fDrops, 2);
	EXPECT_EQ(target->fRefs, 3);
	EXPECT_TRUE(target->fWasDropped);
	EXPECT_EQ(target->fDropPoint, BPoint(155, 155)); // screen coordinates
	window->Unlock();
	// The target does not pass a drop on, so nothing may arrive at the window.
	EXPECT_TRUE(window->Whats().empty());
	quit_window(window);
}

TEST(Window, ADropOutsideEveryViewGoesToTheWindow)
{
	RecordingWindow* window = new RecordingWindow(BRect(0, 0, 400, 300));
	window->AddChild(new BView(BRect(0, 0, 10, 10), "small", 0, 0));
	window->Show();
	entry_ref ref(1, 2, "a.mp3");
	// The only view covers 0 to 10, so no view lies under (200, 200) and the window itself
	// receives the drop.
	ASSERT_EQ(user_drop_refs(window, BPoint(200, 200), &ref, 1), B_OK);
	EXPECT_EQ(window->Whats(), std::vector<uint32>{B_SIMPLE_DATA});
	quit_window(window);
}

TEST(Window, EnterInvokesTheDefaultButton)
{
	RecordingWindow* window = new RecordingWindow();
	BButton* ok = new BButton(BRect(10, 10, 90, 40), "ok", "OK", new BMessage('okay'));
	BButton* other = new BButton(BRect(100, 10, 190, 40), "no", "No", new BMessage('nope'));
	window->AddChild(ok);
	window->AddChild(other);
	window->SetDefaultButton(ok);
	EXPECT_TRUE(ok->IsDefault());
	EXPECT_FALSE(other->IsDefault());
	window->Show();

	// No view has been given the focus, so Enter goes to the default button, which posts its own
	// message.
	ASSERT_EQ(user_key(window, B_ENTER), B_OK);
	EXPECT_EQ(window->Whats(), std::vector<uint32>{'okay'});

	window->Lock();
	// A disabled default button must ignore Enter, so the count below stays at one.
	ok->SetEnabled(false);
	window->Unlock();
	ASSERT_EQ(user_key(window, B_ENTER), B_OK);
	EXPECT_EQ(window->Whats().size(), 1u);
	quit_window(window);
}

TEST(Window, TabMovesThroughNavigableViewsInTheOrderAdded)
{
	BWindow* window = new BWindow(BRect(0, 0, 300, 300), "w", B_TITLED_WINDOW, 0);
	BButton* first = new BButton(BRect(0, 0, 50, 20), "first", "1", NULL);
	BView* plain = new BView(BRect(0, 30, 50, 50), "plain", 0, 0);
	BTextControl* text = new BTextControl(BRect(0, 60, 200, 80), "text", "T", "", NULL);
	BButton* hidden = new BButton(BRect(0, 90, 50, 110), "hidden", "H", NULL);
	BButton* last = new BButton(BRect(0, 120, 50, 140), "last", "L", NULL);
	window->AddChild(first);
	window->AddChild(plain);
	window->AddChild(text);
	window->AddChild(hidden);
	window->AddChild(last);
	hidden->Hide();
	window->Show();

	// The plain view is not navigable and the hidden button is skipped. In the text control the
	// focus goes to its inner view, which is why "_input_" appears and not "text". After the last
	// view the order wraps round to the first.
	const char* order[] = {"first", "_input_", "last", "first"};
	for (const char* name : order) {
		ASSERT_EQ(user_key(window, B_TAB), B_OK);
		window->Lock();
		ASSERT_NE(window->CurrentFocus(), nullptr);
		EXPECT_STREQ(window->CurrentFocus()->Name(), name);
		window->Unlock();
	}
	// Shift reverses the direction, so from the first button the focus wraps back to the last.
	ASSERT_EQ(user_key(window, B_TAB, B_SHIFT_KEY), B_OK);
	window->Lock();
	EXPECT_STREQ(window->CurrentFocus()->Name(), "last");
	window->Unlock();
	quit_window(window);
}

TEST(Window, AShortcutInvokesTheKeyMenuBarsItemWithItsIndex)
{
	RecordingWindow* window = new RecordingWindow();
	BMenuBar* bar = new BMenuBar(BRect(), "bar");
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("About", new BMessage(B_ABOUT_REQUESTED)));
	file->AddSeparatorItem();
	// The separator is counted, so this item has index 2, the value its message must carry.
	file->AddItem(new BMenuItem("Clear List", new BMessage('013'), 'N'));
	bar->AddItem(file);
	window->AddChild(bar);
	window->SetKeyMenuBar(bar);
	EXPECT_EQ(window->KeyMenuBar(), bar);
	window->Show();

	ASSERT_EQ(user_shortcut(window, 'N'), B_OK);
	// No item uses this key: the input is accepted, but no message follows, so one message is
	// expected in all.
	ASSERT_EQ(user_shortcut(window, 'X'), B_OK);
	std::vector<BMessage> received = window->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, uint32('013'));
	EXPECT_EQ(received[0].GetInt32("index", -1), 2);
	quit_window(window);
}

TEST(Window, AWindowShortcutPostsItsMessageUntilReplacedOrRemoved)
{
	RecordingWindow* window = new RecordingWindow();
	window->AddShortcut(B_ESCAPE, 0, new BMessage('old_'));
	// The same key with the same modifiers replaces the earlier entry, so 'old_' must not arrive.
	// With Shift, as on the next line, it is a separate shortcut.
	window->AddShortcut(B_ESCAPE, 0, new BMessage('esc_'));
	window->AddShortcut(B_ESCAPE, B_SHIFT_KEY, new BMessage('sesc'));
	window->Show();

	// A lock key is no modifier of a shortcut.
	ASSERT_EQ(user_key(window, B_ESCAPE, B_CAPS_LOCK), B_OK);
	ASSERT_EQ(user_key(window, B_ESCAPE, B_SHIFT_KEY), B_OK);
	ASSERT_TRUE(window->Lock());
	// Removal matches the modifiers too, so the Shift variant stays in place.
	window->RemoveShortcut(B_ESCAPE, 0);
	window->Unlock();
	ASSERT_EQ(user_key(window, B_ESCAPE), B_OK);
	ASSERT_EQ(user_key(window, B_ESCAPE, B_SHIFT_KEY), B_OK);
	// Escape with Caps Lock gives 'esc_' and with Shift 'sesc'. After the removal plain Escape
	// gives nothing, and Shift still gives 'sesc'.
	EXPECT_EQ(window->Whats(), (std::vector<uint32>{'esc_', 'sesc', 'sesc'}));
	quit_window(window);
}

TEST(Window, AWindowShortcutOfALetterTakesTheKeyInEitherCaseBeforeTheMenu)
{
	RecordingWindow* window = new RecordingWindow();
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "bar");
	BMenu* menu = new BMenu("File");
	menu->AddItem(new BMenuItem("Clear", new BMessage('menu'), 'K'));
	bar->AddItem(menu);
	window->AddChild(bar);
	window->SetKeyMenuBar(bar);
	// The menu item has the same key. The window's own shortcuts are tried first, so 'menu' must
	// not appear, and both 'k' and 'K' match.
	window->AddShortcut('K', B_COMMAND_KEY, new BMessage('key_'));
	window->Show();
	ASSERT_EQ(user_key(window, 'k', B_COMMAND_KEY), B_OK);
	ASSERT_EQ(user_key(window, 'K', B_COMMAND_KEY), B_OK);
	EXPECT_EQ(window->Whats(), (std::vector<uint32>{'key_', 'key_'}));
	quit_window(window);
}

TEST(Window, MovedAndResizedByTheUser)
{
	BWindow* window = new BWindow(BRect(10, 10, 210, 110), "w", B_TITLED_WINDOW, 0);
	window->Show();
	ASSERT_EQ(user_move_window(window, BPoint(100, 200)), B_OK);
	// The size is a width and a height, so the frame ends at 100 + 300 = 400 and 200 + 150 = 350.
	ASSERT_EQ(user_resize_window(window, 300, 150), B_OK);
	window->Lock();
	EXPECT_EQ(window->Frame(), BRect(100, 200, 400, 350));
	window->Unlock();
	quit_window(window);
}

// The display gives the screen's free area: the frame comes within it, and a minimum size
// that cannot fit is capped by it, while the archive keeps the limits the window asked for.
TEST(Window, AScreenAreaBringsTheFrameWithinItAndCapsTheMinimumSize)
{
	BWindow* window = new BWindow(BRect(300, 200, 999, 999), "w", B_TITLED_WINDOW, 0);
	window->Lock();
	window->SetSizeLimits(500, 2000, 450, 2000);
	window->Unlock();
	window->Show();
	BMessage screen(kInputScreen);
	// The free area is 511 wide and 349 - 20 = 329 high. The minimum width of 500 fits and stays,
	// while the minimum height of 450 does not and is capped at 329.
	screen.AddRect(kInputFrameField, BRect(0, 20, 511, 349));
	ASSERT_EQ(window->PostMessage(&screen), B_OK);
	ASSERT_EQ(wait_until_idle(window), B_OK);
	window->Lock();
	EXPECT_EQ(window->Frame(), BRect(0, 20, 511, 349));
	float minWidth, minHeight;
	// NULL is passed for the limits the test does not need.
	window->GetSizeLimits(&minWidth, NULL, &minHeight, NULL);
	EXPECT_EQ(minWidth, 500);
	EXPECT_EQ(minHeight, 329);
	BMessage archive;
	ASSERT_EQ(window->Archive(&archive, false), B_OK);
	window->Unlock();
	BRect limits;
	ASSERT_EQ(archive.FindRect("_limits", &limits), B_OK);
	// The archived rectangle holds the minimum width and height as its left and top and the
	// maximum ones as right and bottom, with the uncapped 450.
	EXPECT_EQ(limits, BRect(500, 450, 2000, 2000));

	// A frame that fits is left where it is; the user may shrink it to the capped minimum.
	ASSERT_EQ(user_move_window(window, BPoint(5, 30)), B_OK);
	// 400 x 200 is below the minimum and is raised to 500 x 329, so the frame ends at 5 + 500 =
	// 505 and 30 + 329 = 359.
	ASSERT_EQ(user_resize_window(window, 400, 200), B_OK);
	window->Lock();
	EXPECT_EQ(window->Frame(), BRect(5, 30, 505, 359));
	window->Unlock();
	quit_window(window);
}

// A view that draws two lines, as the scroll view's corner does.
class LineView : public BView
{
public:
	LineView() : BView(BRect(0, 0, 14, 14), NULL, 0, B_WILL_DRAW) {}
	virtual void Draw(BRect updateRect) override
	{
		SetHighColor(152, 152, 152);
		StrokeLine(BPoint(0, 14), BPoint(14, 14));
		// Ends at 13 because the first line already covers the pixel (14, 14).
		StrokeLine(BPoint(14, 0), BPoint(14, 13));
		fDraws++;
	}
	int32 fDraws = 0;
};

TEST(Window, DrawIsRecordedAfterTheViewColourFill)
{
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "w", B_TITLED_WINDOW, 0);
	LineView* view = new LineView;
	view->SetViewColor(make_color(240, 240, 240));
	window->AddChild(view);
	window->Show();
	ASSERT_EQ(wait_until_idle(window), B_OK);

	// Draw runs in the window's thread, so the recorded drawing is read only while the lock is
	// held.
	window->Lock();
	EXPECT_EQ(view->fDraws, 1);
	const ViewDrawing* drawing = view->_Drawing();
	ASSERT_NE(drawing, nullptr);
	// One fill with the view colour and the two lines from Draw. The fill has to come first, or it
	// would cover the lines.
	ASSERT_EQ(drawing->commands.size(), 3u);
	EXPECT_EQ(drawing->commands[0].kind, DrawCommand::Kind::kFillRect);
	EXPECT_EQ(drawing->commands[0].color, make_color(240, 240, 240));
	EXPECT_EQ(drawing->commands[0].rect, BRect(0, 0, 14, 14));
	EXPECT_EQ(drawing->commands[1].kind, DrawCommand::Kind::kStrokeLine);
	EXPECT_EQ(drawing->commands[1].color, make_color(152, 152, 152));
	EXPECT_EQ(drawing->commands[2].start, BPoint(14, 0));
	EXPECT_EQ(drawing->commands[2].end, BPoint(14, 13));

	// A colour change redraws once; an unchanged colour does not.
	view->SetViewColor(make_color(216, 216, 216));
	view->SetViewColor(make_color(216, 216, 216));
	window->Unlock();
	ASSERT_EQ(wait_until_idle(window), B_OK);
	window->Lock();
	EXPECT_EQ(view->fDraws, 2);
	// A redraw replaces the recorded commands, so the first one is again the fill, now in the new
	// colour.
	EXPECT_EQ(view->_Drawing()->commands[0].color, make_color(216, 216, 216));
	window->Unlock();
	quit_window(window);
}

// A display that only counts what the model tells it.
class CountingLink : public DisplayLink
{
public:
	virtual void WindowShown(BWindow*) override { fShown++; }
	virtual void WindowHidden(BWindow*) override { fHidden++; }
	// The display may read the window during this call, so the caller has to hold the lock;
	// WindowFlushed asks the same.
	virtual void WindowChanged(BWindow* window) override
	{
		EXPECT_TRUE(window->IsLocked());
		fChanged++;
	}
	virtual void WindowFlushed(BWindow* window) override
	{
		EXPECT_TRUE(window->IsLocked());
		fFlushed++;
	}
	virtual void WindowQuitting(BWindow*) override { fQuitting++; }
	virtual void Beep() override { fBeeps++; }

	// The counters are atomic because calls can come from a window's thread as well as from the
	// test's.
	std::atomic<int32> fShown{0};
	std::atomic<int32> fHidden{0};
	std::atomic<int32> fChanged{0};
	std::atomic<int32> fFlushed{0};
	std::atomic<int32> fQuitting{0};
	std::atomic<int32> fBeeps{0};
};

TEST(Window, TheDisplayIsToldOnceUntilItSyncs)
{
	CountingLink link;
	set_display_link(&link);
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "w", B_TITLED_WINDOW, 0);
	BView* view = new BView(BRect(0, 0, 10, 10), "v", 0, 0);
	window->AddChild(view);
	window->Show();
	window->Hide();
	window->Hide();
	window->Show();
	// Only real changes are told: the first Show and the first Hide. The second Hide nests, and
	// the last Show undoes just that one, so the window ends up hidden.
	EXPECT_EQ(link.fShown, 1);
	EXPECT_EQ(link.fHidden, 1);

	window->Lock();
	// Starts a fresh round: the next change is announced once, and later ones stay silent until
	// another sync starts.
	window->_SyncStarted();
	// Building and showing the window may already have been announced, so the checks compare with
	// this starting value.
	int32 before = link.fChanged;
	uint32 count = view->_ChangeCount();
	view->ResizeBy(5, 5);
	view->SetViewColor(make_color(1, 2, 3));
	// The resize and the new colour share one announcement, while the view's own change count
	// still goes up.
	EXPECT_EQ(link.fChanged, before + 1);
	EXPECT_GT(view->_ChangeCount(), count);
	window->_SyncStarted();
	view->MoveBy(1, 1);
	EXPECT_EQ(link.fChanged, before + 2);
	// A flush is passed on only while a change waits for its sync.
	window->Flush();
	EXPECT_EQ(link.fFlushed, 1);
	// The sync takes up the waiting change, so the flush that follows has nothing to pass on and
	// the count stays at 1.
	window->_SyncStarted();
	window->Flush();
	EXPECT_EQ(link.fFlushed, 1);
	window->Unlock();

	quit_window(window);
	EXPECT_EQ(link.fQuitting, 1);
	// The link lives on the stack, so it is taken out before it goes out of scope, and only after
	// the window has quit and reported it.
	set_display_link(nullptr);
}

} // namespace
