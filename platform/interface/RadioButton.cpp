/*
 * Keeps a group exclusive without any group object: the button that turns on walks its parent's
 * children and turns the other radio buttons off. Clicks and program calls both go through
 * SetValue.
 */
#include <RadioButton.h>

#include "InputMessages.h"

namespace {

const float kDotSize = 12;

} // namespace

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BRadioButton::BRadioButton(BMessage* archive) : BControl(archive)
{
}

BRadioButton::~BRadioButton()
{
}

BArchivable*
BRadioButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BRadioButton"))
		return NULL;
	return new BRadioButton(archive);
}

status_t
BRadioButton::Archive(BMessage* archive, bool deep) const
{
	return BControl::Archive(archive, deep);
}

void
BRadioButton::SetValue(int32 value)
{
	if (value != B_CONTROL_OFF)
		value = B_CONTROL_ON;
	// Also ends SetValue for siblings that are already off.
	if (value == Value())
		return;
	BControl::SetValue(value);
	// Turning off never reaches the siblings, so the calls made by _TurnOffSiblings cannot start
	// another walk.
	if (value == B_CONTROL_ON)
		_TurnOffSiblings();
}

void
BRadioButton::GetPreferredSize(float* width, float* height)
{
	_GetMarkedLabelSize(kDotSize, width, height);
}

void
BRadioButton::_ApplyInput(BMessage* input)
{
	if (input->what != BPrivate::kInputClick || !_AcceptsInput())
		return;
	SetValue(B_CONTROL_ON);
	// Runs even when the button was already on and SetValue changed nothing.
	Invoke();
}

void
BRadioButton::_TurnOffSiblings()
{
	BView* sibling = this;
	while (sibling->PreviousSibling() != NULL)
		sibling = sibling->PreviousSibling();
	for (; sibling != NULL; sibling = sibling->NextSibling()) {
		BRadioButton* button = dynamic_cast<BRadioButton*>(sibling);
		if (button != NULL && button != this)
			button->SetValue(B_CONTROL_OFF);
	}
}
