#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

// A push button: a click invokes its message. The window's default button is also
// invoked by Enter.
class BButton : public BControl
{
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BButton(BMessage* archive);
	virtual ~BButton();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void GetPreferredSize(float* width, float* height) override;
	virtual void DetachedFromWindow() override;

	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

protected:
	virtual void _ApplyInput(BMessage* input) override;
};

#endif // _BUTTON_H
