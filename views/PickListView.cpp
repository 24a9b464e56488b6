/*
 * Keeps several pages as children of one box and shows the one picked from the menu field that
 * labels the box. Menu item i and page i are paired only by position, so AddView appends to both
 * lists and RemoveView takes from both. A pick arrives in MessageReceived, passes through
 * MenuSelectionChanged and ends in SelectView, which hides the old page, marks the item and shows
 * the new page. AddView leaves its page hidden, and SelectView does nothing until the view is in a
 * window.
 */
#include "views/PickListView.h"

#include <algorithm>

#include <Box.h>
#include <Catalog.h>
#include <Debug.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "core/MessageCodes.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "PickListView"

// Must stay equal to the class's real name, which archiving stores and validate_instantiation
// compares.
static const char* const kClassName = "PickListView";
// The box and menu field names are archived with the views and looked up again by FindView, so
// changing one stops existing archives from matching.
static const char* kBoxName = "pickListViewBox";
static const char* kMenuName = "viewMenu";
static const char* kMenuFieldName = "label";
static const char* kSelectedIndexField = "selectedIndex";

// How much wider and higher the content rectangle is than a page.
static const float kPageWidthMargin = 15;
static const float kPageHeightMargin = 25;
// Between the switcher's edges and its box.
static const float kBoxInset = 10;

// Makes the class known to instantiate_object whenever this file is linked in, which
// anything that names the class does.
static const bool sRegistered =
    BPrivate::register_archivable(kClassName, PickListView::Instantiate);

PickListView::PickListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
                           border_style border)
    : BView(frame, name, resizingMode, flags), fBox(NULL), fMenu(NULL), fSelectedIndex(kNoSelection)
{
	_debugPrintf("PickListView::PickListView(BRect, const char*, uint32, uint32, "
	             "border_style)\n");
	_BuildBox(border);
}

PickListView::PickListView(BMessage* archive)
    : BView(archive), fBox(NULL), fMenu(NULL), fSelectedIndex(kNoSelection)
{
	_debugPrintf("PickListView::PickListView(BMessage*)\n");
	// BView's constructor has already rebuilt the children of a deep archive, so the members are
	// found by name, not created. Unless box, field and menu are all there, the box is built anew,
	// which keeps fBox and fMenu non-NULL for the other methods.
	fBox = dynamic_cast<BBox*>(FindView(kBoxName));
	BMenuField* field = dynamic_cast<BMenuField*>(FindView(kMenuFieldName));
	if (fBox == NULL || field == NULL || field->Menu() == NULL) {
		// A shallow archive holds no box: build an empty one rather than crash later.
		if (fBox != NULL) {
			fBox->RemoveSelf();
			delete fBox;
			fBox = NULL;
		}
		_BuildBox(B_FANCY_BORDER);
	} else
		fMenu = field->Menu();

	// Only the number is restored, with no Show() call. A stored kNoSelection (-999) fails the
	// range check and leaves the default in place.
	int32 index;
	if (archive->FindInt32(kSelectedIndexField, &index) == B_OK && index >= 0 &&
	    index < CountViews()) {
		fSelectedIndex = index;
	}
}

PickListView::~PickListView()
{
	_debugPrintf("PickListView::~PickListView()\n");
}

BArchivable*
PickListView::Instantiate(BMessage* archive)
{
	_debugPrintf("PickListView::Instantiate(BMessage*)\n");
	if (!sRegistered || !validate_instantiation(archive, kClassName))
		return NULL;
	return new PickListView(archive);
}

status_t
PickListView::Archive(BMessage* archive, bool deep) const
{
	_debugPrintf("PickListView::Archive(BMessage*, bool)\n");
	status_t status = BView::Archive(archive, deep);
	if (status != B_OK)
		return status;
	return archive->AddInt32(kSelectedIndexField, fSelectedIndex);
}

void
PickListView::MessageReceived(BMessage* message)
{
	_debugPrintf("PickListView::MessageReceived(BMessage*)\n");
	switch (message->what) {
		case MSG_PICK_VIEW:
			MenuSelectionChanged(message);
			break;
		default:
			BView::MessageReceived(message);
			break;
	}
}

void
PickListView::AttachedToWindow()
{
	_debugPrintf("PickListView::AttachedToWindow()\n");
	BView::AttachedToWindow();
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	else
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	// Items added before the view had a looper could not get a valid target, so all are targeted
	// again here.
	fMenu->SetTargetForItems(this);
	BMenuField* field = dynamic_cast<BMenuField*>(FindView(kMenuFieldName));
	if (field != NULL)
		field->SetAccessibleName(B_TRANSLATE("Panel"));
}

void
PickListView::AddView(BView* view)
{
	_debugPrintf("PickListView::AddView(BView*)\n");
	if (view == NULL || view->Window() != NULL || view->Parent() != NULL)
		return;

	// Hidden exactly once, whatever its show and hide count was.
	while (view->IsHidden())
		view->Show();
	// With no parent, IsHidden() depends on the view's own count alone. One hide is what the
	// single Show() in SelectView undoes.
	while (!view->IsHidden())
		view->Hide();

	// Width and height are fitted separately, and either way the content ends up larger than the
	// page by the margin. With content 200 wide, a page of 250 grows the switcher by 65, and the
	// box follows to give 265; a page of 150 is itself widened by 35 to 185.
	BRect content = BoxBounds();
	BRect page = view->Bounds();
	if (content.Width() < page.Width())
		ResizeBy(page.Width() - content.Width() + kPageWidthMargin, 0);
	else
		view->ResizeBy(content.Width() - page.Width() - kPageWidthMargin, 0);
	if (content.Height() < page.Height())
		ResizeBy(0, page.Height() - content.Height() + kPageHeightMargin);
	else
		view->ResizeBy(0, content.Height() - page.Height() - kPageHeightMargin);

	fMenu->AddItem(new BMenuItem(B_TRANSLATE_CONTEXT(view->Name(), kPanelTitleContext),
	                             new BMessage(MSG_PICK_VIEW)));
	// Targets only the items now in the menu, so it is repeated for each new one.
	fMenu->SetTargetForItems(this);
	fBox->AddChild(view);
}

void
PickListView::MenuSelectionChanged(BMessage* message)
{
	_debugPrintf("PickListView::MenuSelectionChanged(BMessage*)\n");
	int32 index;
	if (message->FindInt32(kIndexField, &index) == B_OK)
		SelectView(index);
}

BRect
PickListView::BoxBounds() const
{
	_debugPrintf("PickListView::BoxBounds()\n");
	BRect bounds = fBox->Bounds();
	// The shift and inset together leave 15 at the left, 25 at the top and 5 at the right and
	// bottom: a box of 0 to 299 by 0 to 199 gives 15 to 294 by 25 to 194.
	bounds.OffsetBy(5, 10);
	bounds.InsetBy(10, 15);
	return bounds;
}

void
PickListView::RemoveView(BView* view)
{
	_debugPrintf("PickListView::RemoveView(BView*)\n");
	RemoveView(IndexOf(view));
}

void
PickListView::RemoveView(int32 index)
{
	_debugPrintf("PickListView::RemoveView(int32)\n");
	BView* page = ViewAt(index);
	if (page != NULL) {
		delete fMenu->RemoveItem(index);
		// The page is detached but not deleted, so it belongs to the caller again; the menu item
		// is deleted.
		fBox->RemoveChild(page);
		// Clearing the index matters when page 0 was shown: the next page moves into index 0, and
		// SelectView would otherwise take it as already shown. Removing an earlier page moves the
		// shown one down, say from 2 to 1, so that SelectView hides the right view.
		if (index == fSelectedIndex)
			fSelectedIndex = kNoSelection;
		else if (index < fSelectedIndex)
			fSelectedIndex--;
	}

	// The cast picks the index overload, since a bare 0 could also be a null BView pointer.
	if (CountViews() > 0)
		SelectView((int32)0);
	else
		fSelectedIndex = kNoSelection;
}

void
PickListView::SelectView(BView* view)
{
	_debugPrintf("PickListView::SelectView(BView*)\n");
	SelectView(IndexOf(view));
}

void
PickListView::SelectView(int32 index)
{
	_debugPrintf("PickListView::SelectView(int32)\n");
	if (Window() == NULL || !LockLooper())
		return;

	BView* page = ViewAt(index);
	if (index != fSelectedIndex && page != NULL) {
		if (BView* shown = ViewAt(fSelectedIndex))
			shown->Hide();
		// Marking comes before the label is resized, because the menu takes its label from the
		// marked item.
		if (BMenuItem* item = fMenu->ItemAt(index))
			item->SetMarked(true);
		// The label is as wide as the name it shows now, so that the box's border runs on
		// right beside a shorter name.
		if (BView* label = fBox->LabelView())
			label->ResizeToPreferred();
		page->Show();
		fSelectedIndex = index;
	}
	UnlockLooper();
}

BView*
PickListView::SelectedView() const
{
	_debugPrintf("PickListView::SelectedView()\n");
	return ViewAt(SelectedIndex());
}

int32
PickListView::SelectedIndex() const
{
	_debugPrintf("PickListView::SelectedIndex()\n");
	return fSelectedIndex;
}

bool
PickListView::IsSelected(BView* view) const
{
	_debugPrintf("PickListView::IsSelected(BView*)\n");
	return IsSelected(IndexOf(view));
}

bool
PickListView::IsSelected(int32 index) const
{
	_debugPrintf("PickListView::IsSelected(int32)\n");
	// kNotAPage differs from kNoSelection, so an unknown view does not count as selected while no
	// page is.
	return index == SelectedIndex();
}

int32
PickListView::CountViews() const
{
	_debugPrintf("PickListView::CountViews()\n");
	// The box's first child is its label, the menu field.
	return fBox->CountChildren() - 1;
}

BView*
PickListView::ViewAt(int32 index) const
{
	_debugPrintf("PickListView::ViewAt(int32)\n");
	// Both negative markers fail this test, so callers may pass kNoSelection or kNotAPage and get
	// NULL.
	if (index < 0 || index >= CountViews())
		return NULL;
	return fBox->ChildAt(index + 1);
}

int32
PickListView::IndexOf(BView* view) const
{
	_debugPrintf("PickListView::IndexOf(BView*)\n");
	int32 count = CountViews();
	for (int32 index = 0; index < count; index++) {
		if (view != NULL && ViewAt(index) == view)
			return index;
	}
	return kNotAPage;
}

float
PickListView::FullHeight() const
{
	// Measured from the box, not from Bounds(), so it holds while SetShownHeight keeps the view
	// shorter.
	return fBox->Frame().bottom + kBoxInset;
}

void
PickListView::SetShownHeight(float height)
{
	float full = FullHeight();
	height = std::max(0.0f, std::min(height, full));
	if (height != Bounds().Height()) {
		// The box must not follow this resize, or it and its pages would shrink and FullHeight()
		// with them. Following is restored afterwards because AddView relies on it to enlarge the
		// box.
		fBox->SetResizingMode(B_FOLLOW_LEFT | B_FOLLOW_TOP);
		ResizeTo(Bounds().Width(), height);
		fBox->SetResizingMode(B_FOLLOW_ALL_SIDES);
	}
	// Scrolls back when the view would show space below the end: with 400 in full and 300 shown,
	// the top may be at most 100.
	if (Bounds().top > full - height)
		ScrollTo(Bounds().left, full - height);
}

void
PickListView::_BuildBox(border_style border)
{
	fMenu = new BMenu(kMenuName, B_ITEMS_IN_COLUMN);
	fMenu->SetLabelFromMarked(true);

	BRect frame = Bounds();
	frame.InsetBy(kBoxInset, kBoxInset);
	fBox = new BBox(frame, kBoxName, B_FOLLOW_ALL_SIDES, Flags(), border);
	BMenuField* field = new BMenuField(BRect(0, 0, 0, 0), kMenuFieldName, NULL, fMenu,
	                                   B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	// The label has to go in before any page, as ViewAt and CountViews take child 0 to be the
	// label. Its empty frame gets a real size in SelectView.
	fBox->SetLabel(field);
	AddChild(fBox);
}
