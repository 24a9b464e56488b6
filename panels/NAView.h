#ifndef NA_VIEW_H
#define NA_VIEW_H

#include "panels/AddOnView.h"

class BBox;
class BMessage;
class BMessenger;
class BRadioButton;
class BStringView;
class BTextControl;

// "Name & Attributes": fills the selected files' attributes from their names by a
// pattern, or renames the files from their attributes by it.
class NAView : public AddOnView
{
public:
	NAView(BRect frame);
	virtual ~NAView() override;

	virtual void MessageReceived(BMessage* message) override;
	virtual void AttachedToWindow() override;
	virtual void Show() override;
	virtual void Hide() override;
	virtual void GetPreferredSize(float* width, float* height) override;

	virtual void SelectionChanged(const std::shared_ptr<const Selection>& selection) override;
	virtual void Apply() override;
	virtual void Reset() override;
	virtual BatchWork* NewWork() override;

	static int32 ApplyFunction(void* data);

	// Opens a window that lists, for the selection, pattern and direction of the form,
	// what Apply would do to each file's name.
	void PreviewRenames();

private:
	enum
	{
		kLegendLines = 8
	};

	// The selected files' refs, as "refs".
	void _AddSelectedRefs(BMessage* message);

	void InitView();
	BBox* _BuildDirectionBox();
	void WidgetsSetValues();
	void WidgetsSetEnabled();
	void WidgetsRBValues();

	BRadioButton* fAttributesToNameRadioButton;
	BRadioButton* fNameToAttributesRadioButton;
	// The last line is the wildcard's, shown only for Name -> Attributes.
	BStringView* fLegendLines[kLegendLines];
	BTextControl* fPatternControl;
	BBox* fDirectionBox;
	// The preview opened last, which follows the selection while it is open.
	BMessenger* fPreview;
};

#endif // NA_VIEW_H
