/*
 * Builds the form for a direction and a pattern, and hands both to a batch or to a preview window.
 * The constructor makes every widget through InitView(), so the other methods use them unchecked.
 * The direction and pattern live in the controls alone and are read when a work or a preview is
 * made. Each change of selection enables or disables the controls and goes on to the preview
 * opened last, while that one still exists.
 */
#include "panels/NAView.h"

#include <Box.h>
#include <Catalog.h>
#include <Message.h>
#include <Messenger.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>

#include "core/MessageCodes.h"
#include "panels/FormLayout.h"
#include "panels/NAWork.h"
#include "panels/RenamePreviewWindow.h"
#include "settings/Preferences.h"
#include "shell/EntryRefItem.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "NAView"

// Only marked for translation here and looked up as the views are built. The wildcard must stay
// last, since WidgetsRBValues() hides the line at kLegendLines - 1.
static const char* const kLegend[] = {
    B_TRANSLATE_MARK("Artist = /a"),  B_TRANSLATE_MARK("Album = /n"),
    B_TRANSLATE_MARK("Title = /t"),   B_TRANSLATE_MARK("Year = /y"),
    B_TRANSLATE_MARK("Comment = /c"), B_TRANSLATE_MARK("Track = /k"),
    B_TRANSLATE_MARK("Genre = /g"),   B_TRANSLATE_MARK("Wildcard = /*")};
static const char* const kPatternLabel = B_TRANSLATE_MARK("Pattern:");

NAView::NAView(BRect frame) : AddOnView(frame, kNameAttributesTitle), fPreview(NULL)
{
	InitView();
}

NAView::~NAView()
{
	// Frees the messenger alone; the preview window it points to is not closed by this.
	delete fPreview;
}

void
NAView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_MODE_CHANGED:
			WidgetsRBValues();
			break;
		default:
			AddOnView::MessageReceived(message);
	}
}

void
NAView::AttachedToWindow()
{
	AddOnView::AttachedToWindow();
	// Positive when the field ends short of the margin, so it is widened here but never narrowed:
	// with a right edge of 300, a spacing of 10 and a field ending at 250, it grows by 40.
	float overhang = Bounds().right - FormLayout::kSpacing - fPatternControl->Frame().right;
	if (overhang > 0)
		fPatternControl->ResizeBy(overhang, 0);
	// The target has to be set once the view is in a window; left alone, a control sends its
	// message to the window, and the wildcard line would not follow the direction.
	fAttributesToNameRadioButton->SetTarget(this);
	fNameToAttributesRadioButton->SetTarget(this);
}

void
NAView::Show()
{
	AddOnView::Show();
}

void
NAView::Hide()
{
	AddOnView::Hide();
}

void
NAView::GetPreferredSize(float* width, float* height)
{
	// The width comes from the direction box, as the pattern field stretches with the panel and
	// has no width of its own to ask for.
	if (width != NULL)
		*width = fDirectionBox->Frame().right;
	if (height != NULL)
		*height = fPatternControl->Frame().bottom;
}

void
NAView::SelectionChanged(const std::shared_ptr<const Selection>& selection)
{
	AddOnView::SelectionChanged(selection);
	WidgetsSetEnabled();
	// A batch's end comes here too, so the preview shows what the files are now.
	if (fPreview != NULL && fPreview->IsValid()) {
		// Only the refs are sent, not the form's pattern or direction. An empty selection is sent
		// as well, as a message without refs.
		BMessage refs(RenamePreviewWindow::kShowRefs);
		_AddSelectedRefs(&refs);
		fPreview->SendMessage(&refs);
	}
}

void
NAView::_AddSelectedRefs(BMessage* message)
{
	for (int32 i = 0; i < CountSelected(); i++) {
		EntryRefItem* item = SelectedAt(i);
		if (item != NULL && item->EntryRef() != NULL)
			message->AddRef(kRefsField, item->EntryRef());
	}
}

void
NAView::Apply()
{
	AddOnView::Apply();

	// The cast relies on NewWork() below making an NAWork. Asking is off in a new work, so it must
	// be turned on before the start for Confirm() to ask about changed extensions and empty
	// values.
	NAWork* work = static_cast<NAWork*>(NewWork());
	work->SetAsksFirst(true);
	StartWork(work, ApplyFunction, kNameAttributesThreadName);
}

BatchWork*
NAView::NewWork()
{
	return new NAWork(fAttributesToNameRadioButton->Value() == B_CONTROL_ON
	                      ? NAWork::kAttributesToName
	                      : NAWork::kNameToAttributes,
	                  fPatternControl->Text());
}

void
NAView::Reset()
{
	AddOnView::Reset();
	WidgetsSetValues();
	WidgetsSetEnabled();
}

void
NAView::PreviewRenames()
{
	BMessage selected;
	_AddSelectedRefs(&selected);
	std::vector<entry_ref> refs;
	entry_ref ref;
	for (int32 i = 0; selected.FindRef(kRefsField, i, &ref) == B_OK; i++)
		refs.push_back(ref);
	NAWork::direction way = fAttributesToNameRadioButton->Value() == B_CONTROL_ON
	                            ? NAWork::kAttributesToName
	                            : NAWork::kNameToAttributes;
	RenamePreviewWindow* window = new RenamePreviewWindow(way, fPatternControl->Text(), refs);
	delete fPreview;
	// Taken before Show(), after which the window runs in its own thread and may be closed and
	// freed. An earlier preview no longer gets the selection from here on.
	fPreview = new BMessenger(window);
	window->Show();
}

int32
NAView::ApplyFunction(void* data)
{
	return BatchWork::RunThread(data);
}

void
NAView::InitView()
{
	fDirectionBox = _BuildDirectionBox();

	float top = fDirectionBox->Frame().bottom + FormLayout::kSpacing;
	for (int32 line = 0; line < kLegendLines; line++) {
		fLegendLines[line] =
		    new BStringView(BRect(FormLayout::kSpacing, top, FormLayout::kSpacing, top), NULL,
		                    B_TRANSLATE_NOCOLLECT(kLegend[line]));
		// Each line starts without a size and grows to its translated text, so the next top is
		// taken from its real frame.
		fLegendLines[line]->ResizeToPreferred();
		top = fLegendLines[line]->Frame().bottom + FormLayout::kSpacing;
	}

	BRect frame(FormLayout::kSpacing, top, Bounds().right - FormLayout::kSpacing,
	            top + FormLayout::TextControlHeight());
	fPatternControl =
	    new BTextControl(frame, NULL, B_TRANSLATE_NOCOLLECT(kPatternLabel), NULL, NULL,
	                     B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, FormLayout::kWidgetFlags);
	fPatternControl->SetDivider(fPatternControl->StringWidth(B_TRANSLATE_NOCOLLECT(kPatternLabel)) +
	                            5);

	// Spanning the panel as it is once sized, the field then follows its edges; sized for
	// the frame given, it would stick out of a narrower panel.
	ResizeToPreferred();
	fPatternControl->ResizeTo(Bounds().Width() - 2 * FormLayout::kSpacing,
	                          fPatternControl->Frame().Height());
	// From here the views belong to their parents, which delete them; the destructor has none to
	// free.
	AddChild(fDirectionBox);
	fDirectionBox->AddChild(fAttributesToNameRadioButton);
	fDirectionBox->AddChild(fNameToAttributesRadioButton);
	for (int32 line = 0; line < kLegendLines; line++)
		AddChild(fLegendLines[line]);
	AddChild(fPatternControl);

	WidgetsSetValues();
	WidgetsSetEnabled();
}

BBox*
NAView::_BuildDirectionBox()
{
	// These are coordinates within the box, whose children the buttons become; the double spacing
	// on top leaves room for its label.
	BRect frame(FormLayout::kSpacing, 2 * FormLayout::kSpacing, FormLayout::kSpacing,
	            2 * FormLayout::kSpacing);
	fAttributesToNameRadioButton = new BRadioButton(frame, NULL, B_TRANSLATE("Attributes -> Name"),
	                                                new BMessage(MSG_MODE_CHANGED),
	                                                FormLayout::kFollow, FormLayout::kWidgetFlags);
	fAttributesToNameRadioButton->ResizeToPreferred();

	frame.OffsetTo(FormLayout::kSpacing,
	               fAttributesToNameRadioButton->Frame().bottom + FormLayout::kSpacing);
	fNameToAttributesRadioButton = new BRadioButton(frame, NULL, B_TRANSLATE("Name -> Attributes"),
	                                                new BMessage(MSG_MODE_CHANGED),
	                                                FormLayout::kFollow, FormLayout::kWidgetFlags);
	fNameToAttributesRadioButton->ResizeToPreferred();

	BRect first = fAttributesToNameRadioButton->Frame();
	BRect second = fNameToAttributesRadioButton->Frame();
	float width = first.Width() > second.Width() ? first.Width() : second.Width();
	// Four spacings: two above the first button, one between the two and one below. With buttons
	// 18 high and a spacing of 5 the box is 56 high, the buttons lie at 10 to 28 and 33 to 51, and
	// 5 remain.
	float height = first.Height() + second.Height() + 4 * FormLayout::kSpacing;
	BBox* box = new BBox(BRect(FormLayout::kSpacing, FormLayout::kSpacing,
	                           FormLayout::kSpacing + width + 2 * FormLayout::kSpacing,
	                           FormLayout::kSpacing + height),
	                     "directionBox", FormLayout::kFollow,
	                     B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	box->SetLabel(B_TRANSLATE("Choose Direction"));
	return box;
}

void
NAView::WidgetsSetValues()
{
	fAttributesToNameRadioButton->SetValue(B_CONTROL_ON);
	fNameToAttributesRadioButton->SetValue(B_CONTROL_OFF);
	// Without preferences, or when they cannot be locked, the field keeps the text it has.
	if (prefs != NULL && prefs->Lock()) {
		fPatternControl->SetText(prefs->GetPrefNAPattern());
		prefs->Unlock();
	}
	// Setting a value from code sends no MSG_MODE_CHANGED, so the wildcard line is brought into
	// step by hand.
	WidgetsRBValues();
}

void
NAView::WidgetsSetEnabled()
{
	bool enabled = CountSelected() > 0;
	fAttributesToNameRadioButton->SetEnabled(enabled);
	fNameToAttributesRadioButton->SetEnabled(enabled);
	fPatternControl->SetEnabled(enabled);
}

void
NAView::WidgetsRBValues()
{
	BStringView* wildcard = fLegendLines[kLegendLines - 1];
	if (fAttributesToNameRadioButton->Value() == B_CONTROL_ON) {
		// Hide() calls add up in a view: a line hidden twice would need two Show() calls to come
		// back.
		if (!wildcard->IsHidden())
			wildcard->Hide();
	} else if (wildcard->IsHidden())
		wildcard->Show();
}
