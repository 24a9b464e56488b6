/*
 * Lets the user choose a direction and the fields to copy between attributes and tags, and turns
 * that choice into a TAWork. InitView() builds the widgets once, from the constructor, and the
 * other methods rely on them being there. NewWork() reads their state and Apply() hands the result
 * to StartWork(). The check boxes are kept by field number, so one index serves the widget, its
 * label and the work's setting.
 */
#include "panels/TAView.h"

#include <Box.h>
#include <Catalog.h>
#include <CheckBox.h>
#include <RadioButton.h>

#include "core/MessageCodes.h"
#include "panels/FormLayout.h"
#include "panels/FormatTagsPreference.h"
#include "panels/TAWork.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "TAView"

// In the order of the field numbers, since InitView() picks the name by field. A field added
// without a name here would get NULL.
static const char* const kCheckBoxNames[AudioFields::kCount] = {
    "artistCheckBox",  "albumCheckBox", "titleCheckBox", "yearCheckBox",
    "commentCheckBox", "trackCheckBox", "genreCheckBox"};

TAView::TAView(BRect frame) : AddOnView(frame, kTagsAttributesTitle)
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
	// A handler can be a target only once it belongs to a window, so this can't be done in
	// InitView().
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
	// The genre check box stands for the end of the column, so it has to stay the lowest one.
	if (height != NULL)
		*height = fFieldCheckBoxes[AudioFields::kGenre]->Frame().bottom;
}

void
TAView::SelectionChanged(const std::shared_ptr<const Selection>& selection)
{
	AddOnView::SelectionChanged(selection);
	// Follows the base's call, which receives the new selection, because it asks CountSelected().
	WidgetsSetEnabled();
}

void
TAView::Apply()
{
	AddOnView::Apply();

	StartWork(NewWork(), ApplyFunction, kTagsAttributesThreadName);
}

BatchWork*
TAView::NewWork()
{
	// One button is enough to tell the direction: when it is off, the other one is meant.
	TAWork* work = new TAWork(fAttributesToTagsRadioButton->Value() == B_CONTROL_ON
	                              ? TAWork::kAttributesToTags
	                              : TAWork::kTagsToAttributes);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		work->SetChosen(field, fFieldCheckBoxes[field]->Value() == B_CONTROL_ON);
	// Comes from the preference and not from a widget of this panel.
	work->SetFormatTags(FormatTagsPreference::IsChosen());
	return work;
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
	// Only a position, in the direction box's coordinates; ResizeToPreferred() gives the button
	// its size.
	BRect frame(FormLayout::kSpacing, 2 * FormLayout::kSpacing, FormLayout::kSpacing,
	            2 * FormLayout::kSpacing);
	fAttributesToTagsRadioButton =
	    new BRadioButton(frame, "a2tRadioButton", B_TRANSLATE("Attributes -> Tags"), NULL,
	                     FormLayout::kFollow, FormLayout::kWidgetFlags);
	fAttributesToTagsRadioButton->ResizeToPreferred();

	// Both buttons have the first one's size.
	BRect first = fAttributesToTagsRadioButton->Frame();
	frame = first;
	frame.OffsetBy(0, first.Height() + FormLayout::kSpacing);
	fTagsToAttributesRadioButton =
	    new BRadioButton(frame, "t2aRadioButton", B_TRANSLATE("Tags -> Attributes"), NULL,
	                     FormLayout::kFollow, FormLayout::kWidgetFlags);

	// Leaves one spacing around and between the buttons. With a spacing of 10 and buttons 100 wide
	// and 20 high, the box is 120 by 80: the buttons span 20 to 40 and 50 to 70 inside it.
	fDirectionBox =
	    new BBox(BRect(FormLayout::kSpacing, FormLayout::kSpacing,
	                   FormLayout::kSpacing + first.Width() + 2 * FormLayout::kSpacing,
	                   FormLayout::kSpacing + 2 * first.Height() + 4 * FormLayout::kSpacing),
	             "directionBox", FormLayout::kFollow,
	             B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	fDirectionBox->SetLabel(B_TRANSLATE("Choose Direction"));

	float top = fDirectionBox->Frame().bottom + FormLayout::kSpacing;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		BCheckBox* checkBox = new BCheckBox(
		    BRect(FormLayout::kSpacing, top, FormLayout::kSpacing, top), kCheckBoxNames[field],
		    B_TRANSLATE_CONTEXT(AudioFields::Label(field), kFieldLabelContext), NULL,
		    FormLayout::kFollow, FormLayout::kWidgetFlags);
		checkBox->ResizeToPreferred();
		fFieldCheckBoxes[field] = checkBox;
		// Each check box starts below the real bottom of the one before, whatever height its font
		// gives it.
		top = checkBox->Frame().bottom + FormLayout::kSpacing;
	}

	fAttributesToTagsRadioButton->SetValue(B_CONTROL_ON);
	// Calls GetPreferredSize(), which reads the frames of the box and the check boxes, so both
	// must be laid out by now.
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
	// Only the enabled state changes here, so the choices outlast an empty selection.
	bool enabled = CountSelected() > 0;
	fAttributesToTagsRadioButton->SetEnabled(enabled);
	fTagsToAttributesRadioButton->SetEnabled(enabled);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetEnabled(enabled);
}
