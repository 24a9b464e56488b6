/*
 * Lays out a modal alert window once, in the constructor, and carries the chosen button's index
 * back to whoever showed it. Both forms of Go() store their way of reporting under the window's
 * lock and then show the window. A click or shortcut arrives as a message holding "which"; its
 * handler sends the invoker's message, wakes a blocked caller, then quits the window. The
 * destructor covers an alert that ends with a caller still waiting.
 */
#include <Alert.h>

#include <math.h>
#include <string.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <Button.h>
#include <Invoker.h>
#include <Message.h>
#include <TextView.h>

namespace BPrivate {

// What a blocking Go() waits on; it lives on that caller's stack.
struct AlertWaiter
{
	// Guards finished and result, which the alert writes and the blocked caller reads.
	std::mutex lock;
	std::condition_variable done;
	bool finished = false;
	// Stays -1 when the alert is destroyed before a button is pressed.
	int32 result = -1;
};

} // namespace BPrivate

namespace {

const uint32 kMsgButtonPressed = '_ALB';

const float kWidth = 310;
const float kMargin = 10;
const float kIconWidth = 45; // the strip on the left that holds the type's icon
const float kButtonGap = 7;
const float kMinimumButtonWidth = 75;

// Splits text into lines no wider than width, at spaces and line breaks.
std::vector<std::string>
wrap_text(const BView* view, const char* text, float width)
{
	std::vector<std::string> lines;
	std::string line;
	std::string word;
	// The width test is skipped for an empty line, so a single word wider than the limit gets a
	// line of its own and is never split.
	auto flushWord = [&]() {
		std::string candidate = line.empty() ? word : line + " " + word;
		if (!line.empty() && view->StringWidth(candidate.c_str()) > width) {
			lines.push_back(line);
			line = word;
		} else
			line = candidate;
		word.clear();
	};
	for (const char* c = text; *c != '\0'; c++) {
		if (*c == ' ')
			flushWord();
		else if (*c == '\n') {
			// The pending word belongs to the line being ended. "a\n\nb" gives "a", "" and "b", so
			// blank lines survive.
			flushWord();
			lines.push_back(line);
			line.clear();
		} else
			word += *c;
	}
	// No separator follows the last word. Empty text still yields one empty line, so the text
	// height is never zero lines.
	flushWord();
	lines.push_back(line);
	return lines;
}

} // namespace

BAlert::BAlert(const char* title, const char* text, const char* button1, const char* button2,
               const char* button3, button_width width, alert_type type)
    : BWindow(BRect(200, 150, 200 + kWidth, 250), title, B_MODAL_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_CLOSABLE | B_ASYNCHRONOUS_CONTROLS),
      fTextView(NULL), fButtons{NULL, NULL, NULL}, fType(type), fButtonWidth(width), fInvoker(NULL),
      fWaiter(NULL)
{
	_Build(text, button1, button2, button3);
}

BAlert::~BAlert()
{
	// A Go() still waiting learns that no button was pressed.
	if (fWaiter != NULL) {
		std::lock_guard<std::mutex> guard(fWaiter->lock);
		fWaiter->finished = true;
		fWaiter->done.notify_all();
	}
	delete fInvoker;
}

void
BAlert::_Build(const char* text, const char* button1, const char* button2, const char* button3)
{
	BView* background = new BView(Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(background);

	const char* labels[3] = {button1, button2, button3};
	float buttonWidth = kMinimumButtonWidth;
	float buttonHeight = 0;
	// Stops at the first NULL label, so a third label after a NULL second one is ignored.
	for (int32 i = 0; i < 3 && labels[i] != NULL; i++) {
		fButtons[i] =
		    new BButton(BRect(0, 0, 10, 10), labels[i], labels[i], new BMessage(kMsgButtonPressed));
		fButtons[i]->Message()->AddInt32("which", i);
		float preferredWidth;
		fButtons[i]->GetPreferredSize(&preferredWidth, &buttonHeight);
		if (preferredWidth > buttonWidth)
			buttonWidth = preferredWidth;
	}

	// With an icon strip the text starts at 55 and is 245 wide; an empty alert has 10 and 290.
	float textLeft = fType == B_EMPTY_ALERT ? kMargin : kIconWidth + kMargin;
	float textWidth = kWidth - textLeft - kMargin;
	font_height fontHeight;
	background->GetFontHeight(&fontHeight);
	float lineHeight = ceilf(fontHeight.ascent + fontHeight.descent + fontHeight.leading);
	std::string wrapped;
	int32 lineCount = 0;
	for (const std::string& line : wrap_text(background, text != NULL ? text : "", textWidth)) {
		wrapped += (lineCount++ > 0 ? "\n" : "") + line;
	}
	float textHeight = lineCount * lineHeight;
	BRect textFrame(textLeft, kMargin, textLeft + textWidth, kMargin + textHeight);
	fTextView = new BTextView(textFrame, "_tv_", textFrame.OffsetToCopy(0, 0),
	                          B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
	fTextView->SetText(wrapped.c_str());
	fTextView->MakeEditable(false);
	fTextView->MakeSelectable(false);
	fTextView->SetViewColor(background->ViewColor());
	background->AddChild(fTextView);

	float buttonTop = textFrame.bottom + 2 * kMargin;
	float right = kWidth - kMargin;
	BButton* last = NULL;
	// Placed from the right edge inwards: two 75-wide buttons start at 225 and 143, leaving the
	// gap of 7 between them.
	for (int32 i = 2; i >= 0; i--) {
		if (fButtons[i] == NULL)
			continue;
		float widthUsed = fButtonWidth == B_WIDTH_FROM_LABEL
		                      ? ceilf(fButtons[i]->StringWidth(fButtons[i]->Label())) + 20
		                      : buttonWidth;
		fButtons[i]->MoveTo(right - widthUsed, buttonTop);
		fButtons[i]->ResizeTo(widthUsed, buttonHeight);
		right -= widthUsed + kButtonGap;
		if (last == NULL)
			last = fButtons[i];
	}
	// Added left to right, so Tab visits them in that order.
	for (int32 i = 0; i < 3 && fButtons[i] != NULL; i++)
		background->AddChild(fButtons[i]);
	// The constructor's height was provisional; the real one follows from the wrapped text and the
	// buttons.
	ResizeTo(kWidth, buttonTop + buttonHeight + kMargin);
	// The last button is the one Enter presses.
	if (last != NULL)
		SetDefaultButton(last);
}

void
BAlert::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgButtonPressed:
			_ButtonPressed(message->GetInt32("which", -1));
			break;
		default:
			BWindow::MessageReceived(message);
	}
}

status_t
BAlert::Go(BInvoker* invoker)
{
	if (!Lock())
		return B_ERROR;
	// The alert owns the invoker from here and deletes it in its destructor; if Lock() fails, it
	// stays the caller's.
	fInvoker = invoker;
	Unlock();
	Show();
	return B_OK;
}

int32
BAlert::Go()
{
	// The alert's own thread would wait for a press that it alone can handle.
	if (Thread() >= 0 && Thread() == find_thread(NULL))
		return -1;
	BPrivate::AlertWaiter waiter;
	if (!Lock())
		return -1;
	// Set before Show(), so even an immediate press finds the waiter.
	fWaiter = &waiter;
	Unlock();
	Show();

	std::unique_lock<std::mutex> guard(waiter.lock);
	// The alert may already be deleted here, so just the local waiter is touched. The predicate
	// handles a press that came before the wait, and spurious wakeups.
	waiter.done.wait(guard, [&] { return waiter.finished; });
	return waiter.result;
}

void
BAlert::SetShortcut(int32 index, char key)
{
	if (index < 0 || index >= 3 || fButtons[index] == NULL)
		return;
	BMessage* press = new BMessage(kMsgButtonPressed);
	press->AddInt32("which", index);
	AddShortcut(key, 0, press);
}

BButton*
BAlert::ButtonAt(int32 index) const
{
	if (index < 0 || index >= 3)
		return NULL;
	return fButtons[index];
}

BTextView*
BAlert::TextView() const
{
	return fTextView;
}

alert_type
BAlert::Type() const
{
	return fType;
}

void
BAlert::_ButtonPressed(int32 index)
{
	if (index < 0 || index >= 3 || fButtons[index] == NULL)
		return;
	if (fInvoker != NULL && fInvoker->Message() != NULL) {
		// The index goes into a copy, leaving the invoker's own message unchanged.
		BMessage report(*fInvoker->Message());
		report.AddInt32("which", index);
		fInvoker->Invoke(&report);
	}
	if (fWaiter != NULL) {
		// Notifying under the lock keeps the waiter alive: its owner cannot return from wait, and
		// so free it, until the guard lets go.
		std::lock_guard<std::mutex> guard(fWaiter->lock);
		fWaiter->result = index;
		fWaiter->finished = true;
		fWaiter->done.notify_all();
		// Cleared so that the destructor, reached through Quit(), does not touch a stack frame
		// that may be gone.
		fWaiter = NULL;
	}
	// The alert ends here: on its own thread Quit deletes it and does not return.
	Quit();
}
