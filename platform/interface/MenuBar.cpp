/*
 * Draws a menu as a bar with a border line along its bottom and sizes it on attachment. The size
 * comes from the base menu's preferred size plus one for that line, and AttachedToWindow applies
 * it unless fResizeToFit is false. The same flag travels through the archive.
 */
#include "MenuBar.h"

#include <MenuField.h>
#include <Message.h>
#include <Window.h>

static const char* const kResizeToFitField = "_rsize_to_fit";
static const rgb_color kBorderColor = {152, 152, 152, 255};

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout),
      fResizeToFit(resizeToFit)
{
}

BMenuBar::BMenuBar(BMessage* archive)
    : BMenu(archive), fResizeToFit(archive->GetBool(kResizeToFitField, true))
{
}

BMenuBar::~BMenuBar()
{
}

BArchivable*
BMenuBar::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BMenuBar"))
		return NULL;
	return new BMenuBar(archive);
}

status_t
BMenuBar::Archive(BMessage* archive, bool deep) const
{
	status_t status = BMenu::Archive(archive, deep);
	// Written only when false, since the archive constructor takes a missing field as true.
	if (status == B_OK && !fResizeToFit)
		status = archive->AddBool(kResizeToFitField, false);
	return status;
}

void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	if (!fResizeToFit)
		return;
	// A bar in a row spans its parent (the window's width at the top); one line high.
	float width;
	float height;
	// A row replaces the measured width below; any other layout keeps it. The height already
	// counts the border line.
	GetPreferredSize(&width, &height);
	if (Layout() == B_ITEMS_IN_ROW)
		width = Parent() != NULL ? Parent()->Bounds().Width() : Window()->Bounds().Width();
	ResizeTo(width, height);
}

void
BMenuBar::Draw(BRect updateRect)
{
	BMenu::Draw(updateRect);
	BRect bounds = Bounds();
	SetHighColor(kBorderColor);
	StrokeLine(BPoint(bounds.left, bounds.bottom), BPoint(bounds.right, bounds.bottom));
}

void
BMenuBar::GetPreferredSize(float* width, float* height)
{
	BMenu::GetPreferredSize(width, height);
	// One more line for the border along the bottom.
	if (height != NULL)
		*height += 1;
}

const char*
BMenuBar::AccessibleName() const
{
	const char* name = BView::AccessibleName();
	if (name != NULL)
		return name;
	// The cast gives NULL for no parent or one of another type, so only a bar directly inside a
	// field borrows a name.
	const BMenuField* field = dynamic_cast<const BMenuField*>(Parent());
	return field != NULL ? field->AccessibleName() : NULL;
}

bool
BMenuBar::ResizesToFit() const
{
	return fResizeToFit;
}
