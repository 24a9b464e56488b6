/*
 * Pairs a label with a child BTextView that holds the text, so the text getters and setters
 * forward to that child. Typed text arrives from the child through _TextTyped, which stores it and
 * then sends the messages; SetText stores it without sending any. Each change of size or divider
 * runs _LayoutTextView, which needs the child to exist, so both constructors create the child
 * first.
 */
#include <TextControl.h>

#include <math.h>
#include <string.h>

#include <CheckBox.h>
#include <Message.h>
#include <String.h>
#include <TextView.h>

#include "InputMessages.h"

namespace {

const char* const kDividerField = "_divide";
const char* const kTextField = "_text";
const char* const kLabelAlignmentField = "_a_label";
const char* const kTextAlignmentField = "_a_text";

// The field's inset from the control's frame, right of the divider.
const float kFieldInset = 2;

} // namespace

// B_NAVIGABLE is taken from the control and given to the field, so keyboard navigation stops at
// the field and not at both. The divider follows the label: a width of 40.2 gives 41 + 5 = 46, and
// a NULL label gives 0.
BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags & ~B_NAVIGABLE), fTextView(NULL),
      fPlaceholder(new BString), fDivider(label != NULL ? ceilf(StringWidth(label)) + 5 : 0),
      fLabelAlignment(B_ALIGN_LEFT), fModificationMessage(NULL)
{
	BRect bounds = Bounds();
	fTextView =
	    new BTextView(BRect(fDivider, 0, bounds.right, bounds.bottom), "_input_", BRect(0, 0, 0, 0),
	                  B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | (flags & B_NAVIGABLE));
	fTextView->SetText(text);
	AddChild(fTextView);
	_LayoutTextView();
}

BTextControl::BTextControl(BMessage* archive)
    : BControl(archive), fTextView(NULL), fPlaceholder(new BString),
      fDivider(archive->GetInt32(kDividerField, 0)), fLabelAlignment(B_ALIGN_LEFT),
      fModificationMessage(NULL)
{
	BRect bounds = Bounds();
	fTextView =
	    new BTextView(BRect(fDivider, 0, bounds.right, bounds.bottom), "_input_", BRect(0, 0, 0, 0),
	                  B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	// The field is new, so its text and alignment are copied in from the control's own archive
	// fields.
	fTextView->SetText(archive->GetString(kTextField, ""));
	fTextView->SetAlignment(alignment(archive->GetInt32(kTextAlignmentField, B_ALIGN_LEFT)));
	fLabelAlignment = alignment(archive->GetInt32(kLabelAlignmentField, B_ALIGN_LEFT));
	// SetEnabled does not run during construction, so the field is matched here to the enabled
	// state the base class holds.
	fTextView->MakeEditable(IsEnabled());
	fTextView->MakeSelectable(IsEnabled());
	AddChild(fTextView);
	_LayoutTextView();
}

BTextControl::~BTextControl()
{
	// Both objects are owned here. The field is a child view and is deleted with the view tree.
	delete fModificationMessage;
	delete fPlaceholder;
}

BArchivable*
BTextControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTextControl"))
		return NULL;
	return new BTextControl(archive);
}

status_t
BTextControl::Archive(BMessage* archive, bool deep) const
{
	// The field is rebuilt by the archive constructor, so it is never archived itself.
	status_t status = BControl::Archive(archive, false);
	if (status != B_OK)
		return status;
	// The cast loses no fraction: the constructor rounds the divider up and SetDivider rounds it
	// to a whole number.
	archive->AddInt32(kDividerField, int32(fDivider));
	archive->AddInt32(kLabelAlignmentField, fLabelAlignment);
	archive->AddInt32(kTextAlignmentField, fTextView->Alignment());
	return archive->AddString(kTextField, Text());
}

void
BTextControl::FrameResized(float newWidth, float newHeight)
{
	BControl::FrameResized(newWidth, newHeight);
}

void
BTextControl::GetPreferredSize(float* width, float* height)
{
	float fieldHeight;
	fTextView->GetPreferredSize(NULL, &fieldHeight);
	if (width != NULL)
		*width = Bounds().Width();
	if (height != NULL)
		*height = fieldHeight + 2 * kFieldInset;
}

void
BTextControl::MakeFocus(bool focus)
{
	// The control does not take the focus itself; the field does, and may refuse it.
	fTextView->MakeFocus(focus);
}

void
BTextControl::SetText(const char* text)
{
	fTextView->SetText(text);
}

const char*
BTextControl::Text() const
{
	return fTextView->Text();
}

void
BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}

const char*
BTextControl::AccessibleName() const
{
	const char* name = BControl::AccessibleName();
	if (name != NULL && name[0] != '\0')
		return name;
	// Without a check box just before it, the control returns its own name, which may be NULL or
	// empty here.
	const BCheckBox* checkBox = dynamic_cast<const BCheckBox*>(PreviousSibling());
	return checkBox != NULL ? checkBox->AccessibleName() : name;
}

void
BTextControl::SetDivider(float xCoordinate)
{
	xCoordinate = roundf(xCoordinate);
	bool changed = xCoordinate != fDivider;
	fDivider = xCoordinate;
	// Laid out even when the divider stays, so that the field is right after the call.
	_LayoutTextView();
	if (!changed)
		return;
	Invalidate();
	_StateChanged();
}

float
BTextControl::Divider() const
{
	return fDivider;
}

void
BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled())
		return;
	fTextView->MakeEditable(enabled);
	fTextView->MakeSelectable(enabled);
	// A field that can no longer be edited must not keep the focus. BTextView::MakeFocus refuses
	// only requests to gain it, so this still works after the two calls above.
	if (!enabled && fTextView->IsFocus())
		fTextView->MakeFocus(false);
	BControl::SetEnabled(enabled);
}

void
BTextControl::SetAlignment(alignment forLabel, alignment forText)
{
	// The field compares, redraws and reports its own alignment, so only a changed label alignment
	// concerns the control below.
	fTextView->SetAlignment(forText);
	if (forLabel == fLabelAlignment)
		return;
	fLabelAlignment = forLabel;
	Invalidate();
	_StateChanged();
}

void
BTextControl::GetAlignment(alignment* forLabel, alignment* forText) const
{
	if (forLabel != NULL)
		*forLabel = fLabelAlignment;
	if (forText != NULL)
		*forText = fTextView->Alignment();
}

// The field shows it, so the field's mirror is the one to follow.
void
BTextControl::SetPlaceholder(const char* text)
{
	if (text == NULL)
		text = "";
	if (*fPlaceholder == text)
		return;
	fPlaceholder->SetTo(text);
	fTextView->Invalidate();
	fTextView->_StateChanged();
}

const char*
BTextControl::Placeholder() const
{
	return fPlaceholder->String();
}

void
BTextControl::SetModificationMessage(BMessage* message)
{
	// The control owns the message: the old one is freed here and the last one in the destructor.
	// A pointer got from ModificationMessage() is good only until the next call.
	delete fModificationMessage;
	fModificationMessage = message;
}

BMessage*
BTextControl::ModificationMessage() const
{
	return fModificationMessage;
}

BTextView*
BTextControl::TextView() const
{
	return fTextView;
}

void
BTextControl::_ApplyInput(BMessage* input)
{
	// Text aimed at the control goes where the user types: its field.
	if (input->what == BPrivate::kInputText)
		fTextView->_ApplyInput(input);
}

void
BTextControl::_SizeChanged()
{
	_LayoutTextView();
}

void
BTextControl::_LayoutTextView()
{
	// With a divider at 46 and bounds 200 wide and 24 high, left is 48 and right is 198, so the
	// field becomes 150 wide and 20 high, and its text rectangle runs from (2, 1) to (148, 19).
	BRect bounds = Bounds();
	float left = fDivider + kFieldInset;
	float right = bounds.right - kFieldInset;
	// A divider beyond the right edge gives a field of width 0, not a negative one.
	if (right < left)
		right = left;
	fTextView->MoveTo(left, kFieldInset);
	fTextView->ResizeTo(right - left, bounds.Height() - 2 * kFieldInset);
	BRect field = fTextView->Bounds();
	fTextView->SetTextRect(field.InsetByCopy(2, 1));
}

void
BTextControl::_TextTyped(const char* text)
{
	// Committing the text that is already there sends no message.
	if (!IsEnabled() || strcmp(text, Text()) == 0)
		return;
	// The text is stored before either message goes out, so a receiver that asks for Text() gets
	// the new value. The modification message, if set, precedes the control's own.
	fTextView->SetText(text);
	if (fModificationMessage != NULL)
		Invoke(fModificationMessage);
	Invoke();
}
