#include "panels/EditorView.h"

#include <stdlib.h>

#include <vector>

#include <Box.h>
#include <Catalog.h>
#include <CheckBox.h>
#include <File.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Mime.h>
#include <RadioButton.h>
#include <TextControl.h>

#include "core/AudioAttributes.h"
#include "core/FormatTags.h"
#include "core/GenreList.h"
#include "core/MessageCodes.h"
#include "panels/EditorWork.h"
#include "panels/FormLayout.h"
#include "panels/FormatTagsPreference.h"
#include "panels/TagStores.h"
#include "shell/EntryRefItem.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "EditorView"

static const float kTextWidth = 180;
static const float kGenreTextWidth = 98;
static const uint32 kBoxFlags = B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS;

static const uint32 kFieldMessages[AudioFields::kCount] = {
    MSG_ARTIST_TOGGLED,  MSG_ALBUM_TOGGLED, MSG_TITLE_TOGGLED, MSG_YEAR_TOGGLED,
    MSG_COMMENT_TOGGLED, MSG_TRACK_TOGGLED, MSG_GENRE_TOGGLED};

// Which fields start chosen for one entry and for several: Title and Track differ from
// file to file.
static const bool kChosenForOne[AudioFields::kCount] = {true, true, true, true, true, true, true};
static const bool kChosenForMany[AudioFields::kCount] = {true, true,  false, true,
                                                         true, false, true};

static const char* const kOtherGenre = "Other";

EditorView::EditorView(BRect frame) : AddOnView(frame, kEditorTitle)
{
	InitView();
}

EditorView::~EditorView()
{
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
			WidgetsSetValues();
			WidgetsSetEnabled();
			WidgetsRBValues();
			break;
		case MSG_GENRE_CHOSEN:
			GenreSelectionAction();
			break;
		default:
			AddOnView::MessageReceived(message);
	}
}

void
EditorView::AttachedToWindow()
{
	AddOnView::AttachedToWindow();
	fTagsRadioButton->SetTarget(this);
	fAttributesRadioButton->SetTarget(this);
	fSecondStoreCheckBox->SetTarget(this);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		fFieldCheckBoxes[field]->SetTarget(this);
	fGenreMenuField->Menu()->SetTargetForItems(this);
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
	float right = fTextControls[AudioFields::kArtist]->Frame().right;
	if (fModeBox->Frame().right > right)
		right = fModeBox->Frame().right;
	if (width != NULL)
		*width = right;
	if (height != NULL)
		*height = fGenreBox->Frame().bottom;
}

void
EditorView::SelectionChanged(BList* selection)
{
	AddOnView::SelectionChanged(selection);
	WidgetsSetValues();
	WidgetsSetEnabled();
}

void
EditorView::Apply()
{
	AddOnView::Apply();

	EditorWork* work = new EditorWork;
	for (int32 field = 0; field < AudioFields::kGenre; field++)
		work->SetText(field, fTextControls[field]->Text());

	const char* genre = fGenreTextControl->Text();
	if (genre == NULL || genre[0] == '\0') {
		BMenuItem* marked = fGenreMenuField->Menu()->FindMarked();
		genre = marked != NULL ? marked->Label() : "";
	}
	work->SetText(AudioFields::kGenre, genre);

	for (int32 field = 0; field < AudioFields::kCount; field++)
		work->SetChosen(field, fFieldCheckBoxes[field]->Value() == B_CONTROL_ON);

	bool both = fSecondStoreCheckBox->Value() == B_CONTROL_ON;
	work->SetStores(fAttributesRadioButton->Value() == B_CONTROL_ON || both,
	                fTagsRadioButton->Value() == B_CONTROL_ON || both);
	work->SetFormatTags(FormatTagsPreference::IsChosen());
	StartWork(work, ApplyFunction, kEditorThreadName);
}

void
EditorView::Reset()
{
	AddOnView::Reset();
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
	fModeBox = _BuildModeBox();
	AddChild(fModeBox);
	_BuildFieldRows(FormLayout::kSpacing, fModeBox->Frame().bottom + 2 * FormLayout::kSpacing);

	BRect genreFrame = fFieldCheckBoxes[AudioFields::kGenre]->Frame();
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

		if (field < AudioFields::kGenre) {
			BRect frame(textLeft, top, textLeft + kTextWidth,
			            top + FormLayout::TextControlHeight());
			BTextControl* text = new BTextControl(frame, NULL, NULL, "", NULL, FormLayout::kFollow,
			                                      FormLayout::kWidgetFlags);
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
	fGenreMenuField->SetAccessibleName(B_TRANSLATE("Genre"));
	fGenreMenuField->ResizeTo(innerWidth, FormLayout::PreferredHeight(fGenreMenuField));

	float top = fGenreMenuField->Frame().bottom + FormLayout::kSpacing;
	BRect textFrame(FormLayout::kSpacing, top, FormLayout::kSpacing + kGenreTextWidth,
	                top + FormLayout::TextControlHeight());
	fGenreTextControl = new BTextControl(textFrame, NULL, NULL, "", NULL, FormLayout::kFollow,
	                                     FormLayout::kWidgetFlags);
	fGenreTextControl->SetDivider(0);
	fGenreTextControl->SetAccessibleName(B_TRANSLATE("Other Genre"));

	box->ResizeTo(frame.Width(), fGenreTextControl->Frame().bottom + 2 * FormLayout::kSpacing);
	box->AddChild(fGenreMenuField);
	box->AddChild(fGenreTextControl);
	return box;
}

BMenu*
EditorView::_BuildGenreMenu() const
{
	BMenu* menu = new BMenu(B_TRANSLATE("Genre"), B_ITEMS_IN_COLUMN);
	menu->SetLabelFromMarked(true);

	std::vector<const char*> names;
	for (int number = 0; number < GenreList::NumGenres(); number++)
		names.push_back(GenreList::Genre(number));
	qsort(names.data(), names.size(), sizeof(const char*), GenreList::GenreSort);

	// A separator before each new first letter, counting from 'A'.
	char initial = 'A';
	for (const char* name : names) {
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

	EntryRefItem* first = count > 0 ? SelectedAt(0) : NULL;
	if (first != NULL && first->EntryRef() != NULL)
		_LoadFirstEntry();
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
	if (!enabled)
		return;

	for (int32 field = 0; field < AudioFields::kGenre; field++)
		SetEnabled(fFieldCheckBoxes[field], fTextControls[field]);
	SetEnabled(fFieldCheckBoxes[AudioFields::kGenre], fGenreMenuField);
	SetEnabled(fFieldCheckBoxes[AudioFields::kGenre], fGenreTextControl);
}

void
EditorView::WidgetsRBValues()
{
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

void
EditorView::SetEnabled(BCheckBox* checkBox, BMenuField* menuField)
{
	menuField->SetEnabled(checkBox->Value() == B_CONTROL_ON);
}

void
EditorView::GenreSelectionAction()
{
	fGenreTextControl->SetText("");
}

void
EditorView::_SetFieldDefaults(int32 count)
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		bool chosen = count == 1 ? kChosenForOne[field] : count > 1 && kChosenForMany[field];
		fFieldCheckBoxes[field]->SetValue(chosen ? B_CONTROL_ON : B_CONTROL_OFF);
	}
}

void
EditorView::_LoadFirstEntry()
{
	const entry_ref* ref = SelectedAt(0)->EntryRef();
	// The form only reads, so a read-only file shows its values too.
	BFile file(ref, B_READ_ONLY);
	if (fAttributesRadioButton->Value() == B_CONTROL_ON) {
		AudioAttributes attributes(&file);
		_ShowValues(&attributes, true);
		return;
	}

	bool formatTags = FormatTagsPreference::IsChosen();
	char type[B_MIME_TYPE_LENGTH];
	TagStores::GetFileType(&file, type);
	AudioInfo* tags = file.InitCheck() == B_OK
	                      ? TagStores::NewTagStore(&file, ref, type, formatTags, true)
	                      : NULL;
	if (tags == NULL) {
		_ClearTexts();
		return;
	}
	// The file's own tags hold any genre as text, as attributes do.
	_ShowValues(tags, formatTags && dynamic_cast<FormatTags*>(tags) != NULL);
	delete tags;
}

void
EditorView::_ShowValues(AudioInfo* store, bool anyGenre)
{
	for (int32 field = 0; field < AudioFields::kGenre; field++) {
		const char* value = AudioFields::Get(store, field);
		fTextControls[field]->SetText(value != NULL ? value : "");
	}

	const char* genre = store->Genre();
	if (genre == NULL)
		genre = "";
	BMenu* menu = fGenreMenuField->Menu();
	BMenuItem* item = genre[0] != '\0' ? menu->FindItem(genre) : NULL;
	BMenuItem* marked = item != NULL ? item : menu->FindItem(kOtherGenre);
	if (marked != NULL)
		marked->SetMarked(true);
	// A genre the table does not know stays as text beside "Other"; an ID3v1 tag only
	// holds genres of the table.
	fGenreTextControl->SetText(anyGenre && item == NULL ? genre : "");
}

void
EditorView::_ClearTexts()
{
	for (int32 field = 0; field < AudioFields::kGenre; field++)
		fTextControls[field]->SetText("");
	fGenreTextControl->SetText("");
}
