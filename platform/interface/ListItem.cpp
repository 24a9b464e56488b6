/*
 * Keeps a list row's state and size, archives it, and draws a row of text. A new item has height 0
 * until Update measures the font; BListView calls Update when it takes an item in and when its
 * font changes. After construction the selected flag is only read here, since the list sets it.
 */
#include "ListItem.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Font.h>
#include <Message.h>
#include <View.h>

// Space above and below the text of a string row.
static const float kRowPadding = 4;
// Space left of the text, per outline level and at level 0.
static const float kTextInset = 4;
static const float kOutlineIndent = 10;

BListItem::BListItem(uint32 outlineLevel, bool expanded)
    : fWidth(0), fHeight(0), fOutlineLevel(outlineLevel), fEnabled(true), fExpanded(expanded),
      fSelected(false)
{
}

BListItem::BListItem(BMessage* archive)
    : BArchivable(archive), fWidth(0), fHeight(0), fOutlineLevel(0), fEnabled(true),
      fExpanded(true), fSelected(false)
{
	fOutlineLevel = archive->GetInt32("_lv", 0);
	// The archive holds the opposite, so a missing field means enabled.
	fEnabled = !archive->GetBool("_disable", false);
	fExpanded = archive->GetBool("_li_expanded", true);
}

BListItem::~BListItem()
{
}

status_t
BListItem::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	// Only values that differ from the archive constructor's defaults are written, so both places
	// must agree on them.
	if (status == B_OK && fOutlineLevel != 0)
		status = archive->AddInt32("_lv", fOutlineLevel);
	if (status == B_OK && !fEnabled)
		status = archive->AddBool("_disable", true);
	if (status == B_OK && !fExpanded)
		status = archive->AddBool("_li_expanded", false);
	return status;
}

float
BListItem::Height() const
{
	return fHeight;
}

float
BListItem::Width() const
{
	return fWidth;
}

void
BListItem::SetHeight(float height)
{
	fHeight = height;
}

void
BListItem::SetWidth(float width)
{
	fWidth = width;
}

void
BListItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
}

bool
BListItem::IsEnabled() const
{
	return fEnabled;
}

bool
BListItem::IsSelected() const
{
	return fSelected;
}

void
BListItem::SetExpanded(bool expanded)
{
	fExpanded = expanded;
}

bool
BListItem::IsExpanded() const
{
	return fExpanded;
}

uint32
BListItem::OutlineLevel() const
{
	return fOutlineLevel;
}

void
BListItem::Update(BView* owner, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);
	// Each part is rounded up by itself: ascent 9.3, descent 2.4 and leading 0.5 give 10 + 3 + 1 +
	// 4 = 18.
	SetHeight(ceilf(height.ascent) + ceilf(height.descent) + ceilf(height.leading) + kRowPadding);
	if (owner != NULL)
		SetWidth(owner->Bounds().Width());
}

BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
    : BListItem(outlineLevel, expanded), fText(text)
{
}

BStringItem::BStringItem(BMessage* archive)
    : BListItem(archive), fText(archive->GetString("_label", NULL))
{
}

BStringItem::~BStringItem()
{
}

BArchivable*
BStringItem::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStringItem"))
		return NULL;
	return new BStringItem(archive);
}

status_t
BStringItem::Archive(BMessage* archive, bool deep) const
{
	status_t status = BListItem::Archive(archive, deep);
	// A null text writes no field, and the archive constructor then passes NULL on again.
	if (status == B_OK && Text() != NULL)
		status = archive->AddString("_label", Text());
	return status;
}

void
BStringItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	// FillRect paints in the high colour, so the low colour is lent to it and the old one put back
	// for the text.
	if (complete) {
		rgb_color high = owner->HighColor();
		owner->SetHighColor(owner->LowColor());
		owner->FillRect(frame);
		owner->SetHighColor(high);
	}
	if (Text() == NULL)
		return;

	font_height height;
	owner->GetFontHeight(&height);
	// At level 2 in a row starting at 0, the text begins at 0 + 4 + 2 * 10 = 24.
	float x = frame.left + kTextInset + OutlineLevel() * kOutlineIndent;
	// DrawString takes the baseline: half the padding, then the ascent, below the row's top.
	float y = frame.top + kRowPadding / 2 + ceilf(height.ascent);
	owner->DrawString(Text(), BPoint(x, y));
}

void
BStringItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	// The text's own width would cost a measurement per row; the row spans the list.
}

void
BStringItem::SetText(const char* text)
{
	fText.Set(text);
}

const char*
BStringItem::Text() const
{
	return fText.String();
}
