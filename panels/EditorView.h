#ifndef EDITOR_VIEW_H
#define EDITOR_VIEW_H

#include <vector>

#include <Entry.h>

#include "panels/AddOnView.h"
#include "core/AudioFields.h"

class BBox;
class BCheckBox;
class BControl;
class BMenu;
class BMenuField;
class BRadioButton;
class BTextControl;
class FormValues;

// "The Editor": writes typed values into the chosen fields of the selected files'
// attributes, ID3v1 tags or both, and shows the first selected file's values.
class EditorView : public AddOnView
{
public:
	EditorView(BRect frame);
	virtual ~EditorView() override;

	virtual void MessageReceived(BMessage* message) override;
	virtual void AttachedToWindow() override;
	virtual void Show() override;
	virtual void Hide() override;
	virtual void GetPreferredSize(float* width, float* height) override;

	virtual void SelectionChanged(const std::shared_ptr<const Selection>& selection) override;
	virtual void Apply() override;
	virtual void Reset() override;
	// NULL while the values are read.
	virtual BatchWork* NewWork() override;

	static int32 ApplyFunction(void* data);

	// Whether the form waits for the selection's values; Apply is refused meanwhile.
	bool IsReadingValues() const { return fReading; }

private:
	void InitView();
	BBox* _BuildModeBox();
	void _BuildFieldRows(float left, float top);
	BBox* _BuildGenreBox(BRect frame);
	BMenu* _BuildGenreMenu() const;

	void WidgetsSetValues();
	void WidgetsSetEnabled();
	void WidgetsRBValues();
	void SetEnabled(BCheckBox* checkBox, BControl* control);
	void SetEnabled(BCheckBox* checkBox, BMenuField* menuField);
	void GenreSelectionAction();

	void _SetFieldDefaults(int32 count);
	void _ReadSelection();
	void _NextRefs(std::vector<entry_ref>* refs, bool* last);
	void _ValuesRead(BMessage* message);
	void _ShowField(int32 field, const char* value, bool shared, int32 count);
	void _ShowGenre(const char* genre, bool shared, int32 count);
	void _ClearTexts(const char* placeholder = "");

	BRadioButton* fTagsRadioButton;
	BRadioButton* fAttributesRadioButton;
	BCheckBox* fSecondStoreCheckBox;
	BCheckBox* fFieldCheckBoxes[AudioFields::kCount];
	// Artist to Track; the genre has its own text field beside the menu.
	BTextControl* fTextControls[AudioFields::kGenre];
	BTextControl* fGenreTextControl;
	BMenuField* fGenreMenuField;
	BBox* fModeBox;
	BBox* fGenreBox;
	FormValues* fFormValues;
	int32 fGeneration;
	bool fReading;
	// The selected entry the next part of the form's reading starts at.
	int32 fReadFrom;
};

#endif // EDITOR_VIEW_H
