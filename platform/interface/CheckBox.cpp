#include <CheckBox.h>

#include <math.h>

#include "InputMessages.h"

namespace {

// The box, and the gap between it and the label.
const float kBoxSize = 12;
const float kLabelGap = 6;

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
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	float textHeight = ceilf(fontHeight.ascent + fontHeight.descent) + 2;
	if (width != NULL)
		*width = kBoxSize + kLabelGap + ceilf(StringWidth(Label())) + 2;
	if (height != NULL)
		*height = textHeight > kBoxSize + 2 ? textHeight : kBoxSize + 2;
}

void
BCheckBox::_ApplyInput(BMessage* input)
{
	if (input->what != BPrivate::kInputClick || !_AcceptsInput())
		return;
	SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	Invoke();
}
