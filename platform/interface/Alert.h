#ifndef _ALERT_H
#define _ALERT_H

#include <Window.h>

class BButton;
class BInvoker;
class BTextView;

namespace BPrivate {
struct AlertWaiter;
}

// A small modal window with a text and up to three buttons. Go(NULL) shows it and returns
// at once; a button press ends the alert and deletes it. Go(invoker) sends the invoker's
// message with the int32 "which" (the button's index) before that.
class BAlert : public BWindow
{
public:
	BAlert(const char* title, const char* text, const char* button1, const char* button2 = NULL,
	       const char* button3 = NULL, button_width width = B_WIDTH_AS_USUAL,
	       alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	virtual void MessageReceived(BMessage* message) override;

	// Without an invoker: shows the alert and returns B_OK at once. With one (not NULL):
	// the same, and the chosen button is reported to it.
	status_t Go(BInvoker* invoker);
	// Blocks until a button is pressed and returns its index; never on the alert's own
	// thread.
	int32 Go();
	// The key (with no modifier) presses button index, as a click on it would: B_ESCAPE on
	// Cancel lets a question be put away from the keyboard.
	void SetShortcut(int32 index, char key);
	BButton* ButtonAt(int32 index) const;
	BTextView* TextView() const;
	alert_type Type() const;

private:
	void _Build(const char* text, const char* button1, const char* button2, const char* button3);
	void _ButtonPressed(int32 index);

	BTextView* fTextView;
	BButton* fButtons[3];
	alert_type fType;
	button_width fButtonWidth;
	BInvoker* fInvoker;
	BPrivate::AlertWaiter* fWaiter; // the blocking Go() waiting for a button, if any
};

#endif // _ALERT_H
