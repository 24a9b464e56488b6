#ifndef TA_VIEW_H
#define TA_VIEW_H

#include "panels/AddOnView.h"
#include "core/AudioFields.h"

class BBox;
class BCheckBox;
class BRadioButton;

// "Tags & Attributes": copies the chosen fields of the selected MP3 files from their
// attributes to their ID3v1 tags or back.
class TAView : public AddOnView
{
public:
	TAView(BRect frame);
	virtual ~TAView() override;

	virtual void AttachedToWindow() override;
	virtual void Show() override;
	virtual void Hide() override;
	virtual void GetPreferredSize(float* width, float* height) override;

	virtual void SelectionChanged(const std::shared_ptr<const Selection>& selection) override;
	virtual void Apply() override;
	virtual void Reset() override;
	virtual BatchWork* NewWork() override;

	static int32 ApplyFunction(void* data);

private:
	void InitView();
	void WidgetsSetValues();
	void WidgetsSetEnabled();

	BRadioButton* fAttributesToTagsRadioButton;
	BRadioButton* fTagsToAttributesRadioButton;
	BCheckBox* fFieldCheckBoxes[AudioFields::kCount];
	BBox* fDirectionBox;
};

#endif // TA_VIEW_H
