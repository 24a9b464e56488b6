/*
 * Shows progress as a partly filled bar along the bottom of the view, with a line of text above
 * it. Label and text are joined at the left, trailing text and trailing label at the right. Value
 * changes go through SetTo, which Update also uses and which limits the value to 0 through the
 * maximum; SetMaxValue and Reset adjust the value themselves. The setters report a change and
 * redraw only when something differs, and texts are compared and replaced in _SetString.
 */
#include "StatusBar.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <Message.h>

static const float kDefaultMax = 100;
static const float kDefaultBarHeight = 16;
// Space between the line of texts and the bar.
static const float kTextGap = 2;
static const rgb_color kDefaultBarColor = {50, 150, 255, 255};
static const rgb_color kTextColor = {0, 0, 0, 255};
static const rgb_color kTroughColor = {255, 255, 255, 255};
static const rgb_color kEdgeColor = {152, 152, 152, 255};

static const char* const kLabelField = "_label";
static const char* const kTrailingLabelField = "_tlabel";
static const char* const kTextField = "_text";
static const char* const kTrailingTextField = "_ttext";
static const char* const kMaxField = "_max";
static const char* const kValueField = "_val";
static const char* const kBarHeightField = "_high";
static const char* const kBarColorField = "_bcolor";

static const char*
or_empty(const char* string)
{
	// Lets the string members be built from an optional argument, with NULL giving an empty text.
	return string != NULL ? string : "";
}

BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fLabel(or_empty(label)),
      fTrailingLabel(or_empty(trailingLabel)), fMax(kDefaultMax), fValue(0),
      fBarHeight(kDefaultBarHeight), fBarColor(kDefaultBarColor)
{
}

BStatusBar::BStatusBar(BMessage* archive)
    : BView(archive), fLabel(archive->GetString(kLabelField, "")),
      fTrailingLabel(archive->GetString(kTrailingLabelField, "")),
      fText(archive->GetString(kTextField, "")),
      fTrailingText(archive->GetString(kTrailingTextField, "")), fMax(kDefaultMax), fValue(0),
      fBarHeight(kDefaultBarHeight), fBarColor(kDefaultBarColor)
{
	// Through the setters, which keep the value within 0 and the maximum.
	float number;
	// The maximum comes before the value, since SetTo limits to the maximum in force: 150 of 200
	// would be cut to the default 100 if the order were reversed.
	if (archive->FindFloat(kMaxField, &number) == B_OK)
		SetMaxValue(number);
	if (archive->FindFloat(kValueField, &number) == B_OK)
		SetTo(number);
	if (archive->FindFloat(kBarHeightField, &number) == B_OK)
		SetBarHeight(number);
	const void* color;
	ssize_t size;
	// The size is checked before the cast, so that data of another length is not read as a colour.
	if (archive->FindData(kBarColorField, B_RGB_COLOR_TYPE, &color, &size) == B_OK &&
	    size == sizeof(rgb_color))
		SetBarColor(*static_cast<const rgb_color*>(color));
}

BStatusBar::~BStatusBar()
{
}

BArchivable*
BStatusBar::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStatusBar"))
		return NULL;
	return new BStatusBar(archive);
}

status_t
BStatusBar::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	const char* const names[] = {kLabelField, kTrailingLabelField, kTextField, kTrailingTextField};
	const BString* const texts[] = {&fLabel, &fTrailingLabel, &fText, &fTrailingText};
	// The two arrays pair up by index and must keep the same order. Empty texts are left out,
	// which the archive constructor reads back as empty, and the loop ends at the first error.
	for (int i = 0; status == B_OK && i < 4; i++) {
		if (texts[i]->Length() > 0)
			status = archive->AddString(names[i], texts[i]->String());
	}
	if (status == B_OK)
		status = archive->AddFloat(kMaxField, fMax);
	if (status == B_OK)
		status = archive->AddFloat(kValueField, fValue);
	if (status == B_OK)
		status = archive->AddFloat(kBarHeightField, fBarHeight);
	if (status == B_OK)
		status = archive->AddData(kBarColorField, B_RGB_COLOR_TYPE, &fBarColor, sizeof(fBarColor));
	return status;
}

void
BStatusBar::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float baseline = bounds.top + ceilf(height.ascent);

	// The parts are joined without a space, so any separator must be in the texts: "Copying: " and
	// "12" give "Copying: 12".
	std::string left = std::string(fLabel.String()) + fText.String();
	std::string right = std::string(fTrailingText.String()) + fTrailingLabel.String();
	SetHighColor(kTextColor);
	DrawString(left.c_str(), BPoint(bounds.left, baseline));
	DrawString(right.c_str(), BPoint(bounds.right - StringWidth(right.c_str()), baseline));

	// BRect edges are inclusive, hence the + 1: with the bottom at 39 and a height of 16 the bar
	// covers rows 24 to 39.
	BRect bar(bounds.left, bounds.bottom - fBarHeight + 1, bounds.right, bounds.bottom);
	SetHighColor(kTroughColor);
	FillRect(bar);
	// A maximum of 0 or less leaves the trough empty and is never divided by.
	if (fMax > 0 && fValue > 0) {
		BRect filled = bar;
		// A bar 200 wide at 25 of 100 is filled up to 50 from its left edge. The outline is drawn
		// afterwards, so the filling does not cover it.
		filled.right = bar.left + floorf((bar.Width()) * fValue / fMax);
		SetHighColor(fBarColor);
		FillRect(filled);
	}
	SetHighColor(kEdgeColor);
	StrokeRect(bar);
}

void
BStatusBar::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	// The bar can be of any width, so it prefers the one it has.
	if (width != NULL)
		*width = Bounds().Width();
	// One less than the number of rows, as BRect measures height: ascent 12, descent 4, gap 2 and
	// bar 16 take 34 rows and give 33.
	if (height != NULL) {
		*height = ceilf(fontHeight.ascent) + ceilf(fontHeight.descent) + kTextGap + fBarHeight - 1;
	}
}

void
BStatusBar::SetBarColor(rgb_color color)
{
	if (color == fBarColor)
		return;
	fBarColor = color;
	_StateChanged();
	Invalidate();
}

void
BStatusBar::SetBarHeight(float height)
{
	if (height == fBarHeight || height < 0)
		return;
	fBarHeight = height;
	_StateChanged();
	Invalidate();
}

void
BStatusBar::SetText(const char* string)
{
	// The state change is already reported inside _SetString, which leaves only the redraw.
	if (_SetString(&fText, string))
		Invalidate();
}

void
BStatusBar::SetTrailingText(const char* string)
{
	if (_SetString(&fTrailingText, string))
		Invalidate();
}

void
BStatusBar::SetMaxValue(float max)
{
	if (isnan(max) || max == fMax)
		return;
	fMax = max;
	// A value of 80 drops to 50 with a maximum of 50, and to 0 with a negative one. Raising the
	// maximum again does not bring the old value back.
	if (fValue > fMax)
		fValue = fmaxf(fMax, 0);
	_StateChanged();
	Invalidate();
}

void
BStatusBar::Update(float delta, const char* text, const char* trailingText)
{
	// The sum is limited in SetTo: 95 plus 10 stops at 100 by default, and a negative delta moves
	// back no further than 0.
	SetTo(fValue + delta, text, trailingText);
}

void
BStatusBar::Reset(const char* label, const char* trailingLabel)
{
	// Compared before the fields are overwritten, so that resetting a bar already in that state
	// causes no redraw.
	bool changed = fValue != 0 || fMax != kDefaultMax;
	fValue = 0;
	fMax = kDefaultMax;
	// The |= evaluates its right side even when changed is already true, so all four texts are
	// replaced. A NULL label empties the old one.
	changed |= _SetString(&fText, NULL);
	changed |= _SetString(&fTrailingText, NULL);
	changed |= _SetString(&fLabel, label);
	changed |= _SetString(&fTrailingLabel, trailingLabel);
	if (!changed)
		return;
	_StateChanged();
	Invalidate();
}

void
BStatusBar::SetTo(float value, const char* text, const char* trailingText)
{
	// Not a number keeps the current value, while the texts passed with it still take effect.
	if (isnan(value))
		value = fValue;
	// The inner fmaxf keeps the upper limit at 0 or above, so a negative maximum gives the value
	// 0.
	value = fminf(fmaxf(value, 0), fmaxf(fMax, 0));
	bool changed = false;
	// NULL means the text stays as it is, unlike in SetText, where it empties the text. Pass an
	// empty string to clear it here.
	if (text != NULL)
		changed |= _SetString(&fText, text);
	if (trailingText != NULL)
		changed |= _SetString(&fTrailingText, trailingText);
	if (value != fValue) {
		fValue = value;
		_StateChanged();
		changed = true;
	}
	if (changed)
		Invalidate();
}

float
BStatusBar::CurrentValue() const
{
	return fValue;
}

float
BStatusBar::MaxValue() const
{
	return fMax;
}

rgb_color
BStatusBar::BarColor() const
{
	return fBarColor;
}

float
BStatusBar::BarHeight() const
{
	return fBarHeight;
}

const char*
BStatusBar::Text() const
{
	return fText.String();
}

const char*
BStatusBar::TrailingText() const
{
	return fTrailingText.String();
}

const char*
BStatusBar::Label() const
{
	return fLabel.String();
}

const char*
BStatusBar::TrailingLabel() const
{
	return fTrailingLabel.String();
}

// Replaces one of the texts (NULL and "" both empty it); true when it changed.
bool
BStatusBar::_SetString(BString* field, const char* value)
{
	if (*field == value)
		return false;
	// Copied first: the value may be a part of the text it replaces.
	BString copy(or_empty(value));
	*field = copy;
	// Reported here for every caller; redrawing is left to them, so that several texts can change
	// with one Invalidate.
	_StateChanged();
	return true;
}
