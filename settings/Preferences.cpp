/*
 * Keeps the user's settings in a window that is hidden, not destroyed, when the user leaves it.
 * Each setting exists twice: as a member that the getters return and as the state of a widget
 * being edited. ResetWidgets copies members to widgets; SaveWindow copies widgets to members and
 * then writes the file, so Cancel and Apply differ in the direction of the copy. Both constructors
 * call InitWindow before ResetWidgets, which works on the widgets created there, and then publish
 * the object through prefs.
 */
#include "settings/Preferences.h"

#include <Button.h>
#include <Catalog.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <TextControl.h>
#include <View.h>

#include "core/MessageCodes.h"
#include "settings/SettingsFile.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "Preferences"

Preferences* prefs = NULL;

static const char* kSettingsFileName = "preferences";
// Only marked for the catalog here; the translation is looked up where the text is used, once the
// program is running.
static const char* kTitle = B_TRANSLATE_MARK("The Quorvane Preferences");
static const window_type kType = B_MODAL_WINDOW;
static const uint32 kFlags = B_ASYNCHRONOUS_CONTROLS;
static const BRect kDefaultFrame(100, 100, 475, 250);

static const char* kFunctionField = "prefFunction";
static const char* kPatternField = "prefNAPattern";
static const char* kFormatTagsField = "prefFormatTags";
static const int32 kDefaultFunction = 0;
static const char* kDefaultPattern = "/a - /n - /k - /t.mp3";

// In the order of the panels in the main view's switcher.
static const char* kFunctionLabels[] = {kEditorTitle, kTagsAttributesTitle, kNameAttributesTitle};

static const char* kFunctionLabel = B_TRANSLATE_MARK("Default Function");
static const char* kPatternLabel = B_TRANSLATE_MARK("Default Name & Attributes Pattern");
static const char* kFormatTagsLabel =
    B_TRANSLATE_MARK("Also use ID3v2, Vorbis comment and MP4 tags");
static const float kMargin = 10;
static const float kRowSpacing = 30;
static const float kRowHeight = 20;
static const float kDividerSpacing = 5;
static const float kButtonWidth = 75;
static const float kButtonHeight = 30;

Preferences::Preferences()
    : BWindow(kDefaultFrame, B_TRANSLATE_NOCOLLECT(kTitle), kType, kFlags, B_CURRENT_WORKSPACE),
      fPrefFunction(kDefaultFunction), fPrefNAPattern(kDefaultPattern), fPrefFormatTags(false),
      fFunctionField(NULL), fPatternControl(NULL), fFormatTagsCheckBox(NULL), fApplyButton(NULL),
      fCancelButton(NULL)
{
	InitWindow();
	ResetWidgets();
	prefs = this;
}

Preferences::Preferences(BMessage* archive)
    : BWindow(_WithUsableFrame(archive)), fPrefFunction(kDefaultFunction),
      fPrefNAPattern(kDefaultPattern), fPrefFormatTags(false), fFunctionField(NULL),
      fPatternControl(NULL), fFormatTagsCheckBox(NULL), fApplyButton(NULL), fCancelButton(NULL)
{
	// Each value is read into a local first, so a field that the archive lacks leaves the default
	// from the initializer list in place.
	int32 function;
	if (archive->FindInt32(kFunctionField, &function) == B_OK)
		fPrefFunction = function;
	const char* pattern;
	if (archive->FindString(kPatternField, &pattern) == B_OK)
		fPrefNAPattern = pattern;
	bool formatTags;
	if (archive->FindBool(kFormatTagsField, &formatTags) == B_OK)
		fPrefFormatTags = formatTags;

	InitWindow();
	ResetWidgets();
	prefs = this;
}

Preferences::~Preferences()
{
	// This has to happen in this destructor: the base window and its views still exist, and the
	// virtual Archive call inside SaveWindow still reaches this class's override.
	SaveWindow();
	if (prefs == this)
		prefs = NULL;
}

status_t
Preferences::Archive(BMessage* archive, bool deep) const
{
	BWindow::Archive(archive, deep);
	status_t status = archive->AddInt32(kFunctionField, fPrefFunction);
	if (status == B_OK)
		status = archive->AddString(kPatternField, fPrefNAPattern.String());
	if (status == B_OK)
		status = archive->AddBool(kFormatTagsField, fPrefFormatTags);
	return status;
}

void
Preferences::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_APPLY:
			ApplyAction();
			break;
		case MSG_CANCEL:
			CancelAction();
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool
Preferences::QuitRequested()
{
	// The window lives for the whole run; a close from its own thread is the user's.
	if (find_thread(NULL) == Thread()) {
		CancelAction();
		return false;
	}
	return true;
}

void
Preferences::CreatePrefs()
{
	// A failed load, a missing file included, falls back to the built-in defaults. The new objects
	// need no variable here because both constructors set prefs.
	BMessage archive;
	if (SettingsFile(kSettingsFileName).Load(&archive) == B_OK)
		new Preferences(&archive);
	else
		new Preferences();

	// Starts the window's thread; one hide and one show leave it hidden.
	prefs->Hide();
	prefs->Show();
}

void
Preferences::InitWindow()
{
	// A window restored from an archive may bring a saved title, type and flags; setting them
	// again makes the current language and the constants above win.
	SetTitle(B_TRANSLATE_NOCOLLECT(kTitle));
	SetType(kType);
	SetFlags(kFlags);
	// The size is the one its views are laid out for; only the place comes from the file.
	float width = kDefaultFrame.Width();
	float height = kDefaultFrame.Height();
	// Equal minimum and maximum keep the window at one size: 475 - 100 = 375 wide and 250 - 100 =
	// 150 high. The resize comes before _BuildViews, which lays out from Bounds().
	SetSizeLimits(width, width, height, height);
	ResizeTo(width, height);
	_BuildViews();
	// Escape leaves the window as Cancel does.
	AddShortcut(B_ESCAPE, 0, new BMessage(MSG_CANCEL));
}

int32
Preferences::GetPrefFunction() const
{
	return fPrefFunction;
}

const char*
Preferences::GetPrefNAPattern() const
{
	return fPrefNAPattern.String();
}

bool
Preferences::GetPrefFormatTags() const
{
	return fPrefFormatTags;
}

// A stored function that names no panel marks the first one, so that a later save writes
// a value the program knows.
void
Preferences::ResetWidgets()
{
	BMenu* menu = fFunctionField->Menu();
	// With three items, a stored 7 finds none and item 0 gets the mark; fPrefFunction itself stays
	// 7 until SaveWindow reads the menu back.
	BMenuItem* item = menu->ItemAt(fPrefFunction);
	if (item == NULL)
		item = menu->ItemAt(kDefaultFunction);
	item->SetMarked(true);
	fPatternControl->SetText(fPrefNAPattern.String());
	fFormatTagsCheckBox->SetValue(fPrefFormatTags ? B_CONTROL_ON : B_CONTROL_OFF);
}

void
Preferences::ApplyAction()
{
	Hide();
	SaveWindow();
}

void
Preferences::CancelAction()
{
	Hide();
	ResetWidgets();
}

void
Preferences::SaveWindow()
{
	BMenu* menu = fFunctionField->Menu();
	BMenuItem* marked = menu->FindMarked();
	// The stored value is the item's position, so reordering kFunctionLabels changes what existing
	// preferences files mean.
	fPrefFunction = marked != NULL ? menu->IndexOf(marked) : kDefaultFunction;
	const char* text = fPatternControl->Text();
	fPrefNAPattern = text != NULL ? text : kDefaultPattern;
	fPrefFormatTags = fFormatTagsCheckBox->Value() == B_CONTROL_ON;

	BMessage archive;
	// A shallow archive is enough, because _BuildViews makes the views anew at each start.
	Archive(&archive, false);
	SettingsFile(kSettingsFileName).Save(archive);
}

void
Preferences::_BuildViews()
{
	BView* background = new BView(Bounds(), "view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(background);

	BMenu* menu = new BMenu("prefFunctionMenu", B_ITEMS_IN_COLUMN);
	menu->SetLabelFromMarked(true);
	// The panel titles are translated in the context kPanelTitleContext, not in this file's own.
	for (const char* label : kFunctionLabels)
		menu->AddItem(new BMenuItem(B_TRANSLATE_CONTEXT(label, kPanelTitleContext), NULL));

	BRect bounds = background->Bounds();
	// Rows are 20 high and start 30 apart: y runs from 10 to 30, then 40 to 60, then 70 to 90 for
	// the check box.
	BRect row(kMargin, kMargin, bounds.right - kMargin, kMargin + kRowHeight);
	fFunctionField =
	    new BMenuField(row, "prefFunctionMenuField", B_TRANSLATE_NOCOLLECT(kFunctionLabel), menu);
	row.OffsetBy(0, kRowSpacing);
	fPatternControl = new BTextControl(row, "prefNAPatternTextControl",
	                                   B_TRANSLATE_NOCOLLECT(kPatternLabel), "", NULL);
	// Both label columns are as wide as the longer label, so that the entries line up.
	float divider =
	    fPatternControl->StringWidth(B_TRANSLATE_NOCOLLECT(kPatternLabel)) + kDividerSpacing;
	fFunctionField->SetDivider(divider);
	fPatternControl->SetDivider(divider);
	background->AddChild(fFunctionField);
	background->AddChild(fPatternControl);

	row.OffsetBy(0, kRowSpacing);
	fFormatTagsCheckBox =
	    new BCheckBox(row, "prefFormatTagsCheckBox", B_TRANSLATE_NOCOLLECT(kFormatTagsLabel), NULL);
	background->AddChild(fFormatTagsCheckBox);

	// In a view 375 by 150, Apply spans x 290 to 365 and y 110 to 140; the shift left by 75 + 10
	// then puts Cancel at x 205 to 280.
	BRect button(bounds.right - kMargin - kButtonWidth, bounds.bottom - kMargin - kButtonHeight,
	             bounds.right - kMargin, bounds.bottom - kMargin);
	fApplyButton = new BButton(button, "applyButton", B_TRANSLATE("Apply"), new BMessage(MSG_APPLY),
	                           B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	button.OffsetBy(-(kButtonWidth + kMargin), 0);
	fCancelButton = new BButton(button, "cancelButton", B_TRANSLATE("Cancel"),
	                            new BMessage(MSG_CANCEL), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	background->AddChild(fCancelButton);
	background->AddChild(fApplyButton);
	SetDefaultButton(fApplyButton);
}

// A file without a usable frame gives the window its default frame, not the platform's.
BMessage*
Preferences::_WithUsableFrame(BMessage* archive)
{
	// Runs in the constructor's initializer list, before the base window reads the archive; that
	// is why the method is static and corrects the archive in place.
	BPrivate::use_default_frame_unless_usable(archive, kDefaultFrame);
	return archive;
}
