/*
 * Shows and edits the audio fields of the selected files. A new selection or store makes
 * WidgetsSetValues tick the default fields and start a read through FormValues, which answers with
 * messages until the last part is done and _ValuesRead fills the form. Meanwhile fReading keeps
 * the fields locked and NewWork refusing, and fGeneration tells the current read's answers from
 * older ones. WidgetsSetEnabled goes by the ticks and by fReading, so it has to run after whatever
 * sets them. Apply packs the form into an EditorWork and starts it on a thread.
 */
#include "panels/EditorView.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include <Beep.h>
#include <Box.h>
#include <Catalog.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <RadioButton.h>
#include <TextControl.h>

#include "core/GenreList.h"
#include "core/MessageCodes.h"
#include "panels/EditorWork.h"
#include "panels/FormLayout.h"
#include "panels/FormValues.h"
#include "panels/FormatTagsPreference.h"
#include "shell/EntryRefItem.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "EditorView"

static const float kTextWidth = 180;
static const float kGenreTextWidth = 98;
static const uint32 kBoxFlags = B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS;

// In the order of the field numbers: the rows take their message from here by field, and
// MessageReceived finds the field again by message.
static const uint32 kFieldMessages[AudioFields::kCount] = {
    MSG_ARTIST_TOGGLED,  MSG_ALBUM_TOGGLED, MSG_TITLE_TOGGLED, MSG_YEAR_TOGGLED,
    MSG_COMMENT_TOGGLED, MSG_TRACK_TOGGLED, MSG_GENRE_TOGGLED};

// Which fields start chosen for one entry and for several: Title and Track differ from
// file to file.
static const bool kChosenForOne[AudioFields::kCount] = {true, true, true, true, true, true, true};
static const bool kChosenForMany[AudioFields::kCount] = {true, true,  false, true,
                                                         true, false, true};

// Looked up in the genre menu by its label, so it has to match the spelling of the genre table and
// is not translated.
static const char* const kOtherGenre = "Other";
static const char* const kReading = B_TRANSLATE_MARK("Reading values...");

// fFormValues has to be NULL before InitView runs, since InitView calls WidgetsSetValues, which
// reads only when the reader exists.
EditorView::EditorView(BRect frame)
    : AddOnView(frame, kEditorTitle), fFormValues(NULL), fGeneration(0), fReading(false),
      fReadFrom(0)
{
	InitView();
}

EditorView::~EditorView()
{
	delete fFormValues;
}

void
EditorView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_ARTIST_TOGGLED:
		case MSG_ALBUM_TOGGLED:
		case MSG_TITLE_TOGGLED:
		case MSG_YEAR_TOGGLED:
		case MSG_COMMENT_TOGGLED:
		case MSG_TRACK_TOGGLED:
			// Genre is left out because it has two controls to switch, a menu and a text, and so
			// gets a case of its own.
			for (int32 field = 0; field < AudioFields::kGenre; field++) {
				if (kFieldMessages[field] == message->what)
					SetEnabled(fFieldCheckBoxes[field], fTextControls[field]);
			}
			break;
		case MSG_GENRE_TOGGLED:
			SetEnabled(fFieldCheckBoxes[AudioFields::kGenre], fGenreMenuField);
			SetEnabled(fFieldCheckBoxes[AudioFields::kGenre], fGenreTextControl);
			break;
		case MSG_MODE_CHANGED:
			// The form is read again from the store now chosen, so texts typed for the other one
			// are dropped. Values come before enabling, because starting the read sets fReading.
			WidgetsSetValues();
			WidgetsSetEnabled();
			WidgetsRBValues();
			break;
		case MSG_GENRE_CHOSEN:
			GenreSelectionAction();
			break;
		case MSG_FORM_VALUES_READ:
			_ValuesRead(message);
			break;
		default:
			AddOnView::MessageReceived(message);
	}
}

void
EditorView::AttachedToWindow()
{
	AddOnView::AttachedToWindow();
	// A control sends its message to the window unless told otherwise; these have to reach
	// MessageReceived here.
	fTagsRadioButton->SetTarget(this);
	fAttributesRadioButton->SetTarget(this);
	fSecondStoreCheckBox->SetTarget(this);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetTarget(this);
	fGenreMenuField->Menu()->SetTargetForItems(this);
	// Made only now because a messenger to a view needs the view to belong to a window. The check
	// keeps the first reader if the view is attached again.
	if (fFormValues == NULL)
		fFormValues = new FormValues(BMessenger(this));
}

void
EditorView::Show()
{
	AddOnView::Show();
}

void
EditorView::Hide()
{
	AddOnView::Hide();
}

void
EditorView::GetPreferredSize(float* width, float* height)
{
	// The mode box may be wider than the text column in some fonts or languages, so the larger
	// right edge counts. Genre is the last row, and its box gives the height.
	float right = fTextControls[AudioFields::kArtist]->Frame().right;
	if (fModeBox->Frame().right > right)
		right = fModeBox->Frame().right;
	if (width != NULL)
		*width = right;
	if (height != NULL)
		*height = fGenreBox->Frame().bottom;
}

void
EditorView::SelectionChanged(const std::shared_ptr<const Selection>& selection)
{
	AddOnView::SelectionChanged(selection);
	// WidgetsRBValues is not called here, so the tick for the second store outlasts a change of
	// selection; a change of mode or a Reset clears it.
	WidgetsSetValues();
	WidgetsSetEnabled();
}

void
EditorView::Apply()
{
	AddOnView::Apply();
	BatchWork* work = NewWork();
	// NewWork gives NULL while values are still being read; the beep tells the user that nothing
	// was started.
	if (work == NULL) {
		beep();
		return;
	}
	StartWork(work, ApplyFunction, kEditorThreadName);
}

BatchWork*
EditorView::NewWork()
{
	// Until the values are read the form shows none, and a run would write empty texts.
	if (fReading)
		return NULL;
	EditorWork* work = new EditorWork;
	for (int32 field = 0; field < AudioFields::kGenre; field++)
		work->SetText(field, fTextControls[field]->Text());

	// A typed genre wins over the menu. With "Other" marked and "Foo" typed the work gets "Foo";
	// with no text it gets the marked label, and with neither an empty text.
	const char* genre = fGenreTextControl->Text();
	if (genre == NULL || genre[0] == '\0') {
		BMenuItem* marked = fGenreMenuField->Menu()->FindMarked();
		genre = marked != NULL ? marked->Label() : "";
	}
	work->SetText(AudioFields::kGenre, genre);

	// The texts of unticked fields were handed over as well; the tick travels separately from the
	// text.
	for (int32 field = 0; field < AudioFields::kCount; field++)
		work->SetChosen(field, fFieldCheckBoxes[field]->Value() == B_CONTROL_ON);

	bool both = fSecondStoreCheckBox->Value() == B_CONTROL_ON;
	// With Attributes chosen this passes true and false; with the second box ticked as well, true
	// and true. The box thus adds whichever store the radio buttons leave out.
	work->SetStores(fAttributesRadioButton->Value() == B_CONTROL_ON || both,
	                fTagsRadioButton->Value() == B_CONTROL_ON || both);
	work->SetFormatTags(FormatTagsPreference::IsChosen());
	return work;
}

void
EditorView::Reset()
{
	AddOnView::Reset();
	// SetValue sends no message, so MSG_MODE_CHANGED does not arrive and its three steps are made
	// here by hand.
	fAttributesRadioButton->SetValue(B_CONTROL_ON);
	WidgetsSetValues();
	WidgetsSetEnabled();
	WidgetsRBValues();
}

int32
EditorView::ApplyFunction(void* data)
{
	return BatchWork::RunThread(data);
}

void
EditorView::InitView()
{
	// The order matters: the rows take their left and top from the mode box, the genre box takes
	// its top from the Genre check box, and ResizeToPreferred measures them all.
	fModeBox = _BuildModeBox();
	AddChild(fModeBox);
	_BuildFieldRows(FormLayout::kSpacing, fModeBox->Frame().bottom + 2 * FormLayout::kSpacing);

	BRect genreFrame = fFieldCheckBoxes[AudioFields::kGenre]->Frame();
	// The same left edge as the text controls in _BuildFieldRows, so that the box lines up with
	// their column.
	genreFrame.left = fModeBox->Frame().right + 5;
	genreFrame.right = genreFrame.left + kTextWidth;
	fGenreBox = _BuildGenreBox(genreFrame);
	AddChild(fGenreBox);

	fAttributesRadioButton->SetValue(B_CONTROL_ON);
	ResizeToPreferred();
	WidgetsSetValues();
	WidgetsSetEnabled();
}

BBox*
EditorView::_BuildModeBox()
{
	BBox* box = new BBox(BRect(FormLayout::kSpacing, FormLayout::kSpacing, FormLayout::kSpacing,
	                           FormLayout::kSpacing),
	                     NULL, FormLayout::kFollow, kBoxFlags, B_FANCY_BORDER);

	// An empty frame that only sets the corner; ResizeToPreferred then gives the button the size
	// its font and translated label need.
	BRect frame(FormLayout::kSpacing, FormLayout::kSpacing, FormLayout::kSpacing,
	            FormLayout::kSpacing);
	fAttributesRadioButton =
	    new BRadioButton(frame, NULL, B_TRANSLATE("Attributes"), new BMessage(MSG_MODE_CHANGED),
	                     FormLayout::kFollow, FormLayout::kWidgetFlags);
	fAttributesRadioButton->ResizeToPreferred();

	float tagsLeft = fAttributesRadioButton->Frame().right + FormLayout::kSpacing;
	fTagsRadioButton =
	    new BRadioButton(BRect(tagsLeft, FormLayout::kSpacing, tagsLeft, FormLayout::kSpacing),
	                     NULL, B_TRANSLATE("Tags"), new BMessage(MSG_MODE_CHANGED),
	                     FormLayout::kFollow, FormLayout::kWidgetFlags);
	fTagsRadioButton->ResizeToPreferred();

	float radioBottom = fAttributesRadioButton->Frame().bottom;
	if (fTagsRadioButton->Frame().bottom > radioBottom)
		radioBottom = fTagsRadioButton->Frame().bottom;

	// Sized for the longer of its two labels.
	float top = radioBottom + FormLayout::kSpacing;
	fSecondStoreCheckBox =
	    new BCheckBox(BRect(FormLayout::kSpacing, top, FormLayout::kSpacing, top), NULL,
	                  B_TRANSLATE("Also Apply To Attributes"), NULL, FormLayout::kFollow,
	                  FormLayout::kWidgetFlags);
	fSecondStoreCheckBox->ResizeToPreferred();
	// Besides the measuring, this leaves the label that fits Attributes, the mode in which the
	// form starts.
	fSecondStoreCheckBox->SetLabel(B_TRANSLATE("Also Apply To Tags"));
	float width;
	fSecondStoreCheckBox->GetPreferredSize(&width, NULL);
	if (width > fSecondStoreCheckBox->Frame().Width())
		fSecondStoreCheckBox->ResizeToPreferred();

	BRect checkBox = fSecondStoreCheckBox->Frame();
	box->ResizeTo(checkBox.Width() + 2 * FormLayout::kSpacing,
	              checkBox.bottom + FormLayout::kSpacing);
	box->AddChild(fAttributesRadioButton);
	box->AddChild(fTagsRadioButton);
	box->AddChild(fSecondStoreCheckBox);
	return box;
}

void
EditorView::_BuildFieldRows(float left, float top)
{
	float textLeft = fModeBox->Frame().right + 5;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		BCheckBox* checkBox = new BCheckBox(
		    BRect(left, top, left, top), NULL,
		    B_TRANSLATE_CONTEXT(AudioFields::Label(field), kFieldLabelContext),
		    new BMessage(kFieldMessages[field]), FormLayout::kFollow, FormLayout::kWidgetFlags);
		checkBox->ResizeToPreferred();
		fFieldCheckBoxes[field] = checkBox;
		AddChild(checkBox);
		float rowHeight = checkBox->Frame().Height();

		// Genre gets only its check box here. fTextControls is filled only below kGenre, so loops
		// over it have to stop there.
		if (field < AudioFields::kGenre) {
			BRect frame(textLeft, top, textLeft + kTextWidth,
			            top + FormLayout::TextControlHeight());
			BTextControl* text = new BTextControl(frame, NULL, NULL, "", NULL, FormLayout::kFollow,
			                                      FormLayout::kWidgetFlags);
			// There is no label, so the whole width goes to the text.
			text->SetDivider(0);
			fTextControls[field] = text;
			AddChild(text);
			// A text field taller than its check box would overlap the next row.
			if (text->Frame().Height() > rowHeight)
				rowHeight = text->Frame().Height();
		}
		top += rowHeight + FormLayout::kSpacing;
	}
}

BBox*
EditorView::_BuildGenreBox(BRect frame)
{
	BBox* box = new BBox(frame, NULL, FormLayout::kFollow, kBoxFlags, B_FANCY_BORDER);
	float innerWidth = frame.Width() - 2 * FormLayout::kSpacing;

	fGenreMenuField = new BMenuField(BRect(FormLayout::kSpacing, FormLayout::kSpacing,
	                                       FormLayout::kSpacing + innerWidth, FormLayout::kSpacing),
	                                 NULL, NULL, _BuildGenreMenu(), FormLayout::kFollow,
	                                 FormLayout::kWidgetFlags);
	fGenreMenuField->SetDivider(0);
	// The field has no label of its own, so this name is what a screen reader can go by.
	fGenreMenuField->SetAccessibleName(B_TRANSLATE("Genre"));
	fGenreMenuField->ResizeTo(innerWidth, FormLayout::PreferredHeight(fGenreMenuField));

	float top = fGenreMenuField->Frame().bottom + FormLayout::kSpacing;
	BRect textFrame(FormLayout::kSpacing, top, FormLayout::kSpacing + kGenreTextWidth,
	                top + FormLayout::TextControlHeight());
	fGenreTextControl = new BTextControl(textFrame, NULL, NULL, "", NULL, FormLayout::kFollow,
	                                     FormLayout::kWidgetFlags);
	fGenreTextControl->SetDivider(0);
	fGenreTextControl->SetAccessibleName(B_TRANSLATE("Other Genre"));

	// Only the width of the given frame is kept; the height follows from the controls inside.
	box->ResizeTo(frame.Width(), fGenreTextControl->Frame().bottom + 2 * FormLayout::kSpacing);
	box->AddChild(fGenreMenuField);
	box->AddChild(fGenreTextControl);
	return box;
}

BMenu*
EditorView::_BuildGenreMenu() const
{
	BMenu* menu = new BMenu(B_TRANSLATE("Genre"), B_ITEMS_IN_COLUMN);
	// The field then shows whichever item is marked, so marking one is all _ShowGenre has to do to
	// display it.
	menu->SetLabelFromMarked(true);

	std::vector<const char*> names;
	for (int number = 0; number < GenreList::NumGenres(); number++)
		names.push_back(GenreList::Genre(number));
	// The separators below depend on this order: unsorted names would bring the same letter up
	// several times. The comparison function gets pointers to the elements, that is, to the name
	// pointers.
	qsort(names.data(), names.size(), sizeof(const char*), GenreList::GenreSort);

	// A separator before each new first letter, counting from 'A'.
	char initial = 'A';
	for (const char* name : names) {
		// With "Acid", "Ambient" and "Blues" one separator is added, before "Blues"; names in 'A'
		// at the top get none above them.
		if (name[0] != initial) {
			menu->AddSeparatorItem();
			initial = name[0];
		}
		menu->AddItem(new BMenuItem(name, new BMessage(MSG_GENRE_CHOSEN)));
	}
	return menu;
}

void
EditorView::WidgetsSetValues()
{
	int32 count = CountSelected();
	_SetFieldDefaults(count);
	// Gives up a read still under way, whose answers _ValuesRead then ignores; _ReadSelection sets
	// the flag again if a new one starts.
	fReading = false;
	if (count > 0 && fFormValues != NULL)
		_ReadSelection();
	else
		_ClearTexts();
}

void
EditorView::WidgetsSetEnabled()
{
	bool enabled = CountSelected() > 0;
	fTagsRadioButton->SetEnabled(enabled);
	fAttributesRadioButton->SetEnabled(enabled);
	fSecondStoreCheckBox->SetEnabled(enabled);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetEnabled(enabled);
	for (int32 field = 0; field < AudioFields::kGenre; field++)
		fTextControls[field]->SetEnabled(enabled);
	fGenreMenuField->SetEnabled(enabled);
	fGenreTextControl->SetEnabled(enabled);
	// With nothing selected everything stays disabled, whatever is ticked.
	if (!enabled)
		return;

	for (int32 field = 0; field < AudioFields::kGenre; field++)
		SetEnabled(fFieldCheckBoxes[field], fTextControls[field]);
	SetEnabled(fFieldCheckBoxes[AudioFields::kGenre], fGenreMenuField);
	SetEnabled(fFieldCheckBoxes[AudioFields::kGenre], fGenreTextControl);
	// What the user would type or tick before the values came would be lost when they come.
	if (!fReading)
		return;
	// The radio buttons and the second store box are left enabled, so the store can be switched
	// during a long read, which starts a new one.
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetEnabled(false);
	for (int32 field = 0; field < AudioFields::kGenre; field++)
		fTextControls[field]->SetEnabled(false);
	fGenreMenuField->SetEnabled(false);
	fGenreTextControl->SetEnabled(false);
}

void
EditorView::WidgetsRBValues()
{
	// The box names the store the radio buttons do not choose. It is unticked because a tick made
	// for one store would otherwise silently come to mean the other.
	if (fAttributesRadioButton->Value() == B_CONTROL_ON)
		fSecondStoreCheckBox->SetLabel(B_TRANSLATE("Also Apply To Tags"));
	else
		fSecondStoreCheckBox->SetLabel(B_TRANSLATE("Also Apply To Attributes"));
	fSecondStoreCheckBox->SetValue(B_CONTROL_OFF);
}

void
EditorView::SetEnabled(BCheckBox* checkBox, BControl* control)
{
	control->SetEnabled(checkBox->Value() == B_CONTROL_ON);
}

// A BMenuField is not a BControl, hence a second overload with the same rule.
void
EditorView::SetEnabled(BCheckBox* checkBox, BMenuField* menuField)
{
	menuField->SetEnabled(checkBox->Value() == B_CONTROL_ON);
}

void
EditorView::GenreSelectionAction()
{
	// Text left here would win over the chosen item in NewWork.
	fGenreTextControl->SetText("");
}

void
EditorView::_SetFieldDefaults(int32 count)
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		// One file takes the first table and several take the second; with a count of 0 both tests
		// fail and the field is unticked.
		bool chosen = count == 1 ? kChosenForOne[field] : count > 1 && kChosenForMany[field];
		fFieldCheckBoxes[field]->SetValue(chosen ? B_CONTROL_ON : B_CONTROL_OFF);
	}
}

// A selection of any size is read away from the window's thread, a part at a time.
void
EditorView::_ReadSelection()
{
	fReadFrom = 0;
	bool last;
	std::vector<entry_ref> refs;
	_NextRefs(&refs, &last);
	// Set before WidgetsSetEnabled runs in the callers, which then locks the fields.
	fReading = true;
	_ClearTexts(B_TRANSLATE_NOCOLLECT(kReading));
	// Keeps the number of this read, which its answers must carry and which ReadMore needs for the
	// later parts.
	fGeneration = fFormValues->Read(&refs, fTagsRadioButton->Value() == B_CONTROL_ON,
	                                FormatTagsPreference::IsChosen(), last);
}

void
EditorView::_NextRefs(std::vector<entry_ref>* refs, bool* last)
{
	static const int32 kRefsPerPart = 512;
	// With 1200 files selected the parts end at 512, 1024 and 1200, and last is true for the
	// third. With 1024 it is already true for the second, so no empty part follows.
	int32 end = std::min(CountSelected(), fReadFrom + kRefsPerPart);
	// If fewer files are selected than were already passed, the difference is negative and would
	// become a huge size_t; max turns it into 0.
	refs->reserve(size_t(std::max(int32(0), end - fReadFrom)));
	for (; fReadFrom < end; fReadFrom++) {
		// An entry without a ref is skipped but still moves fReadFrom on, so a part can hold fewer
		// refs than its range, or none.
		EntryRefItem* item = SelectedAt(fReadFrom);
		if (item != NULL && item->EntryRef() != NULL)
			refs->push_back(*item->EntryRef());
	}
	*last = fReadFrom >= CountSelected();
}

void
EditorView::_ValuesRead(BMessage* message)
{
	// Drops answers to a read that was given up or replaced, which would put another selection's
	// or store's values in the form.
	if (!fReading || message->GetInt32(kGenerationField, -1) != fGeneration)
		return;
	// More parts are to come: the next refs go to the same read and the form stays locked. An
	// answer without this field counts as done.
	if (!message->GetBool(kDoneField, true)) {
		bool last;
		std::vector<entry_ref> refs;
		_NextRefs(&refs, &last);
		fFormValues->ReadMore(fGeneration, &refs, last);
		return;
	}
	// Cleared before WidgetsSetEnabled below, which would otherwise lock the fields again.
	fReading = false;
	int32 count = message->GetInt32(kCountField, 0);
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* value = "";
		message->FindString(kValuesField, field, &value);
		bool shared = true;
		message->FindBool(kSharedField, field, &shared);
		if (field == AudioFields::kGenre)
			_ShowGenre(value, shared, count);
		else
			_ShowField(field, value, shared, count);
	}
	// Comes after the loop because a field that differs between files has just been unticked, and
	// its control has to be disabled to match.
	WidgetsSetEnabled();
}

void
EditorView::_ShowField(int32 field, const char* value, bool shared, int32 count)
{
	BTextControl* text = field == AudioFields::kGenre ? fGenreTextControl : fTextControls[field];
	if (shared) {
		text->SetPlaceholder("");
		// For Genre only the placeholder is reset here; _ShowGenre decides between menu and text.
		// With a count of 0 the text is emptied.
		if (field != AudioFields::kGenre)
			text->SetText(count > 0 ? value : "");
		return;
	}
	// Typed and ticked, a value goes to all; left unticked, each file keeps its own.
	char differs[64];
	// Three files give "(differs in 3 files)"; snprintf cuts a translation too long for the
	// buffer.
	snprintf(differs, sizeof(differs), B_TRANSLATE("(differs in %d files)"), (int)count);
	// The placeholder shows only while the text is empty, so an old value has to go first.
	text->SetText("");
	text->SetPlaceholder(differs);
	fFieldCheckBoxes[field]->SetValue(B_CONTROL_OFF);
}

// A genre the table does not know stays as text beside "Other"; a store that reaches no
// file leaves the menu as it was.
void
EditorView::_ShowGenre(const char* genre, bool shared, int32 count)
{
	BMenu* menu = fGenreMenuField->Menu();
	_ShowField(AudioFields::kGenre, genre, shared, count);
	if (!shared) {
		// A mark left from an earlier selection would show as the genre of these files, and
		// NewWork would take it once the field is ticked.
		BMenuItem* marked = menu->FindMarked();
		if (marked != NULL)
			marked->SetMarked(false);
		return;
	}
	fGenreTextControl->SetText("");
	if (count == 0)
		return;
	// A genre found in the menu is marked and the text stays empty. "Foo", if not found, marks
	// "Other" and goes into the text, which NewWork prefers to the mark.
	BMenuItem* item = genre[0] != '\0' ? menu->FindItem(genre) : NULL;
	BMenuItem* marked = item != NULL ? item : menu->FindItem(kOtherGenre);
	if (marked != NULL)
		marked->SetMarked(true);
	if (item == NULL)
		fGenreTextControl->SetText(genre);
}

void
EditorView::_ClearTexts(const char* placeholder)
{
	// Ticks and the marked genre are left alone; the callers set the ticks through
	// _SetFieldDefaults beforehand.
	for (int32 field = 0; field < AudioFields::kGenre; field++) {
		fTextControls[field]->SetText("");
		fTextControls[field]->SetPlaceholder(placeholder);
	}
	fGenreTextControl->SetText("");
	fGenreTextControl->SetPlaceholder(placeholder);
}
