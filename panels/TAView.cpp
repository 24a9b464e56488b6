#include "panels/TAView.h"

#include <Box.h>
#include <CheckBox.h>
#include <RadioButton.h>

#include "panels/TAWork.h"

static const float kSpacing = 6;
static const uint32 kFollow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
static const uint32 kWidgetFlags = B_WILL_DRAW | B_NAVIGABLE;

static const char* const kCheckBoxNames[AudioFields::kCount] = {
    "artistCheckBox",  "albumCheckBox", "titleCheckBox", "yearCheckBox",
    "commentCheckBox", "trackCheckBox", "genreCheckBox"};

TAView::TAView(BRect frame) : AddOnView(frame, "Tags & Attributes")
{
	InitView();
}

TAView::~TAView()
{
}

void
TAView::AttachedToWindow()
{
	AddOnView::AttachedToWindow();
	fAttributesToTagsRadioButton->SetTarget(this);
	fTagsToAttributesRadioButton->SetTarget(this);
}

void
TAView::Show()
{
	AddOnView::Show();
}

void
TAView::Hide()
{
	AddOnView::Hide();
}

void
TAView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fDirectionBox->Frame().right;
	if (height != NULL)
		*height = fFieldCheckBoxes[AudioFields::kGenre]->Frame().bottom;
}

void
TAView::SelectionChanged(BList* selection)
{
	AddOnView::SelectionChanged(selection);
	WidgetsSetEnabled();
}

void
TAView::Apply()
{
	AddOnView::Apply();

	TAWork* work = new TAWork(fAttributesToTagsRadioButton->Value() == B_CONTROL_ON
	                              ? TAWork::kAttributesToTags
	                              : TAWork::kTagsToAttributes);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		work->SetChosen(field, fFieldCheckBoxes[field]->Value() == B_CONTROL_ON);
	work->SetFormatTags(AudioFields::UsesFormatTags());
	StartWork(work, ApplyFunction, "Tags & Attributes");
}

void
TAView::Reset()
{
	AddOnView::Reset();
	WidgetsSetValues();
	WidgetsSetEnabled();
}

int32
TAView::ApplyFunction(void* data)
{
	return BatchWork::RunThread(data);
}

void
TAView::InitView()
{
	BRect frame(kSpacing, 2 * kSpacing, kSpacing, 2 * kSpacing);
	fAttributesToTagsRadioButton = new BRadioButton(frame, "a2tRadioButton", "Attributes -> Tags",
	                                                NULL, kFollow, kWidgetFlags);
	fAttributesToTagsRadioButton->ResizeToPreferred();

	// Both buttons have the first one's size.
	BRect first = fAttributesToTagsRadioButton->Frame();
	frame = first;
	frame.OffsetBy(0, first.Height() + kSpacing);
	fTagsToAttributesRadioButton = new BRadioButton(frame, "t2aRadioButton", "Tags -> Attributes",
	                                                NULL, kFollow, kWidgetFlags);

	fDirectionBox = new BBox(BRect(kSpacing, kSpacing, kSpacing + first.Width() + 2 * kSpacing,
	                               kSpacing + 2 * first.Height() + 4 * kSpacing),
	                         "directionBox", kFollow,
	                         B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	fDirectionBox->SetLabel("Choose Direction");

	float top = fDirectionBox->Frame().bottom + kSpacing;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		BCheckBox* checkBox =
		    new BCheckBox(BRect(kSpacing, top, kSpacing, top), kCheckBoxNames[field],
		                  AudioFields::Label(field), NULL, kFollow, kWidgetFlags);
		checkBox->ResizeToPreferred();
		fFieldCheckBoxes[field] = checkBox;
		top = checkBox->Frame().bottom + kSpacing;
	}

	fAttributesToTagsRadioButton->SetValue(B_CONTROL_ON);
	ResizeToPreferred();
	AddChild(fDirectionBox);
	fDirectionBox->AddChild(fAttributesToTagsRadioButton);
	fDirectionBox->AddChild(fTagsToAttributesRadioButton);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		AddChild(fFieldCheckBoxes[field]);

	WidgetsSetValues();
	WidgetsSetEnabled();
}

void
TAView::WidgetsSetValues()
{
	fAttributesToTagsRadioButton->SetValue(B_CONTROL_ON);
	fTagsToAttributesRadioButton->SetValue(B_CONTROL_OFF);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetValue(B_CONTROL_ON);
}

void
TAView::WidgetsSetEnabled()
{
	bool enabled = CountSelected() > 0;
	fAttributesToTagsRadioButton->SetEnabled(enabled);
	fTagsToAttributesRadioButton->SetEnabled(enabled);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetEnabled(enabled);
}
