#ifndef _RADIO_BUTTON_H
#define _RADIO_BUTTON_H

#include <Control.h>

// One choice of a group: turning it on, by a click or by SetValue, turns off the other
// radio buttons with the same parent.
class BRadioButton : public BControl
{
public:
	BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
	             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	             uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BRadioButton(BMessage* archive);
	virtual ~BRadioButton();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void SetValue(int32 value) override;
	virtual void GetPreferredSize(float* width, float* height) override;

protected:
	virtual void _ApplyInput(BMessage* input) override;

private:
	void _TurnOffSiblings();
};

#endif // _RADIO_BUTTON_H
