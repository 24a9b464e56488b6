/*
 * A push button on top of BControl: it adds a natural size, the window's default-button role and
 * the reaction to a click. The window alone records which button is the default, so a detached
 * button is never the default and cannot be made one. A click reaches the button as an input
 * message and ends in BControl's Invoke().
 */
#include <Button.h>

#include <math.h>

#include <Window.h>

#include "InputMessages.h"

namespace {

const float kMinimumWidth = 75;
const float kHorizontalPadding = 20;
const float kVerticalPadding = 12;

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BButton::BButton(BMessage* archive) : BControl(archive)
{
}

BButton::~BButton()
{
}

BArchivable*
BButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BButton"))
		return NULL;
	return new BButton(archive);
}

status_t
BButton::Archive(BMessage* archive, bool deep) const
{
	return BControl::Archive(archive, deep);
}

void
BButton::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	// The padding is added before the minimum applies: a label 40 wide gives 60 and is raised to
	// 75, one 80.3 wide gives 81 + 20 = 101.
	float labelWidth = ceilf(StringWidth(Label())) + kHorizontalPadding;
	if (width != NULL)
		*width = labelWidth > kMinimumWidth ? labelWidth : kMinimumWidth;
	if (height != NULL)
		*height = ceilf(fontHeight.ascent + fontHeight.descent) + kVerticalPadding;
}

void
BButton::DetachedFromWindow()
{
	BControl::DetachedFromWindow();
}

void
BButton::MakeDefault(bool flag)
{
	BWindow* window = Window();
	if (window == NULL)
		return;
	// Clearing acts only while this button holds the role, so it cannot take the role from another
	// button.
	if (flag)
		window->SetDefaultButton(this);
	else if (IsDefault())
		window->SetDefaultButton(NULL);
}

bool
BButton::IsDefault() const
{
	return Window() != NULL && Window()->DefaultButton() == this;
}

void
BButton::_ApplyInput(BMessage* input)
{
	if (input->what == BPrivate::kInputClick && _AcceptsInput())
		Invoke();
}
