#include "StatusBar.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

static const float kDefaultMax = 100;
static const float kDefaultBarHeight = 16;
// Space between the line of texts and the bar.
static const float kTextGap = 2;
static const rgb_color kDefaultBarColor = {50, 150, 255, 255};
static const rgb_color kTextColor = {0, 0, 0, 255};
static const rgb_color kTroughColor = {255, 255, 255, 255};
static const rgb_color kEdgeColor = {152, 152, 152, 255};

static char*
copy_or_null(const char* string)
{
	return string != NULL && string[0] != '\0' ? strdup(string) : NULL;
}

static const char*
or_empty(const char* string)
{
	return string != NULL ? string : "";
}

BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fLabel(copy_or_null(label)),
      fTrailingLabel(copy_or_null(trailingLabel)), fText(NULL), fTrailingText(NULL),
      fMax(kDefaultMax), fValue(0), fBarHeight(kDefaultBarHeight), fBarColor(kDefaultBarColor)
{
}

BStatusBar::~BStatusBar()
{
	free(fLabel);
	free(fTrailingLabel);
	free(fText);
	free(fTrailingText);
}

void
BStatusBar::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float baseline = bounds.top + ceilf(height.ascent);

	std::string left = std::string(or_empty(fLabel)) + or_empty(fText);
	std::string right = std::string(or_empty(fTrailingText)) + or_empty(fTrailingLabel);
	SetHighColor(kTextColor);
	DrawString(left.c_str(), BPoint(bounds.left, baseline));
	DrawString(right.c_str(), BPoint(bounds.right - StringWidth(right.c_str()), baseline));

	BRect bar(bounds.left, bounds.bottom - fBarHeight + 1, bounds.right, bounds.bottom);
	SetHighColor(kTroughColor);
	FillRect(bar);
	if (fMax > 0 && fValue > 0) {
		BRect filled = bar;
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
	if (width != NULL)
		*width = Bounds().Width();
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
	if (fValue > fMax)
		fValue = fmaxf(fMax, 0);
	_StateChanged();
	Invalidate();
}

void
BStatusBar::Update(float delta, const char* text, const char* trailingText)
{
	SetTo(fValue + delta, text, trailingText);
}

void
BStatusBar::Reset(const char* label, const char* trailingLabel)
{
	bool changed = fValue != 0 || fMax != kDefaultMax;
	fValue = 0;
	fMax = kDefaultMax;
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
	if (isnan(value))
		value = fValue;
	value = fminf(fmaxf(value, 0), fmaxf(fMax, 0));
	bool changed = false;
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
	return or_empty(fText);
}

const char*
BStatusBar::TrailingText() const
{
	return or_empty(fTrailingText);
}

const char*
BStatusBar::Label() const
{
	return or_empty(fLabel);
}

const char*
BStatusBar::TrailingLabel() const
{
	return or_empty(fTrailingLabel);
}

// Replaces one of the texts (NULL and "" both empty it); true when it changed.
bool
BStatusBar::_SetString(char** field, const char* value)
{
	const char* current = or_empty(*field);
	if (strcmp(current, or_empty(value)) == 0)
		return false;
	free(*field);
	*field = copy_or_null(value);
	_StateChanged();
	return true;
}
