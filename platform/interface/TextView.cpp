/*
 * Holds an editable text with its selection, alignment and text rectangle, and accepts typed text
 * as input messages. Setters that affect what is shown return early when nothing changes and
 * otherwise call _StateChanged(). Typed text is cut to the byte limit and, when the view is the
 * field of a BTextControl, goes through that control so that its messages are sent; elsewhere it
 * is stored directly.
 */
#include <TextView.h>

#include <math.h>
#include <string.h>

#include <Message.h>
#include <String.h>
#include <TextControl.h>

#include "InputMessages.h"

namespace {

const char* const kTextField = "_text";
const char* const kEditableField = "_nedit";

// The length of text cut to at most maxBytes without splitting a UTF-8 character.
int32
utf8_prefix_length(const char* text, int32 maxBytes)
{
	int32 length = int32(strlen(text));
	// A negative limit means no limit.
	if (maxBytes < 0 || length <= maxBytes)
		return length;
	length = maxBytes;
	// A byte of the form 10xxxxxx continues a character, so the cut moves back until the first
	// dropped byte starts one. For the bytes 61 C3 A9 and a limit of 2, A9 is a continuation, so
	// the length drops to 1 and the whole two-byte character is left out.
	while (length > 0 && (uint8(text[length]) & 0xc0) == 0x80)
		length--;
	return length;
}

} // namespace

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(new BString), fTextRect(textRect),
      fEditable(true), fSelectable(true), fAlignment(B_ALIGN_LEFT), fMaxBytes(-1),
      fSelectionStart(0), fSelectionEnd(0)
{
}

BTextView::BTextView(BMessage* archive)
    : BView(archive), fText(new BString(archive->GetString(kTextField, ""))), fTextRect(Bounds()),
      fEditable(!archive->GetBool(kEditableField, false)), fSelectable(true),
      fAlignment(B_ALIGN_LEFT), fMaxBytes(-1), fSelectionStart(0), fSelectionEnd(0)
{
}

BTextView::~BTextView()
{
	delete fText;
}

BArchivable*
BTextView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTextView"))
		return NULL;
	return new BTextView(archive);
}

status_t
BTextView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddString(kTextField, fText->String());
	// The field is stored inverted and only for a read-only text, so an archive without it
	// restores as editable.
	if (!fEditable)
		archive->AddBool(kEditableField, true);
	return B_OK;
}

void
BTextView::MakeFocus(bool focus)
{
	// Focus is refused only when the text can be neither selected nor edited. Giving focus up
	// always passes.
	if (focus && !fSelectable && !fEditable)
		return;
	BView::MakeFocus(focus);
}

void
BTextView::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	if (width != NULL)
		*width = Bounds().Width();
	// Heights adding up to 12.2 give 13 + 4 = 17; a BTextControl around the field then asks for
	// 21.
	if (height != NULL)
		*height = ceilf(fontHeight.ascent + fontHeight.descent + fontHeight.leading) + 4;
}

const char*
BTextView::AccessibleName() const
{
	// Only NULL falls through to the parent; an empty name is returned as it is.
	const char* name = BView::AccessibleName();
	if (name != NULL)
		return name;
	const BTextControl* control = dynamic_cast<const BTextControl*>(Parent());
	return control != NULL ? control->AccessibleName() : NULL;
}

void
BTextView::SetText(const char* text)
{
	if (text == NULL)
		text = "";
	if (*fText == text)
		return;
	fText->SetTo(text);
	// Old offsets could lie beyond a shorter text, so the selection collapses to the end of the
	// new one. Setting an equal text returns above and keeps the selection.
	fSelectionStart = fSelectionEnd = fText->Length();
	Invalidate();
	_StateChanged();
}

const char*
BTextView::Text() const
{
	return fText->String();
}

int32
BTextView::TextLength() const
{
	return fText->Length();
}

void
BTextView::SetTextRect(BRect rect)
{
	if (rect == fTextRect)
		return;
	fTextRect = rect;
	Invalidate();
	_StateChanged();
}

BRect
BTextView::TextRect() const
{
	return fTextRect;
}

void
BTextView::MakeEditable(bool editable)
{
	if (editable == fEditable)
		return;
	fEditable = editable;
	_StateChanged();
}

bool
BTextView::IsEditable() const
{
	return fEditable;
}

void
BTextView::MakeSelectable(bool selectable)
{
	if (selectable == fSelectable)
		return;
	fSelectable = selectable;
	_StateChanged();
}

bool
BTextView::IsSelectable() const
{
	return fSelectable;
}

void
BTextView::SetAlignment(alignment flag)
{
	if (flag == fAlignment)
		return;
	fAlignment = flag;
	Invalidate();
	_StateChanged();
}

alignment
BTextView::Alignment() const
{
	return fAlignment;
}

void
BTextView::SetMaxBytes(int32 max)
{
	// The limit applies to text typed later, in _ApplyInput. The present text is not cut, and
	// SetText ignores the limit.
	fMaxBytes = max;
}

int32
BTextView::MaxBytes() const
{
	return fMaxBytes;
}

void
BTextView::Select(int32 startOffset, int32 endOffset)
{
	// Offsets count bytes and are clamped so that 0 <= start <= end <= length. With a length of 5,
	// (-2, 9) becomes (0, 5) and (4, 2) becomes the empty selection (4, 4).
	int32 length = fText->Length();
	startOffset = startOffset < 0 ? 0 : (startOffset > length ? length : startOffset);
	endOffset = endOffset < startOffset ? startOffset : (endOffset > length ? length : endOffset);
	if (startOffset == fSelectionStart && endOffset == fSelectionEnd)
		return;
	fSelectionStart = startOffset;
	fSelectionEnd = endOffset;
	_StateChanged();
}

void
BTextView::GetSelection(int32* startOffset, int32* endOffset) const
{
	if (startOffset != NULL)
		*startOffset = fSelectionStart;
	if (endOffset != NULL)
		*endOffset = fSelectionEnd;
}

void
BTextView::SelectAll()
{
	Select(0, fText->Length());
}

void
BTextView::_ApplyInput(BMessage* input)
{
	const char* text;
	if (input->what != BPrivate::kInputText ||
	    input->FindString(BPrivate::kInputTextField, &text) != B_OK)
		return;
	if (!fEditable || !_IsShownOnScreen())
		return;
	// The typed text replaces the whole content; it is not inserted at the selection.
	BString typed(text, utf8_prefix_length(text, fMaxBytes));
	BTextControl* control = dynamic_cast<BTextControl*>(Parent());
	// The second test matters for another text view placed in the control: it is not the control's
	// field, so it just keeps its text.
	if (control != NULL && control->TextView() == this)
		control->_TextTyped(typed.String());
	else
		SetText(typed.String());
}
