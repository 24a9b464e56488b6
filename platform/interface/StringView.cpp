/*
 * Shows one line of text and saves and restores it, with its alignment, through a BMessage.
 * SetText and SetAlignment share one pattern: nothing happens unless the stored value changes, and
 * a change is followed by Invalidate() and then _StateChanged(). The constructors fill the members
 * directly, without those two calls.
 */
#include <StringView.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Message.h>

namespace {

const char* const kTextField = "_text";
const char* const kAlignmentField = "_align";

} // namespace

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text), fAlignment(B_ALIGN_LEFT)
{
}

BStringView::BStringView(BMessage* archive)
    : BView(archive), fText(archive->GetString(kTextField, NULL)),
      fAlignment(alignment(archive->GetInt32(kAlignmentField, B_ALIGN_LEFT)))
{
}

BStringView::~BStringView()
{
}

BArchivable*
BStringView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStringView"))
		return NULL;
	return new BStringView(archive);
}

status_t
BStringView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status != B_OK)
		return status;
	// A NULL text adds no field; the archive constructor then hands its NULL default to fText.
	if (Text() != NULL)
		archive->AddString(kTextField, Text());
	return archive->AddInt32(kAlignmentField, fAlignment);
}

void
BStringView::AttachedToWindow()
{
	BView::AttachedToWindow();
	// The parent is known only once the view is attached, so the colours are chosen here. The low
	// colour copies the view colour, which therefore has to be set first.
	SetViewColor(Parent() != NULL ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
}

void
BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	if (width != NULL)
		*width = ceilf(StringWidth(Text()));
	if (height != NULL)
		*height = ceilf(fontHeight.ascent + fontHeight.descent + fontHeight.leading);
}

void
BStringView::SetText(const char* text)
{
	if (!fText.Set(text))
		return;
	Invalidate();
	_StateChanged();
}

const char*
BStringView::Text() const
{
	return fText.String();
}

void
BStringView::SetAlignment(alignment flag)
{
	if (flag == fAlignment)
		return;
	fAlignment = flag;
	Invalidate();
	_StateChanged();
}

alignment
BStringView::Alignment() const
{
	return fAlignment;
}
