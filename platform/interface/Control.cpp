/*
 * Holds the label, value and enabled state that controls share, and sends their message when
 * invoked. The setters return early when nothing changes; otherwise they redraw and report the new
 * state, without invoking. Archive() and the archive constructor use the same fields, so the two
 * must be changed together.
 */
#include <Control.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Message.h>
#include <OS.h>
#include <Window.h>

namespace {

const char* const kLabelField = "_label";
const char* const kMessageField = "_msg";
const char* const kValueField = "_val";
// Written only for a disabled control; an archive without it gives an enabled one.
const char* const kDisabledField = "_disable";

} // namespace

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, NULL, NULL), fLabel(label),
      fValue(B_CONTROL_OFF), fEnabled(true)
{
}

BControl::BControl(BMessage* archive)
    : BView(archive), fLabel(archive->GetString(kLabelField, NULL)),
      fValue(archive->GetInt32(kValueField, B_CONTROL_OFF)),
      fEnabled(!archive->GetBool(kDisabledField, false))
{
	// SetMessage() takes over the message, so it is deleted here only when the archive held none.
	BMessage* message = new BMessage;
	if (archive->FindMessage(kMessageField, message) == B_OK)
		SetMessage(message);
	else
		delete message;
}

BControl::~BControl()
{
}

BArchivable*
BControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BControl"))
		return NULL;
	return new BControl(archive);
}

status_t
BControl::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status != B_OK)
		return status;
	if (Label() != NULL)
		archive->AddString(kLabelField, Label());
	if (Message() != NULL)
		archive->AddMessage(kMessageField, Message());
	archive->AddInt32(kValueField, fValue);
	if (!fEnabled)
		archive->AddBool(kDisabledField, true);
	return B_OK;
}

void
BControl::AttachedToWindow()
{
	BView::AttachedToWindow();
	SetViewColor(Parent() != NULL ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
	if (!Messenger().IsValid())
		SetTarget(Window());
}

void
BControl::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void
BControl::MakeFocus(bool focus)
{
	// Only gaining the focus is refused. Giving it up must still work, since SetEnabled() clears
	// fEnabled before it calls MakeFocus(false).
	if (focus && !fEnabled)
		return;
	BView::MakeFocus(focus);
}

void
BControl::SetLabel(const char* label)
{
	if (!fLabel.Set(label))
		return;
	Invalidate();
	_StateChanged();
}

const char*
BControl::Label() const
{
	return fLabel.String();
}

const char*
BControl::AccessibleName() const
{
	// A name from the base class goes before the label.
	const char* name = BView::AccessibleName();
	return name != NULL ? name : Label();
}

void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
	_StateChanged();
}

int32
BControl::Value() const
{
	return fValue;
}

void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (!enabled && IsFocus())
		MakeFocus(false);
	Invalidate();
	_StateChanged();
}

bool
BControl::IsEnabled() const
{
	return fEnabled;
}

status_t
BControl::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	// The fields are added to a copy, as the control's own message would otherwise gather another
	// "when" and "source" with each call.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	return BInvoker::Invoke(&copy);
}

bool
BControl::_AcceptsInput() const
{
	return fEnabled && _IsShownOnScreen();
}

void
BControl::_GetMarkedLabelSize(float markSize, float* width, float* height)
{
	// The gap between the mark and its label.
	const float kLabelGap = 6;
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	float textHeight = ceilf(fontHeight.ascent + fontHeight.descent) + 2;
	// A mark of 16 beside a label 40.3 wide gives 16 + 6 + 41 + 2 = 65.
	if (width != NULL)
		*width = markSize + kLabelGap + ceilf(StringWidth(Label())) + 2;
	// The taller of text and mark decides: a font height of 12 gives 14, but a mark of 16 needs
	// 18, so the result is 18.
	if (height != NULL)
		*height = textHeight > markSize + 2 ? textHeight : markSize + 2;
}
