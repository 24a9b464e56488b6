/*
 * Keeps a scroll position within a range, draws it as a knob in a trough and moves a target view
 * to match. User input and code both come in through SetValue, which limits the value, stores it,
 * redraws and calls ValueChanged; that hook scrolls the target. Movement that starts at the target
 * comes in through _TargetScrolled, which skips the limits. Both paths stop when the value is
 * unchanged, which keeps bar and target from calling each other endlessly.
 */
#include "ScrollBar.h"

#include <math.h>

#include <InputMessages.h>
#include <Message.h>
#include <Window.h>

// The knob is never shorter than this, however little of the target shows.
static const float kMinKnobLength = 10;

static const char* const kRangeField = "_range";
static const char* const kStepsField = "_steps";
static const char* const kValueField = "_val";
static const char* const kProportionField = "_prop";
static const char* const kOrientationField = "_orient";

static const rgb_color kTroughColor = {200, 200, 200, 255};
static const rgb_color kKnobColor = {232, 232, 232, 255};
static const rgb_color kEdgeColor = {152, 152, 152, 255};

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
                       orientation direction)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE | B_FRAME_EVENTS),
      fTarget(target), fMin(min), fMax(fmaxf(min, max)), fValue(0), fProportion(0), fSmallStep(1),
      fLargeStep(10), fOrientation(direction)
{
	// Starts as near to 0 as the range allows: a range of 5 to 20 starts at 5.
	fValue = fminf(fmaxf(0, fMin), fMax);
}

BScrollBar::BScrollBar(BMessage* archive)
    : BView(archive), fTarget(NULL), fMin(0), fMax(0), fValue(0), fProportion(0), fSmallStep(1),
      fLargeStep(10), fOrientation(orientation(archive->GetInt32(kOrientationField, B_VERTICAL)))
{
	// Through the setters, so that a damaged archive still gives a sane bar. The target
	// is a sibling, set by the scroll view that holds both.
	BPoint pair;
	// The range has to be restored before the value: SetValue limits to it, and the initial range
	// of 0 to 0 would turn any value into 0.
	if (archive->FindPoint(kRangeField, &pair) == B_OK)
		SetRange(pair.x, pair.y);
	if (archive->FindPoint(kStepsField, &pair) == B_OK)
		SetSteps(pair.x, pair.y);
	float value;
	if (archive->FindFloat(kProportionField, &value) == B_OK)
		SetProportion(value);
	if (archive->FindFloat(kValueField, &value) == B_OK)
		SetValue(value);
}

BScrollBar::~BScrollBar()
{
}

BArchivable*
BScrollBar::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BScrollBar"))
		return NULL;
	return new BScrollBar(archive);
}

status_t
BScrollBar::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddPoint(kRangeField, BPoint(fMin, fMax));
	if (status == B_OK)
		status = archive->AddPoint(kStepsField, BPoint(fSmallStep, fLargeStep));
	if (status == B_OK)
		status = archive->AddFloat(kProportionField, fProportion);
	if (status == B_OK)
		status = archive->AddFloat(kValueField, fValue);
	if (status == B_OK)
		status = archive->AddInt32(kOrientationField, fOrientation);
	return status;
}

void
BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == NULL)
		return;
	// The target's position on the other axis is passed back unchanged, so a second bar can
	// control that one.
	BPoint where = fTarget->Bounds().LeftTop();
	if (fOrientation == B_HORIZONTAL)
		where.x = newValue;
	else
		where.y = newValue;
	fTarget->ScrollTo(where);
}

void
BScrollBar::Draw(BRect updateRect)
{
	BRect bounds = Bounds();
	SetHighColor(kTroughColor);
	FillRect(bounds);
	SetHighColor(kEdgeColor);
	StrokeRect(bounds);
	// An empty range shows a bare trough. Returning here also keeps the division by fMax - fMin
	// below from dividing by zero.
	if (!_CanScroll())
		return;

	bool horizontal = fOrientation == B_HORIZONTAL;
	float length = horizontal ? bounds.Width() : bounds.Height();
	// For a length of 200 and a proportion of 0.25 the knob is 50 long. With the range 0 to 300
	// and the value 100 it starts at 150 * 100 / 300 = 50. Only length - knob is shared out, so
	// the knob touches the far end exactly at fMax.
	float knob = fmaxf(kMinKnobLength, floorf(length * fminf(fmaxf(fProportion, 0), 1)));
	float start = floorf((length - knob) * (fValue - fMin) / (fMax - fMin));
	BRect knobRect = bounds;
	if (horizontal) {
		knobRect.left = bounds.left + start;
		knobRect.right = knobRect.left + knob;
	} else {
		knobRect.top = bounds.top + start;
		knobRect.bottom = knobRect.top + knob;
	}
	knobRect.InsetBy(1, 1);
	SetHighColor(kKnobColor);
	FillRect(knobRect);
	SetHighColor(kEdgeColor);
	StrokeRect(knobRect);
}

void
BScrollBar::SetValue(float value)
{
	value = fminf(fmaxf(value, fMin), fMax);
	if (value == fValue)
		return;
	// Stored before the hook runs, so that a report of the same position through _TargetScrolled
	// finds nothing to do.
	fValue = value;
	_StateChanged();
	Invalidate();
	ValueChanged(value);
}

float
BScrollBar::Value() const
{
	return fValue;
}

void
BScrollBar::SetProportion(float ratio)
{
	// Not a number (nothing shown of nothing) counts as nothing shown.
	if (isnan(ratio))
		ratio = 0;
	// Limited to 0 through 1, the part of the whole that is showing; 1.5 becomes 1.
	ratio = fminf(fmaxf(ratio, 0), 1);
	if (ratio == fProportion)
		return;
	fProportion = ratio;
	_StateChanged();
	Invalidate();
}

float
BScrollBar::Proportion() const
{
	return fProportion;
}

void
BScrollBar::SetRange(float min, float max)
{
	// A reversed range collapses onto its minimum: 5 to 3 becomes 5 to 5, which cannot scroll.
	// This keeps fMax from falling below fMin.
	if (max < min)
		max = min;
	if (min == fMin && max == fMax)
		return;
	fMin = min;
	fMax = max;
	_StateChanged();
	Invalidate();
	// A value outside the new range is brought back into it, and the target with it.
	SetValue(fValue);
}

void
BScrollBar::GetRange(float* min, float* max) const
{
	if (min != NULL)
		*min = fMin;
	if (max != NULL)
		*max = fMax;
}

void
BScrollBar::SetSteps(float smallStep, float largeStep)
{
	if (smallStep == fSmallStep && largeStep == fLargeStep)
		return;
	fSmallStep = smallStep;
	fLargeStep = largeStep;
	_StateChanged();
}

void
BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep != NULL)
		*smallStep = fSmallStep;
	if (largeStep != NULL)
		*largeStep = fLargeStep;
}

void
BScrollBar::SetTarget(BView* target)
{
	if (target == fTarget)
		return;
	// The value stays as it was, and the new target is not scrolled until the value next changes.
	fTarget = target;
	_StateChanged();
}

void
BScrollBar::SetTarget(const char* targetName)
{
	if (targetName == NULL || Window() == NULL)
		return;
	SetTarget(Window()->FindView(targetName));
}

BView*
BScrollBar::Target() const
{
	return fTarget;
}

orientation
BScrollBar::Orientation() const
{
	return fOrientation;
}

bool
BScrollBar::_CanScroll() const
{
	return fMax > fMin;
}

void
BScrollBar::_ApplyInput(BMessage* input)
{
	// Only scroll input is handled here; the rest goes on to the base view.
	if (input->what != BPrivate::kInputScroll) {
		BView::_ApplyInput(input);
		return;
	}
	float value;
	// Not a number is refused here, because the limits in SetValue would turn it into the minimum
	// and make the bar jump.
	if (input->FindFloat(BPrivate::kInputValueField, &value) == B_OK && !isnan(value))
		SetValue(value);
}

void
BScrollBar::_TargetScrolled(float position)
{
	// The bar shows where the target is, even outside its range; it does not scroll the
	// target back.
	if (position == fValue)
		return;
	// Taken without limits: with a range of 0 to 100 and the target at 120, the value becomes 120.
	// The hook still runs, and its default asks the target for the position just reported.
	fValue = position;
	_StateChanged();
	Invalidate();
	ValueChanged(position);
}
