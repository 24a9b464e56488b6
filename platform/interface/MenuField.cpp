/*
 * Shows a label beside a small menu bar whose one submenu is the field's menu. Both constructors
 * end with a bar in fMenuBar, built by _BuildMenuBar or found among the archived children, and
 * later calls use it without a NULL check. fDivider is the shared measure: it places the bar and
 * bounds the label's alignment. _LayoutBar applies it and enlarges the field if needed, while the
 * setters store a new value, report the change and ask for a redraw.
 */
#include "MenuField.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>

// Room for the arrow that says the bar opens a menu, and between label and divider.
static const float kPopUpArrow = 12;
static const float kLabelGap = 5;

static const char* const kMenuBarName = "_mc_mb_";
static const char* const kLabelField = "_label";
static const char* const kDividerField = "_divide";
static const char* const kAlignmentField = "_align";
static const char* const kDisabledField = "_disable";

static const rgb_color kLabelColor = {0, 0, 0, 255};
static const rgb_color kDisabledLabelColor = {128, 128, 128, 255};

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
                       uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fMenu(menu), fMenuBar(NULL), fDivider(0),
      fAlignment(B_ALIGN_LEFT), fEnabled(true)
{
	if (label != NULL && label[0] != '\0') {
		fLabel.Set(label);
		// Rounded up to whole pixels plus the gap: a label 40.2 wide puts the divider at 41 + 5 =
		// 46. Without a label it stays 0 and the bar starts at the left edge.
		fDivider = ceilf(StringWidth(label)) + kLabelGap;
	}
	_BuildMenuBar();
}

BMenuField::BMenuField(BMessage* archive)
    : BView(archive), fLabel(archive->GetString(kLabelField, NULL)), fMenu(NULL), fMenuBar(NULL),
      fDivider(0), fAlignment(alignment(archive->GetInt32(kAlignmentField, B_ALIGN_LEFT))),
      fEnabled(!archive->GetBool(kDisabledField, false))
{
	// Read before the bar is placed, because _LayoutBar moves it to the divider in both branches
	// below.
	archive->FindFloat(kDividerField, &fDivider);
	// A deep archive brought the bar back, and with it the menu as its one submenu.
	fMenuBar = dynamic_cast<BMenuBar*>(FindView(kMenuBarName));
	// FindView searches below the direct children too, so a bar of the same name inside another
	// view is turned down here.
	if (fMenuBar != NULL && fMenuBar->Parent() == this) {
		fMenu = fMenuBar->SubmenuAt(0);
		_LayoutBar();
	} else {
		fMenuBar = NULL;
		_BuildMenuBar();
	}
	fMenuBar->SetEnabled(fEnabled);
}

void
BMenuField::_BuildMenuBar()
{
	// The final false keeps the bar's AttachedToWindow from resizing it; _LayoutBar decides its
	// size, arrow room included.
	fMenuBar = new BMenuBar(BRect(fDivider, 0, fDivider, 0), kMenuBarName,
	                        B_FOLLOW_LEFT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, false);
	if (fMenu != NULL)
		fMenuBar->AddItem(fMenu);
	AddChild(fMenuBar);
	_LayoutBar();
}

// The bar is deleted with the child views, and the menu by the item that holds it.
BMenuField::~BMenuField()
{
}

BArchivable*
BMenuField::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BMenuField"))
		return NULL;
	return new BMenuField(archive);
}

status_t
BMenuField::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && Label() != NULL)
		status = archive->AddString(kLabelField, Label());
	if (status == B_OK)
		status = archive->AddFloat(kDividerField, fDivider);
	if (status == B_OK)
		status = archive->AddInt32(kAlignmentField, fAlignment);
	if (status == B_OK && !fEnabled)
		status = archive->AddBool(kDisabledField, true);
	return status;
}

void
BMenuField::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	_LayoutBar();
}

void
BMenuField::Draw(BRect updateRect)
{
	if (Label() == NULL)
		return;
	font_height height;
	GetFontHeight(&height);
	BRect barFrame = fMenuBar->Frame();
	// Centres the text on the bar's height: with the bar from 0 to 20, ascent 12 and descent 4
	// this is 28 / 2 + 1 = 15.
	float baseline =
	    floorf((barFrame.top + barFrame.bottom + ceilf(height.ascent) - ceilf(height.descent)) /
	           2) +
	    1;
	float width = StringWidth(Label());
	float x = 0;
	if (fAlignment == B_ALIGN_RIGHT)
		x = fDivider - kLabelGap - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = floorf((fDivider - width) / 2);
	SetHighColor(fEnabled ? kLabelColor : kDisabledLabelColor);
	// A label wider than the room left of the divider starts at 0, so its beginning stays visible.
	DrawString(Label(), BPoint(fmaxf(x, 0), baseline));
}

void
BMenuField::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	_LayoutBar();
}

void
BMenuField::GetPreferredSize(float* width, float* height)
{
	float barWidth;
	float barHeight;
	fMenuBar->GetPreferredSize(&barWidth, &barHeight);
	if (width != NULL)
		*width = fDivider + barWidth + kPopUpArrow;
	if (height != NULL)
		*height = barHeight;
}

void
BMenuField::SetLabel(const char* label)
{
	if (label != NULL && label[0] == '\0')
		label = NULL;
	// The divider stays where it is; only the constructor derives it from the label.
	if (!fLabel.Set(label))
		return;
	_StateChanged();
	Invalidate();
}

const char*
BMenuField::Label() const
{
	return fLabel.String();
}

const char*
BMenuField::AccessibleName() const
{
	const char* name = BView::AccessibleName();
	return name != NULL ? name : Label();
}

void
BMenuField::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	fMenuBar->SetEnabled(enabled);
	_StateChanged();
	Invalidate();
}

bool
BMenuField::IsEnabled() const
{
	return fEnabled;
}

void
BMenuField::SetAlignment(alignment label)
{
	if (label == fAlignment)
		return;
	fAlignment = label;
	_StateChanged();
	Invalidate();
}

alignment
BMenuField::Alignment() const
{
	return fAlignment;
}

void
BMenuField::SetDivider(float xCoordinate)
{
	if (xCoordinate == fDivider)
		return;
	fDivider = xCoordinate;
	_LayoutBar();
	_StateChanged();
	Invalidate();
}

float
BMenuField::Divider() const
{
	return fDivider;
}

BMenu*
BMenuField::Menu() const
{
	return fMenu;
}

BMenuBar*
BMenuField::MenuBar() const
{
	return fMenuBar;
}

BMenuItem*
BMenuField::MenuItem() const
{
	return fMenuBar->ItemAt(0);
}

void
BMenuField::_LayoutBar()
{
	float barWidth;
	float barHeight;
	fMenuBar->GetPreferredSize(&barWidth, &barHeight);
	barWidth += kPopUpArrow;
	fMenuBar->MoveTo(fDivider, 0);
	fMenuBar->ResizeTo(barWidth, barHeight);

	// The field grows to show its whole label and bar; it never shrinks on its own.
	BRect bounds = Bounds();
	// With the divider at 46 and a bar of 60 + 12, the field needs 118: a width of 100 grows to
	// that, 200 stays. The size test also stops a second round when the resize leads back here
	// through FrameResized.
	float width = fmaxf(bounds.Width(), fDivider + barWidth);
	float height = fmaxf(bounds.Height(), barHeight);
	if (width != bounds.Width() || height != bounds.Height())
		ResizeTo(width, height);
}

void
BMenuField::_ShownLabelChanged()
{
	// Another label can change the bar's preferred width, so it is measured again before the
	// redraw.
	_LayoutBar();
	Invalidate();
}
