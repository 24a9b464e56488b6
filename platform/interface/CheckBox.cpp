/*
 * A two-state control on top of BControl, which keeps the value, label and archive fields. A click
 * flips the value and then invokes the message, while SetValue() called from code sends nothing.
 */
#include <CheckBox.h>

#include "InputMessages.h"

namespace {

// The box beside the label.
const float kBoxSize = 12;

} // namespace

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BCheckBox::BCheckBox(BMessage* archive) : BControl(archive)
{
}

BCheckBox::~BCheckBox()
{
}

BArchivable*
BCheckBox::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BCheckBox"))
		return NULL;
	return new BCheckBox(archive);
}

status_t
BCheckBox::Archive(BMessage* archive, bool deep) const
{
	return BControl::Archive(archive, deep);
}

void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	_GetMarkedLabelSize(kBoxSize, width, height);
}

void
BCheckBox::_ApplyInput(BMessage* input)
{
	if (input->what != BPrivate::kInputClick || !_AcceptsInput())
		return;
	// The value changes before Invoke(), so a target that looks at the source finds the new state.
	// Any value other than B_CONTROL_OFF turns off.
	SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	Invoke();
}
