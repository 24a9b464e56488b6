/*
 * Keeps a tree of rectangles with their own coordinates, colors and fonts, and records what each
 * one draws for later replay. Adding a child links it to its parent and, when there is a window,
 * attaches the whole subtree before running its hooks; removal runs the hooks first and then
 * unlinks. Setters store the new state, then raise a change count and ask the window for a sync,
 * and those that alter the picture also mark the view for redraw. A later walk from parent to
 * children runs the drawing hook of marked views, and each drawing call there appends a command to
 * a fresh recording that replaces the old one.
 */
#include <View.h>

#include <math.h>
#include <string.h>

#include <Bitmap.h>
#include <Debug.h>
#include <List.h>
#include <Message.h>
#include <ScrollBar.h>
#include <Window.h>

#include "DisplayLink.h"
#include "InterfaceArchives.h"

namespace {

const char* const kFrameField = "_frame";
const char* const kResizingModeField = "_resize_mode";
const char* const kFlagsField = "_flags";
const char* const kViewColorField = "_color";
const char* const kHiddenField = "_hidden";
const char* const kFontSizeField = "_fsize";
const char* const kChildrenField = "_views";

// Packs red into the top byte and alpha into the lowest, so (255, 128, 0, 255) becomes 0xFF8000FF,
// which is negative as an int32. The casts to uint32 come before the shifts because a plain uint8
// would be promoted to a signed int.
int32
color_to_int(rgb_color color)
{
	return int32((uint32(color.red) << 24) | (uint32(color.green) << 16) |
	             (uint32(color.blue) << 8) | color.alpha);
}

rgb_color
int_to_color(int32 value)
{
	// Back to unsigned first, so that shifting a negative value brings in zeros rather than copies
	// of the sign bit.
	uint32 bits = uint32(value);
	return make_color(bits >> 24, (bits >> 16) & 0xff, (bits >> 8) & 0xff, bits & 0xff);
}

// Compares the whole pattern, so only an exact B_SOLID_LOW counts as low.
bool
is_low_pattern(const pattern& p)
{
	return memcmp(&p, &B_SOLID_LOW, sizeof(pattern)) == 0;
}

// How one edge pair follows a parent that grew by delta: returns the (move, grow) pair.
void
follow(uint32 rule, float delta, float* move, float* grow)
{
	*move = 0;
	*grow = 0;
	// With a delta of 10, a right rule moves the view by 10, left and right together widen it by
	// 10, and a center rule moves it by 5.
	switch (rule) {
		case B_FOLLOW_RIGHT:
			*move = delta;
			break;
		case B_FOLLOW_LEFT | B_FOLLOW_RIGHT:
			*grow = delta;
			break;
		case B_FOLLOW_H_CENTER:
			*move = delta / 2;
			break;
		default:
			// Left (or none): the view stays where it is.
			break;
	}
}

} // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags) : BHandler(name)
{
	_InitData(frame, resizingMode, flags);
}

// Fields missing from the archive fall back to defaults: an empty frame at the origin, following
// left and top, no flags.
BView::BView(BMessage* archive) : BHandler(archive)
{
	BRect frame(0, 0, 0, 0);
	archive->FindRect(kFrameField, &frame);
	int32 mode = archive->GetInt32(kResizingModeField, B_FOLLOW_LEFT | B_FOLLOW_TOP);
	int32 flags = archive->GetInt32(kFlagsField, 0);
	// This must come before the remaining fields are read, because it resets the color, hide level
	// and font that they override.
	_InitData(frame, uint32(mode), uint32(flags));

	int32 color;
	if (archive->FindInt32(kViewColorField, &color) == B_OK)
		fViewColor = int_to_color(color);
	fHideLevel = archive->GetInt32(kHiddenField, 0);
	float size;
	if (archive->FindFloat(kFontSizeField, &size) == B_OK)
		fFont.SetSize(size);
	_InstantiateChildren(archive);
}

void
BView::_InstantiateChildren(BMessage* archive)
{
	// When this returns false, the view comes back without its archived children.
	if (!BPrivate::interface_archives_registered())
		return;
	BMessage childArchive;
	// The index runs until the first lookup that fails, so the children are added in the order
	// Archive() wrote them.
	for (int32 i = 0; archive->FindMessage(kChildrenField, i, &childArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&childArchive);
		// The cast gives NULL both for a failed instantiation and for an object that is no view;
		// deleting NULL does nothing.
		BView* child = dynamic_cast<BView*>(object);
		if (child == NULL) {
			// An unknown class is left out; its siblings still come back in order.
			delete object;
			continue;
		}
		AddChild(child);
	}
}

BView::~BView()
{
	// Must run before RemoveSelf(), because the bars are found through fParent, which removal
	// clears.
	_ForgetScrollBars();
	// The derived part of the object is already destroyed here, so the detach hooks this triggers
	// on the view itself are BView's empty ones. A subclass that needs its own hooks to run has to
	// be removed before it is deleted.
	if (fParent != NULL)
		RemoveSelf();
	// A view owns its children. Each removal shortens the list, so index 0 is the next child until
	// none is left, and the child has no parent by the time its own destructor runs.
	while (CountChildren() > 0) {
		BView* child = ChildAt(0);
		RemoveChild(child);
		delete child;
	}
	delete fChildren;
	delete fDrawing;
}

// Shared by both constructors. It sets the parent, window and drawing pointers to NULL, which
// later code tests before use, and marks the view for a first draw.
void
BView::_InitData(BRect frame, uint32 resizingMode, uint32 flags)
{
	// Positions are whole pixels, as on screen.
	frame.left = roundf(frame.left);
	frame.top = roundf(frame.top);
	frame.right = roundf(frame.right);
	frame.bottom = roundf(frame.bottom);
	fFrame = frame;
	fScroll = BPoint(0, 0);
	fResizingMode = resizingMode;
	fFlags = flags;
	fHideLevel = 0;
	fParent = NULL;
	fWindow = NULL;
	fChildren = new BList(4);
	fViewColor = make_color(255, 255, 255);
	fHighColor = make_color(0, 0, 0);
	fLowColor = make_color(255, 255, 255);
	fFont = *be_plain_font;
	fDrawingMode = B_OP_COPY;
	fPenSize = 1;
	fPenLocation = BPoint(0, 0);
	fNeedsDraw = true;
	fAttached = false;
	fDrawing = NULL;
	fRecording = NULL;
	fChangeCount = 0;
	fIsTopView = false;
}

// Returns NULL when the archive does not validate as a BView; otherwise the caller owns the new
// view.
BArchivable*
BView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BView"))
		return NULL;
	return new BView(archive);
}

status_t
BView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BHandler::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddRect(kFrameField, fFrame);
	archive->AddInt32(kResizingModeField, int32(fResizingMode));
	archive->AddInt32(kFlagsField, int32(fFlags));
	archive->AddInt32(kViewColorField, color_to_int(fViewColor));
	archive->AddFloat(kFontSizeField, fFont.Size());
	// Written only when it differs from the 0 that the archive constructor assumes for a missing
	// field.
	if (fHideLevel != 0)
		archive->AddInt32(kHiddenField, fHideLevel);
	if (!deep)
		return B_OK;
	for (int32 i = 0; i < CountChildren(); i++) {
		BMessage child;
		// A child that cannot archive itself is left out and its siblings go on, while a failure
		// to store a finished child archive ends the whole call.
		if (ChildAt(i)->Archive(&child, true) != B_OK)
			continue;
		status = archive->AddMessage(kChildrenField, &child);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

// #pragma mark - hooks

void
BView::AttachedToWindow()
{
}

void
BView::AllAttached()
{
}

void
BView::DetachedFromWindow()
{
}

void
BView::AllDetached()
{
}

void
BView::Draw(BRect updateRect)
{
}

void
BView::FrameMoved(BPoint newPosition)
{
}

void
BView::FrameResized(float newWidth, float newHeight)
{
}

void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	// Keys a view does not use go up the tree, as on BeOS.
	if (fParent != NULL && !fParent->fIsTopView)
		fParent->KeyDown(bytes, numBytes);
}

void
BView::MouseDown(BPoint where)
{
}

// Giving up focus has an effect only when this view holds it, so MakeFocus(false) cannot take the
// focus away from another view.
void
BView::MakeFocus(bool focus)
{
	if (fWindow == NULL)
		return;
	if (focus)
		fWindow->_SetFocus(this);
	else if (IsFocus())
		fWindow->_SetFocus(NULL);
}

void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

void
BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fFrame.Width();
	if (height != NULL)
		*height = fFrame.Height();
}

// Both values start at the current size, so an override of GetPreferredSize() that sets only one
// of them leaves the other dimension unchanged.
void
BView::ResizeToPreferred()
{
	float width = fFrame.Width();
	float height = fFrame.Height();
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

// The level may go below zero: Show() on a shown view gives -1, and one Hide() then brings it to
// 0, which is still shown. Redraw and sync are requested only when the view really turns from
// hidden to shown.
void
BView::Show()
{
	bool wasHidden = IsHidden();
	fHideLevel--;
	if (wasHidden && !IsHidden()) {
		Invalidate();
		_StateChanged();
	}
}

void
BView::Hide()
{
	bool wasHidden = IsHidden();
	fHideLevel++;
	if (!wasHidden && IsHidden()) {
		// Focus is dropped before the sync request, so a view that hides itself does not remain
		// the window's focus.
		if (IsFocus())
			MakeFocus(false);
		_StateChanged();
	}
}

// #pragma mark - the view tree

void
BView::AddChild(BView* child, BView* before)
{
	// A child must be free: no parent, no window, and not a window's top view. Otherwise it would
	// end up in two child lists.
	if (child == NULL || child == this || child->fParent != NULL || child->fWindow != NULL ||
	    child->fIsTopView) {
		_debugPrintf("BView::AddChild(BView*) refused\n");
		return;
	}
	// A view without a parent can still be the root of this very tree. Adding it below itself
	// would make a cycle, and the recursive walks would never end.
	for (BView* ancestor = fParent; ancestor != NULL; ancestor = ancestor->fParent) {
		if (ancestor == child)
			return;
	}

	// When before is NULL or is not a child of this view, the index is negative and the child goes
	// to the end.
	int32 index = before != NULL ? fChildren->IndexOf(before) : -1;
	if (index < 0)
		fChildren->AddItem(child);
	else
		fChildren->AddItem(child, index);
	child->fParent = this;
	// Directly below the top view the chain leads to the window, skipping the top view itself.
	child->SetNextHandler(fIsTopView ? static_cast<BHandler*>(fWindow) : this);

	if (fWindow != NULL) {
		// The whole subtree gets its window before any hook runs, so a hook can already rely on
		// Window() in its descendants.
		child->_Attach(fWindow);
		child->_CallAttachedHooks();
	}
	_StateChanged();
}

// Only a direct child is accepted. The child is not deleted; it passes to the caller.
bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	if (child->fWindow != NULL) {
		// Kept aside because _Detach() clears the child's window pointer, and the sync is
		// requested after that.
		BWindow* window = child->fWindow;
		// Hooks run while the child is still linked and attached, so they can use its window and
		// parent.
		child->_CallDetachedHooks();
		child->_Detach();
		window->_RequestSync();
	}
	fChildren->RemoveItem(child);
	child->fParent = NULL;
	child->SetNextHandler(NULL);
	_StateChanged();
	return true;
}

bool
BView::RemoveSelf()
{
	if (fParent == NULL)
		return false;
	return fParent->RemoveChild(this);
}

int32
BView::CountChildren() const
{
	return fChildren->CountItems();
}

BView*
BView::ChildAt(int32 index) const
{
	return static_cast<BView*>(fChildren->ItemAt(index));
}

// Relies on ChildAt() giving NULL for an index out of range: the last child asks for an index
// equal to the count. PreviousSibling() does the same with -1.
BView*
BView::NextSibling() const
{
	if (fParent == NULL)
		return NULL;
	return fParent->ChildAt(fParent->fChildren->IndexOf(const_cast<BView*>(this)) + 1);
}

BView*
BView::PreviousSibling() const
{
	if (fParent == NULL)
		return NULL;
	return fParent->ChildAt(fParent->fChildren->IndexOf(const_cast<BView*>(this)) - 1);
}

// The window's top view is kept from callers: a view placed directly in a window reports no
// parent.
BView*
BView::Parent() const
{
	if (fParent == NULL || fParent->fIsTopView)
		return NULL;
	return fParent;
}

BWindow*
BView::Window() const
{
	return fWindow;
}

// Searches depth first together with _FindByName(), which tests a view and then calls back here
// for its children. With duplicate names, the first match in child order wins, even if it lies
// deeper than a later one.
BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	for (int32 i = 0; i < CountChildren(); i++) {
		BView* found = ChildAt(i)->_FindByName(name);
		if (found != NULL)
			return found;
	}
	return NULL;
}

BView*
BView::_FindByName(const char* name) const
{
	if (Name() != NULL && strcmp(Name(), name) == 0)
		return const_cast<BView*>(this);
	return FindView(name);
}

BView*
BView::_FindViewByToken(int32 token)
{
	if (Token() == token)
		return this;
	for (int32 i = 0; i < CountChildren(); i++) {
		BView* found = ChildAt(i)->_FindViewByToken(token);
		if (found != NULL)
			return found;
	}
	return NULL;
}

// Sets the window throughout the subtree, parents first, without calling hooks. fParent must be
// set already, since the handler chain is chosen from it.
void
BView::_Attach(BWindow* window)
{
	fWindow = window;
	fAttached = false;
	fNeedsDraw = true;
	window->AddHandler(this);
	SetNextHandler(fParent->fIsTopView ? static_cast<BHandler*>(window) : fParent);
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->_Attach(window);
}

void
BView::_CallAttachedHooks()
{
	AttachedToWindow();
	// Set before the children are visited. A view added inside AttachedToWindow() has gone through
	// AddChild() with a window present, so its hooks have run and the loop below skips it.
	fAttached = true;
	// Views added by AttachedToWindow() itself are attached already.
	for (int32 i = 0; i < CountChildren(); i++) {
		BView* child = ChildAt(i);
		if (!child->fAttached)
			child->_CallAttachedHooks();
	}
	AllAttached();
	Invalidate();
}

void
BView::_CallDetachedHooks()
{
	DetachedFromWindow();
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->_CallDetachedHooks();
	AllDetached();
}

// Works from the leaves up. The window drops its references to a view while fWindow is still
// valid, and only then is the pointer cleared.
void
BView::_Detach()
{
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->_Detach();
	if (fWindow != NULL) {
		fWindow->_ForgetView(this);
		fWindow->RemoveHandler(this);
	}
	// Inside a removed subtree the chain follows the parents again; RemoveChild() then cuts it at
	// the top of that subtree.
	SetNextHandler(fParent);
	fWindow = NULL;
	fAttached = false;
}

// #pragma mark - geometry

BRect
BView::Frame() const
{
	return fFrame;
}

// Has the size of the frame but starts at the scroll offset: a frame of (10, 10, 109, 59) scrolled
// to (0, 20) has bounds of (0, 20, 99, 69).
BRect
BView::Bounds() const
{
	return BRect(fScroll.x, fScroll.y, fScroll.x + fFrame.Width(), fScroll.y + fFrame.Height());
}

BPoint
BView::LeftTop() const
{
	return fScroll;
}

// The distance is rounded to keep the frame on whole pixels, so a move by 0.4 does nothing.
void
BView::MoveBy(float dh, float dv)
{
	dh = roundf(dh);
	dv = roundf(dv);
	if (dh == 0 && dv == 0)
		return;
	BRect oldFrame = fFrame;
	fFrame.OffsetBy(dh, dv);
	_FrameChanged(oldFrame);
}

void
BView::MoveTo(BPoint where)
{
	MoveBy(where.x - fFrame.left, where.y - fFrame.top);
}

void
BView::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

void
BView::ResizeBy(float dh, float dv)
{
	dh = roundf(dh);
	dv = roundf(dv);
	if (dh == 0 && dv == 0)
		return;
	BRect oldFrame = fFrame;
	fFrame.right += dh;
	fFrame.bottom += dv;
	_FrameChanged(oldFrame);
}

// Width is right minus left, so a width of 99 covers 100 pixels.
void
BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}

// Expects fFrame to hold the new frame already. Children and the widget's own parts are adjusted
// first, so FrameResized() sees a finished layout. A pure move does not redraw, because the
// recording is in the view's own coordinates.
void
BView::_FrameChanged(BRect oldFrame)
{
	float dw = fFrame.Width() - oldFrame.Width();
	float dh = fFrame.Height() - oldFrame.Height();
	if (dw != 0 || dh != 0) {
		_ChildrenFollow(dw, dh);
		_SizeChanged();
	}
	_StateChanged();
	if (dw != 0 || dh != 0)
		Invalidate();

	// The two frame hooks need both a window and B_FRAME_EVENTS; the layout steps above do not.
	if (fWindow == NULL || (fFlags & B_FRAME_EVENTS) == 0)
		return;
	if (oldFrame.LeftTop() != fFrame.LeftTop())
		FrameMoved(fFrame.LeftTop());
	if (dw != 0 || dh != 0)
		FrameResized(fFrame.Width(), fFrame.Height());
}

void
BView::_SizeChanged()
{
}

void
BView::_ChildrenFollow(float dw, float dh)
{
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->_ParentResizedBy(dw, dh);
}

// Applies the resizing mode on both axes. If the parent widens by 10, a child spanning 10 to 90
// becomes 10 to 100 when it follows both sides, and 15 to 95 when centered. A change in the
// child's size travels on to its own children through _FrameChanged().
void
BView::_ParentResizedBy(float dw, float dh)
{
	float moveX, growX, moveY, growY;
	follow(fResizingMode & 0x0f, dw, &moveX, &growX);
	// The vertical rule sits four bits above the horizontal one; shifted down, it can be matched
	// against the same constants.
	follow((fResizingMode >> 4) & 0x0f, dh, &moveY, &growY);
	if (moveX == 0 && moveY == 0 && growX == 0 && growY == 0)
		return;

	BRect oldFrame = fFrame;
	// Centering may give half pixels: a delta of 5 moves by 2.5, which rounds to 3.
	fFrame.OffsetBy(roundf(moveX), roundf(moveY));
	fFrame.right += growX;
	fFrame.bottom += growY;
	_FrameChanged(oldFrame);
}

void
BView::ScrollTo(BPoint where)
{
	// An unchanged offset ends here, which also stops a round trip if a scroll bar sends the same
	// point back.
	if (where == fScroll)
		return;
	fScroll = where;
	Invalidate();
	_StateChanged();

	// The bars that scroll this view follow it; they are its siblings.
	if (fParent == NULL)
		return;
	for (int32 i = 0; i < fParent->CountChildren(); i++) {
		BScrollBar* bar = dynamic_cast<BScrollBar*>(fParent->ChildAt(i));
		if (bar == NULL || bar->Target() != this)
			continue;
		bar->_TargetScrolled(bar->Orientation() == B_HORIZONTAL ? where.x : where.y);
	}
}

void
BView::_ForgetScrollBars()
{
	if (fParent == NULL)
		return;
	for (int32 i = 0; i < fParent->CountChildren(); i++) {
		BScrollBar* bar = dynamic_cast<BScrollBar*>(fParent->ChildAt(i));
		if (bar != NULL && bar->Target() == this)
			bar->SetTarget(static_cast<BView*>(NULL));
	}
}

void
BView::ScrollTo(float x, float y)
{
	ScrollTo(BPoint(x, y));
}

void
BView::ScrollBy(float dh, float dv)
{
	ScrollTo(BPoint(fScroll.x + dh, fScroll.y + dv));
}

// Leaves the scrolled content first, then adds the frame's position: with a frame left of 10 and a
// scroll of 20, x = 25 becomes 15. ConvertFromParent() is the exact reverse.
void
BView::ConvertToParent(BPoint* point) const
{
	point->x += fFrame.left - fScroll.x;
	point->y += fFrame.top - fScroll.y;
}

BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}

void
BView::ConvertFromParent(BPoint* point) const
{
	point->x -= fFrame.left - fScroll.x;
	point->y -= fFrame.top - fScroll.y;
}

BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}

void
BView::ConvertToParent(BRect* rect) const
{
	rect->OffsetBy(fFrame.left - fScroll.x, fFrame.top - fScroll.y);
}

BRect
BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}

void
BView::ConvertFromParent(BRect* rect) const
{
	rect->OffsetBy(fScroll.x - fFrame.left, fScroll.y - fFrame.top);
}

BRect
BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}

// Climbs through every parent, the top view included, and lets the window add its own position.
// Without a window, the result stays relative to whatever the root's frame is measured in.
void
BView::ConvertToScreen(BPoint* point) const
{
	for (const BView* view = this; view != NULL; view = view->fParent)
		view->ConvertToParent(point);
	if (fWindow != NULL)
		fWindow->ConvertToScreen(point);
}

BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

void
BView::ConvertFromScreen(BPoint* point) const
{
	// The conversion only shifts, so the screen position of (0, 0) is the whole offset, and
	// subtracting it reverses the conversion. The rectangle versions use the same trick.
	BPoint origin = ConvertToScreen(BPoint(0, 0));
	point->x -= origin.x;
	point->y -= origin.y;
}

BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

void
BView::ConvertToScreen(BRect* rect) const
{
	BPoint origin = ConvertToScreen(BPoint(0, 0));
	rect->OffsetBy(origin.x, origin.y);
}

BRect
BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}

void
BView::ConvertFromScreen(BRect* rect) const
{
	BPoint origin = ConvertToScreen(BPoint(0, 0));
	rect->OffsetBy(-origin.x, -origin.y);
}

BRect
BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}

// Needs no sync or layout, since the mode is read only when the parent next changes size.
void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}

uint32
BView::ResizingMode() const
{
	return fResizingMode;
}

void
BView::SetFlags(uint32 flags)
{
	if (flags == fFlags)
		return;
	fFlags = flags;
	_StateChanged();
}

uint32
BView::Flags() const
{
	return fFlags;
}

bool
BView::IsHidden() const
{
	return fHideLevel > 0;
}

// The walk stops before lookingFrom, whose own hide level is not considered; with NULL it goes up
// to the root.
bool
BView::IsHidden(const BView* lookingFrom) const
{
	for (const BView* view = this; view != NULL && view != lookingFrom; view = view->fParent) {
		if (view->fHideLevel > 0)
			return true;
	}
	return false;
}

bool
BView::_IsShownOnScreen() const
{
	if (IsHidden(NULL))
		return false;
	// A view without a window counts as shown here if nothing in its tree is hidden.
	return fWindow == NULL || !fWindow->IsHidden();
}

bool
BView::IsFocus() const
{
	return fWindow != NULL && fWindow->CurrentFocus() == this;
}

void
BView::SetAccessibleName(const char* name)
{
	if (fAccessibleName.Set(name))
		_StateChanged();
}

const char*
BView::AccessibleName() const
{
	return fAccessibleName.String();
}

// #pragma mark - colours and fonts

void
BView::SetViewColor(rgb_color color)
{
	if (color == fViewColor)
		return;
	fViewColor = color;
	// The background is part of the recording, so a new view color needs a redraw. High and low
	// colors only affect commands recorded afterwards, and their setters request nothing.
	Invalidate();
	_StateChanged();
}

void
BView::SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetViewColor(make_color(red, green, blue, alpha));
}

rgb_color
BView::ViewColor() const
{
	return fViewColor;
}

void
BView::SetHighColor(rgb_color color)
{
	fHighColor = color;
}

void
BView::SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetHighColor(make_color(red, green, blue, alpha));
}

rgb_color
BView::HighColor() const
{
	return fHighColor;
}

void
BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
}

void
BView::SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	SetLowColor(make_color(red, green, blue, alpha));
}

rgb_color
BView::LowColor() const
{
	return fLowColor;
}

void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	// The masked attributes are merged into a copy, so attributes outside the mask keep their
	// values and an unchanged result costs no redraw.
	BFont newFont(fFont);
	if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		newFont.SetFamilyAndStyle(family, style);
	}
	if ((mask & B_FONT_SIZE) != 0)
		newFont.SetSize(font->Size());
	if ((mask & B_FONT_FACE) != 0)
		newFont.SetFace(font->Face());
	if (newFont == fFont)
		return;
	fFont = newFont;
	Invalidate();
	_StateChanged();
}

void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fFont;
}

void
BView::SetFontSize(float size)
{
	BFont font(fFont);
	font.SetSize(size);
	SetFont(&font, B_FONT_SIZE);
}

void
BView::GetFontHeight(font_height* height) const
{
	fFont.GetHeight(height);
}

float
BView::StringWidth(const char* string) const
{
	return fFont.StringWidth(string);
}

float
BView::StringWidth(const char* string, int32 length) const
{
	return fFont.StringWidth(string, length);
}

// #pragma mark - drawing

void
BView::Invalidate(BRect invalRect)
{
	// The rectangle is not used: the whole view is drawn again.
	Invalidate();
}

void
BView::Invalidate()
{
	fNeedsDraw = true;
	if (fWindow != NULL)
		fWindow->_RequestUpdate();
}

void
BView::_RunDraw()
{
	// Cleared before Draw() runs, so an Invalidate() made during drawing marks the view again
	// instead of being lost.
	fNeedsDraw = false;
	if ((fFlags & B_WILL_DRAW) == 0)
		return;

	// Recorded apart from fDrawing, which keeps the previous result until the new one is complete.
	BPrivate::ViewDrawing* drawing = new BPrivate::ViewDrawing;
	fRecording = drawing;
	// The background becomes the first command, by borrowing the high color, which is restored so
	// that Draw() finds its own. A transparent view color records no background.
	if (fViewColor != B_TRANSPARENT_COLOR) {
		rgb_color high = fHighColor;
		fHighColor = fViewColor;
		FillRect(Bounds());
		fHighColor = high;
	}
	Draw(Bounds());
	fRecording = NULL;

	delete fDrawing;
	fDrawing = drawing;
	_StateChanged();
}

// A hidden view is skipped with its whole subtree and keeps its redraw mark for when it is shown.
// Parents come before children.
void
BView::_DrawTree()
{
	if (IsHidden())
		return;
	if (fNeedsDraw)
		_RunDraw();
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->_DrawTree();
}

// Copies the current color, mode, pen and font size into the command, so later changes of state do
// not affect it. Returns NULL outside _RunDraw(). Callers fill in the returned command at once,
// before another one is recorded.
BPrivate::DrawCommand*
BView::_Record(int32 kind, const pattern& p)
{
	if (fRecording == NULL)
		return NULL;
	BPrivate::DrawCommand command{};
	command.kind = BPrivate::DrawCommand::Kind(kind);
	command.color = is_low_pattern(p) ? fLowColor : fHighColor;
	command.mode = fDrawingMode;
	command.penSize = fPenSize;
	command.fontSize = fFont.Size();
	fRecording->commands.push_back(command);
	return &fRecording->commands.back();
}

void
BView::SetDrawingMode(drawing_mode mode)
{
	fDrawingMode = mode;
}

drawing_mode
BView::DrawingMode() const
{
	return fDrawingMode;
}

void
BView::SetPenSize(float size)
{
	fPenSize = size;
}

float
BView::PenSize() const
{
	return fPenSize;
}

void
BView::MovePenTo(BPoint where)
{
	fPenLocation = where;
}

void
BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}

BPoint
BView::PenLocation() const
{
	return fPenLocation;
}

void
BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	BPrivate::DrawCommand* command = _Record(int32(BPrivate::DrawCommand::Kind::kStrokeLine), p);
	if (command != NULL) {
		command->start = start;
		command->end = end;
	}
	// The pen moves even when nothing is being recorded, so a chain of StrokeLine(end) calls
	// continues from the right point.
	fPenLocation = end;
}

void
BView::StrokeLine(BPoint end, pattern p)
{
	StrokeLine(fPenLocation, end, p);
}

void
BView::_RecordRect(int32 kind, BRect rect, const pattern& p)
{
	BPrivate::DrawCommand* command = _Record(kind, p);
	if (command != NULL)
		command->rect = rect;
}

void
BView::StrokeRect(BRect rect, pattern p)
{
	_RecordRect(int32(BPrivate::DrawCommand::Kind::kStrokeRect), rect, p);
}

void
BView::FillRect(BRect rect, pattern p)
{
	_RecordRect(int32(BPrivate::DrawCommand::Kind::kFillRect), rect, p);
}

void
BView::StrokeEllipse(BRect rect, pattern p)
{
	_RecordRect(int32(BPrivate::DrawCommand::Kind::kStrokeEllipse), rect, p);
}

void
BView::FillEllipse(BRect rect, pattern p)
{
	_RecordRect(int32(BPrivate::DrawCommand::Kind::kFillEllipse), rect, p);
}

void
BView::DrawString(const char* string, BPoint where)
{
	if (string == NULL)
		return;
	BPrivate::DrawCommand* command =
	    _Record(int32(BPrivate::DrawCommand::Kind::kDrawString), B_SOLID_HIGH);
	if (command != NULL) {
		command->start = where;
		command->text = string;
	}
	// The pen ends up behind the text: a string 42 wide drawn at x = 10 leaves it at 52, where the
	// next DrawString() without a position starts.
	fPenLocation = BPoint(where.x + StringWidth(string), where.y);
}

void
BView::DrawString(const char* string)
{
	DrawString(string, fPenLocation);
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == NULL)
		return;
	BRect bounds = bitmap->Bounds();
	// Keeps the bitmap's own size and only shifts its bounds by where.
	DrawBitmap(bitmap, bounds.OffsetToCopy(where.x, where.y));
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap == NULL)
		return;
	BPrivate::DrawCommand* command =
	    _Record(int32(BPrivate::DrawCommand::Kind::kDrawBitmap), B_SOLID_HIGH);
	if (command == NULL)
		return;
	command->rect = destination;
	// A copy, so the recording never points at a bitmap that may be gone at replay.
	BRect bounds = bitmap->Bounds();
	// Bounds from 0 to 31 have an integer width of 31 but hold 32 pixels.
	command->bitmapWidth = bounds.IntegerWidth() + 1;
	command->bitmapHeight = bounds.IntegerHeight() + 1;
	const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
	int32 bytesPerRow = bitmap->BytesPerRow();
	bool palette = bitmap->ColorSpace() == B_CMAP8;
	for (int32 y = 0; y < command->bitmapHeight; y++) {
		// Rows are found by the bitmap's own stride, which may be longer than the visible pixels.
		const uint8* row = bits + y * bytesPerRow;
		for (int32 x = 0; x < command->bitmapWidth; x++) {
			rgb_color color;
			// A palette bitmap has one byte per pixel. Otherwise a pixel is read as four bytes in
			// the order blue, green, red, alpha, so x = 3 starts at byte 12. Both end up as red,
			// green, blue, alpha in the recording.
			if (palette)
				color = system_palette_color(row[x]);
			else
				color = make_color(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
			command->bitmapBits.insert(command->bitmapBits.end(),
			                           {color.red, color.green, color.blue, color.alpha});
		}
	}
}

// #pragma mark - for the display and the widgets

uint32
BView::_ChangeCount() const
{
	return fChangeCount;
}

// NULL until the first recording is finished. The next _RunDraw() deletes the object, so the
// pointer must not be kept across draws.
const BPrivate::ViewDrawing*
BView::_Drawing() const
{
	return fDrawing;
}

BPoint
BView::_ScrollOffset() const
{
	return fScroll;
}

// Counts even without a window, so changes made before attaching are noticed as well.
void
BView::_StateChanged()
{
	fChangeCount++;
	if (fWindow != NULL)
		fWindow->_RequestSync();
}

void
BView::_ApplyInput(BMessage* input)
{
}
