/*
 * Keeps a window's frame, state and view tree, and connects them to the display that shows them
 * and to the looper thread that serves them. Views hang under one top view as large as the window,
 * and focus, default button and key menu bar are kept as view tokens that are looked up in that
 * tree when needed. Setters record a change and ask for a sync, which the display later marks as
 * started, so further changes before that share one request. User input comes back as messages,
 * which DispatchMessage() turns into moves, key handling, drops or calls on a view. The first
 * Show() starts the thread, and Quit() or the destructor tells the display that the window is
 * going.
 */
#include <Window.h>

#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <Application.h>
#include <Button.h>
#include <Control.h>
#include <Debug.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <View.h>

#include "DisplayLink.h"
#include "InputMessages.h"

namespace {

// Asks the window's own thread to run the pending Draw() calls.
const uint32 kMsgUpdate = '_UPD';

const char* const kFrameField = "_frame";
const char* const kTitleField = "_title";
const char* const kTypeField = "_type";
const char* const kFlagsField = "_flags";
const char* const kWorkspacesField = "_wspace";
const char* const kSizeLimitsField = "_limits";
const char* const kViewsField = "_views";

const float kNoSizeLimit = 32768;
const BRect kArchiveDefaultFrame(100, 100, 400, 300);

// Decides which messages go to _ApplyInput() instead of the looper's normal dispatch. A new kind
// of input has to be listed here as well, or DispatchMessage() hands it to BLooper like any other
// message.
bool
is_input(uint32 what)
{
	switch (what) {
		case BPrivate::kInputClick:
		case BPrivate::kInputText:
		case BPrivate::kInputChooseItem:
		case BPrivate::kInputSelectRows:
		case BPrivate::kInputScroll:
		case BPrivate::kInputKey:
		case BPrivate::kInputDrop:
		case BPrivate::kInputFrame:
		case BPrivate::kInputScreen:
		case BPrivate::kInputFocus:
		case BPrivate::kInputSortColumn:
		case BPrivate::kInputColumn:
		case BPrivate::kInputEditField:
			return true;
	}
	return false;
}

// Coordinates beyond the size limit fit no screen and overflow the display's integers.
bool
is_usable_length(float value)
{
	return isfinite(value) && fabsf(value) <= kNoSizeLimit;
}

bool
is_usable_frame(BRect frame)
{
	return is_usable_length(frame.left) && is_usable_length(frame.top) &&
	       is_usable_length(frame.right) && is_usable_length(frame.bottom) && frame.IsValid();
}

// The limits travel as a rectangle with the minimums in left and top and the maximums in right and
// bottom, so a valid rectangle also means that no minimum exceeds its maximum. The default limits
// (0, 0, 32768, 32768) pass, as the bound itself is allowed.
bool
is_usable_size_limits(BRect limits)
{
	return is_usable_frame(limits) && limits.left >= 0 && limits.top >= 0;
}

// Maps a number from an archive to a window type by listing the known ones; any other number
// becomes a titled window, so that fType does not hold a value outside the enumeration.
window_type
known_window_type(int32 type)
{
	switch (type) {
		case B_UNTYPED_WINDOW:
		case B_TITLED_WINDOW:
		case B_MODAL_WINDOW:
		case B_DOCUMENT_WINDOW:
		case B_BORDERED_WINDOW:
		case B_FLOATING_WINDOW:
			return window_type(type);
	}
	return B_TITLED_WINDOW;
}

} // namespace

void
BPrivate::use_default_frame_unless_usable(BMessage* archive, BRect defaultFrame)
{
	BRect frame;
	if (archive->FindRect(kFrameField, &frame) == B_OK && is_usable_frame(frame))
		return;
	// AddRect() appends to a field that already exists, and FindRect() without an index reads the
	// first value. The unusable frame must therefore go first, or it would still be the one found.
	archive->RemoveName(kFrameField);
	archive->AddRect(kFrameField, defaultFrame);
}

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title)
{
	_InitData(frame, title, type, flags, workspace);
}

BWindow::BWindow(BMessage* archive)
    : BLooper(archive != NULL ? archive->GetString(kTitleField, NULL) : NULL)
{
	// The archive may come from a file: a value no window can have is not taken.
	BRect frame;
	if (archive->FindRect(kFrameField, &frame) != B_OK || !is_usable_frame(frame))
		frame = kArchiveDefaultFrame;
	// Sets every field that the steps below rely on: SetSizeLimits() resizes fFrame and the top
	// view, and the archived views are added under that top view.
	_InitData(frame, archive->GetString(kTitleField, ""),
	          known_window_type(archive->GetInt32(kTypeField, B_TITLED_WINDOW)),
	          uint32(archive->GetInt32(kFlagsField, 0)),
	          uint32(archive->GetInt32(kWorkspacesField, B_CURRENT_WORKSPACE)));
	BRect limits;
	// Archive() stored the limits as (minWidth, minHeight, maxWidth, maxHeight), hence the order
	// left, right, top, bottom here. Limits that fail the check leave the defaults from
	// _InitData() in place.
	if (archive->FindRect(kSizeLimitsField, &limits) == B_OK && is_usable_size_limits(limits))
		SetSizeLimits(limits.left, limits.right, limits.top, limits.bottom);
	_InstantiateViews(archive);
}

// Adds the archived views in their stored order until the index runs past the last one. An object
// that can be instantiated but is no view is deleted here, as nothing else would own it; when
// nothing could be instantiated, the delete acts on NULL and does nothing.
void
BWindow::_InstantiateViews(BMessage* archive)
{
	BMessage viewArchive;
	for (int32 i = 0; archive->FindMessage(kViewsField, i, &viewArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&viewArchive);
		BView* view = dynamic_cast<BView*>(object);
		if (view != NULL)
			AddChild(view);
		else
			delete object;
	}
}

// Shared by both constructors and run before anything else touches the window. The order inside
// matters too: the top view takes its size from Bounds(), which reads fFrame.
void
BWindow::_InitData(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
{
	// The edges are rounded one by one, not the size: left 10.4 and right 20.6 become 10 and 21, a
	// width of 11 where 10.2 was asked for.
	frame.left = roundf(frame.left);
	frame.top = roundf(frame.top);
	frame.right = roundf(frame.right);
	frame.bottom = roundf(frame.bottom);
	fFrame = frame;
	fTitle = title != NULL ? title : "";
	fType = type;
	fFlags = flags;
	fWorkspaces = workspace;
	fMinWidth = 0;
	fMaxWidth = kNoSizeLimit;
	fMinHeight = 0;
	fMaxHeight = kNoSizeLimit;
	fScreenFrame = BRect();
	// One level of hiding to start with, so a single Show() brings the level to 0 and the window
	// on screen.
	fHideLevel = 1;
	fRunning = false;
	fActive = false;
	fUpdatePending = false;
	fSyncRequested = false;
	fQuitting = false;
	fFocusToken = -1;
	fDefaultButtonToken = -1;
	fKeyMenuBarToken = -1;

	// The top view has no parent to attach it, so its window and attached state are set by hand.
	// B_FOLLOW_ALL matches its role: it covers the whole content area, and ResizeTo() keeps it at
	// the window's size.
	fTopView = new BView(Bounds(), "_top_view_", B_FOLLOW_ALL, 0);
	fTopView->fIsTopView = true;
	fTopView->fWindow = this;
	fTopView->fAttached = true;
	AddHandler(fTopView);
	// A handler can be chained only to one of the same looper, so this follows AddHandler().
	// Messages that no view takes then arrive at the window.
	fTopView->SetNextHandler(this);

	if (be_app != NULL)
		be_app->_AddWindow(this);
}

// Takes the window apart in the reverse order of its building: the display is told first, the
// children are deleted while the top view still exists, and the application forgets the window
// last.
BWindow::~BWindow()
{
	_NotifyQuitting();
	while (fTopView->CountChildren() > 0) {
		BView* child = fTopView->ChildAt(0);
		// Taking the child out of the tree is what makes the count fall and the loop end.
		fTopView->RemoveChild(child);
		delete child;
	}
	RemoveHandler(fTopView);
	fTopView->fWindow = NULL;
	delete fTopView;
	for (const Shortcut& shortcut : fShortcuts)
		delete shortcut.message;

	if (be_app != NULL)
		be_app->_RemoveWindow(this);
}

BArchivable*
BWindow::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BWindow"))
		return NULL;
	return new BWindow(archive);
}

// Saves the state under the field names that the archive constructor reads. A deep archive adds
// the direct children, and they bring their own children along, as they are archived deep too. A
// child that fails to archive is left out without failing the whole.
status_t
BWindow::Archive(BMessage* archive, bool deep) const
{
	status_t status = BLooper::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddRect(kFrameField, fFrame);
	archive->AddString(kTitleField, fTitle.String());
	archive->AddInt32(kTypeField, fType);
	archive->AddInt32(kFlagsField, int32(fFlags));
	archive->AddInt32(kWorkspacesField, int32(fWorkspaces));
	status =
	    archive->AddRect(kSizeLimitsField, BRect(fMinWidth, fMinHeight, fMaxWidth, fMaxHeight));
	if (status != B_OK || !deep)
		return status;
	for (int32 i = 0; i < CountChildren(); i++) {
		BMessage child;
		if (ChildAt(i)->Archive(&child, true) == B_OK)
			archive->AddMessage(kViewsField, &child);
	}
	return B_OK;
}

// #pragma mark - hooks

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == kMsgUpdate) {
		// Cleared before drawing, so that a change made by a Draw() call can post a new update.
		// Cleared afterwards, it would wipe out that request's mark.
		fUpdatePending = false;
		UpdateIfNeeded();
		return;
	}
	if (is_input(message->what)) {
		_ApplyInput(message);
		return;
	}
	BLooper::DispatchMessage(message, handler);
}

void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

bool
BWindow::QuitRequested()
{
	return true;
}

void
BWindow::Quit()
{
	// Must come first: BLooper::Quit() can end with this object deleted, so no member may be used
	// after it.
	_NotifyQuitting();
	BLooper::Quit();
}

void
BWindow::FrameMoved(BPoint newPosition)
{
}

void
BWindow::FrameResized(float newWidth, float newHeight)
{
}

void
BWindow::WindowActivated(bool active)
{
}

// Tells the display once, whichever comes first: Quit() or, for a window deleted without it, the
// destructor. Without a display link there is nobody to tell.
void
BWindow::_NotifyQuitting()
{
	if (fQuitting)
		return;
	fQuitting = true;
	BPrivate::DisplayLink* link = BPrivate::display_link();
	if (link != NULL)
		link->WindowQuitting(this);
}

// #pragma mark - showing

void
BWindow::Show()
{
	if (!Lock())
		return;
	bool wasHidden = IsHidden();
	fHideLevel--;
	bool start = !fRunning;
	// Set before the request below, because _RequestUpdate() does nothing while fRunning is false.
	fRunning = true;
	// Views attached before the thread existed draw as soon as it runs.
	if (start)
		_RequestUpdate();
	BPrivate::DisplayLink* link = BPrivate::display_link();
	if (wasHidden && !IsHidden() && link != NULL)
		link->WindowShown(this);
	Unlock();

	// The first Show starts the thread, even when the window stays hidden.
	if (start)
		Run();
}

void
BWindow::Hide()
{
	if (!Lock())
		return;
	bool wasHidden = IsHidden();
	fHideLevel++;
	BPrivate::DisplayLink* link = BPrivate::display_link();
	if (!wasHidden && IsHidden() && link != NULL)
		link->WindowHidden(this);
	Unlock();
}

bool
BWindow::IsHidden() const
{
	return fHideLevel > 0;
}

// #pragma mark - the view tree

void
BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}

bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}

int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	// Worker threads ask too: the tree is read under the lock, which nests.
	BWindow* self = const_cast<BWindow*>(this);
	if (!self->Lock())
		return NULL;
	BView* view = fTopView->FindView(name);
	self->Unlock();
	return view;
}

// Looks from the last child to the first, so of two overlapping siblings the later one wins. The
// first shown child that contains the point settles the search: its subtree is tried with the
// point in its own coordinates, and if nothing deeper matches, the child itself is the answer.
static BView*
view_under(BView* parent, BPoint where)
{
	for (int32 i = parent->CountChildren() - 1; i >= 0; i--) {
		BView* child = parent->ChildAt(i);
		if (child->IsHidden() || !child->Frame().Contains(where))
			continue;
		BView* deeper = view_under(child, child->ConvertFromParent(where));
		return deeper != NULL ? deeper : child;
	}
	return NULL;
}

// The top view itself is not an answer: a point where no shown child lies gives NULL.
BView*
BWindow::FindView(BPoint point) const
{
	return view_under(fTopView, point);
}

BView*
BWindow::CurrentFocus() const
{
	return _ViewForToken(fFocusToken);
}

// Turns a stored token into a view by searching the tree, with -1 standing for none. Keeping
// tokens instead of pointers means that a view no longer in the tree is simply not found.
BView*
BWindow::_ViewForToken(int32 token) const
{
	if (token < 0)
		return NULL;
	return fTopView->_FindViewByToken(token);
}

void
BWindow::_SetFocus(BView* view)
{
	BView* old = CurrentFocus();
	if (old == view)
		return;
	// The token changes before either view is told, so CurrentFocus() already answers with the new
	// view while the old one handles its loss of focus.
	fFocusToken = view != NULL ? view->Token() : -1;
	if (old != NULL) {
		old->MakeFocus(false);
		old->_StateChanged();
	}
	if (view != NULL)
		view->_StateChanged();
}

// Clears whichever roles the view held in the window, so that its token is not looked up again for
// them.
void
BWindow::_ForgetView(BView* view)
{
	if (view->Token() == fFocusToken)
		fFocusToken = -1;
	if (view->Token() == fDefaultButtonToken)
		fDefaultButtonToken = -1;
	if (view->Token() == fKeyMenuBarToken)
		fKeyMenuBarToken = -1;
}

// #pragma mark - state

void
BWindow::SetTitle(const char* title)
{
	if (fTitle == title)
		return;
	fTitle = title != NULL ? title : "";
	_RequestSync();
}

const char*
BWindow::Title() const
{
	return fTitle.String();
}

status_t
BWindow::SetType(window_type type)
{
	if (type == fType)
		return B_OK;
	fType = type;
	_RequestSync();
	return B_OK;
}

window_type
BWindow::Type() const
{
	return fType;
}

status_t
BWindow::SetFlags(uint32 flags)
{
	if (flags == fFlags)
		return B_OK;
	fFlags = flags;
	_RequestSync();
	return B_OK;
}

uint32
BWindow::Flags() const
{
	return fFlags;
}

void
BWindow::SetWorkspaces(uint32 workspaces)
{
	if (workspaces == fWorkspaces)
		return;
	fWorkspaces = workspaces;
	_RequestSync();
}

uint32
BWindow::Workspaces() const
{
	return fWorkspaces;
}

// A maximum below its minimum is raised to it: 200 and 100 become 200 and 200. The last step
// resizes the window to its present size, which looks idle but runs that size through the new
// limits.
void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	if (maxWidth < minWidth)
		maxWidth = minWidth;
	if (maxHeight < minHeight)
		maxHeight = minHeight;
	fMinWidth = minWidth;
	fMaxWidth = maxWidth;
	fMinHeight = minHeight;
	fMaxHeight = maxHeight;
	_RequestSync();
	ResizeTo(fFrame.Width(), fFrame.Height());
}

// Reports the limits in force: with a minimum width of 800 on a screen area 600 wide, the answer
// is 600. Pointers that are NULL are skipped.
void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const
{
	if (minWidth != NULL)
		*minWidth = _MinWidth();
	if (maxWidth != NULL)
		*maxWidth = fMaxWidth;
	if (minHeight != NULL)
		*minHeight = _MinHeight();
	if (maxHeight != NULL)
		*maxHeight = fMaxHeight;
}

// #pragma mark - geometry

BRect
BWindow::Frame() const
{
	return fFrame;
}

BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

// The distance is rounded, so a frame on whole coordinates stays on them. A move by 0.4 rounds to
// 0 and does nothing, not even call the hook, and repeated small moves do not add up.
void
BWindow::MoveBy(float dx, float dy)
{
	dx = roundf(dx);
	dy = roundf(dy);
	if (dx == 0 && dy == 0)
		return;
	fFrame.OffsetBy(dx, dy);
	_RequestSync();
	FrameMoved(fFrame.LeftTop());
}

void
BWindow::MoveTo(BPoint where)
{
	MoveBy(where.x - fFrame.left, where.y - fFrame.top);
}

void
BWindow::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

void
BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

// Keeps the left top corner and moves the right bottom one. The frame and the views have their new
// size before FrameResized() runs, so the hook sees the finished state. If clamping leads back to
// the present size, nothing is called.
void
BWindow::ResizeTo(float width, float height)
{
	BRect size = _ClampedSize(roundf(width), roundf(height));
	if (size.right == fFrame.Width() && size.bottom == fFrame.Height())
		return;
	fFrame.right = fFrame.left + size.right;
	fFrame.bottom = fFrame.top + size.bottom;
	fTopView->ResizeTo(size.right, size.bottom);
	_RequestSync();
	FrameResized(size.right, size.bottom);
}

// Returns the size as the right and bottom of a rectangle at the origin. With limits 200 and 500,
// a width of 150 gives 200 and 600 gives 500. The checks against 0 matter when the limits
// themselves are negative, as a negative size would make the frame invalid.
BRect
BWindow::_ClampedSize(float width, float height) const
{
	float minWidth = _MinWidth();
	float minHeight = _MinHeight();
	width = width < minWidth ? minWidth : (width > fMaxWidth ? fMaxWidth : width);
	height = height < minHeight ? minHeight : (height > fMaxHeight ? fMaxHeight : height);
	if (width < 0)
		width = 0;
	if (height < 0)
		height = 0;
	return BRect(0, 0, width, height);
}

// A minimum taller or wider than the screen would keep part of the window off it for good.
float
BWindow::_MinWidth() const
{
	return fScreenFrame.IsValid() ? std::min(fMinWidth, fScreenFrame.Width()) : fMinWidth;
}

float
BWindow::_MinHeight() const
{
	return fScreenFrame.IsValid() ? std::min(fMinHeight, fScreenFrame.Height()) : fMinHeight;
}

void
BWindow::ConvertToScreen(BPoint* point) const
{
	point->x += fFrame.left;
	point->y += fFrame.top;
}

BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

void
BWindow::ConvertFromScreen(BPoint* point) const
{
	point->x -= fFrame.left;
	point->y -= fFrame.top;
}

BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

void
BWindow::ConvertToScreen(BRect* rect) const
{
	rect->OffsetBy(fFrame.left, fFrame.top);
}

BRect
BWindow::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}

void
BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fFrame.left, -fFrame.top);
}

BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}

// #pragma mark - menus, buttons, activation, updates

void
BWindow::SetKeyMenuBar(BMenuBar* menuBar)
{
	fKeyMenuBarToken = menuBar != NULL ? menuBar->Token() : -1;
	fKeyMenuBar = menuBar;
}

BMenuBar*
BWindow::KeyMenuBar() const
{
	// The bar counts only while it is in this window's tree.
	BView* view = _ViewForToken(fKeyMenuBarToken);
	if (view == NULL || view != static_cast<BView*>(fKeyMenuBar))
		return NULL;
	return fKeyMenuBar;
}

void
BWindow::SetDefaultButton(BButton* button)
{
	BButton* old = DefaultButton();
	if (old == button)
		return;
	// Stored before the two buttons are told, so that either one asking for DefaultButton() gets
	// the new answer.
	fDefaultButtonToken = button != NULL ? button->Token() : -1;
	if (old != NULL)
		old->_StateChanged();
	if (button != NULL)
		button->_StateChanged();
}

// Finds the button through the tree, so one that is not in it, or a token of -1, gives NULL; the
// cast passes NULL through.
BButton*
BWindow::DefaultButton() const
{
	return dynamic_cast<BButton*>(_ViewForToken(fDefaultButtonToken));
}

void
BWindow::Activate(bool active)
{
	if (active == fActive)
		return;
	fActive = active;
	_RequestSync();
	WindowActivated(active);
}

bool
BWindow::IsActive() const
{
	return fActive;
}

void
BWindow::UpdateIfNeeded()
{
	fTopView->_DrawTree();
}

// Acts only when a change still waits for its sync and the calling thread holds the window's lock;
// otherwise it does nothing.
void
BWindow::Flush() const
{
	BPrivate::DisplayLink* link = BPrivate::display_link();
	if (link != NULL && fSyncRequested && IsLocked())
		link->WindowFlushed(const_cast<BWindow*>(this));
}

BView*
BWindow::_TopView() const
{
	return fTopView;
}

void
BWindow::_SyncStarted()
{
	fSyncRequested = false;
}

bool
BWindow::_SyncPending() const
{
	return fSyncRequested;
}

void
BWindow::_RequestSync()
{
	// Changes made before the window is first locked (while it is being built) need no
	// sync: the display reads the whole window when it is shown.
	if (fSyncRequested || !IsLocked())
		return;
	BPrivate::DisplayLink* link = BPrivate::display_link();
	if (link == NULL)
		return;
	// Set before the call: should the display start its sync within it, _SyncStarted() clears the
	// flag. Set afterwards, the flag would stay on and hold back later requests.
	fSyncRequested = true;
	link->WindowChanged(this);
}

// Keeps at most one update message waiting, however many views ask to be drawn. Before the first
// Show() the request is dropped, as Show() makes one itself.
void
BWindow::_RequestUpdate()
{
	if (fUpdatePending || !fRunning)
		return;
	fUpdatePending = true;
	// A message that could not be posted will not come back to clear the flag, so it is cleared
	// here and the next request tries again.
	if (PostMessage(kMsgUpdate) != B_OK)
		fUpdatePending = false;
}

// #pragma mark - input

void
BWindow::_ApplyInput(BMessage* input)
{
	switch (input->what) {
		case BPrivate::kInputKey:
			_ApplyKeyInput(input);
			break;
		case BPrivate::kInputDrop:
			_ApplyDropInput(input);
			break;
		case BPrivate::kInputFrame:
			_ApplyFrameInput(input);
			break;
		case BPrivate::kInputScreen:
			_ApplyScreenInput(input);
			break;
		case BPrivate::kInputFocus: {
			// Input names its view by token, so input that was still queued when the view left the
			// tree finds no view and is dropped.
			BView* view = _ViewForToken(input->GetInt32(BPrivate::kInputViewField, -1));
			if (view != NULL && view->_IsShownOnScreen())
				view->MakeFocus(true);
			break;
		}
		default: {
			BView* view = _ViewForToken(input->GetInt32(BPrivate::kInputViewField, -1));
			if (view != NULL)
				view->_ApplyInput(input);
			break;
		}
	}
}

void
BWindow::_ApplyFrameInput(BMessage* input)
{
	BRect frame;
	if (input->FindRect(BPrivate::kInputFrameField, &frame) != B_OK)
		return;
	// Moving first and resizing from the left top corner puts the window where the display said,
	// even when the size limits then change the size.
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}

void
BWindow::_ApplyScreenInput(BMessage* input)
{
	BRect screen;
	if (input->FindRect(BPrivate::kInputFrameField, &screen) != B_OK || !screen.IsValid() ||
	    !is_usable_frame(screen))
		return;
	// Stored before the resize, which needs it: a minimum size larger than the new area would
	// otherwise keep the window from shrinking to fit.
	fScreenFrame = screen;
	// The display shows the minimum size, which may have changed with the area.
	_RequestSync();
	ResizeTo(std::min(fFrame.Width(), screen.Width()), std::min(fFrame.Height(), screen.Height()));
	BPoint leftTop = fFrame.LeftTop();
	// The inner min pulls the right edge in and the outer max then guards the left one. On an area
	// from 0 to 1000, a window 300 wide at 900 moves to min(900, 700) = 700. Should the window not
	// fit, its left top corner is the part kept inside.
	leftTop.x = std::max(screen.left, std::min(leftTop.x, screen.right - fFrame.Width()));
	leftTop.y = std::max(screen.top, std::min(leftTop.y, screen.bottom - fFrame.Height()));
	MoveTo(leftTop);
}

// Offers the key in a fixed order: window shortcuts, the menu bar for Command keys, Tab
// navigation, Enter for the default button, and last the focused view. A Command key that matches
// no menu item ends there and does not reach the focus, and neither does Enter while there is a
// default button.
void
BWindow::_ApplyKeyInput(BMessage* input)
{
	int32 key = input->GetInt32(BPrivate::kInputKeyField, 0);
	uint32 modifiers = uint32(input->GetInt32(BPrivate::kInputModifiersField, 0));

	if (_ApplyWindowShortcut(key, modifiers))
		return;
	if ((modifiers & B_COMMAND_KEY) != 0) {
		_ApplyShortcut(key, modifiers);
		return;
	}
	if (key == B_TAB) {
		_Navigate((modifiers & B_SHIFT_KEY) != 0,
		          (modifiers & (B_CONTROL_KEY | B_OPTION_KEY)) != 0);
		return;
	}
	BButton* button = DefaultButton();
	if (key == B_ENTER && button != NULL) {
		BMessage click = BPrivate::make_view_input(BPrivate::kInputClick, button);
		static_cast<BView*>(button)->_ApplyInput(&click);
		return;
	}
	BView* focus = CurrentFocus();
	// KeyDown() takes UTF-8 bytes, and only codes below 0x80 are a single byte in it; other keys
	// are not passed on here.
	if (focus != NULL && key > 0 && key < 0x80) {
		char bytes[2] = {char(key), '\0'};
		focus->KeyDown(bytes, 1);
	}
}

void
BWindow::_ApplyShortcut(int32 key, uint32 modifiers)
{
	BMenuBar* menuBar = KeyMenuBar();
	if (menuBar == NULL)
		return;
	BMenuItem* item = menuBar->_FindShortcut(key, modifiers);
	if (item != NULL)
		item->Invoke();
}

// The modifiers a shortcut names; locks and left or right keys do not count.
static const uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;

bool
BWindow::_ApplyWindowShortcut(int32 key, uint32 modifiers)
{
	int32 index = _ShortcutIndex(uint32(key), modifiers);
	if (index < 0)
		return false;
	PostMessage(fShortcuts[index].message);
	return true;
}

int32
BWindow::_ShortcutIndex(uint32 key, uint32 modifiers) const
{
	// A letter's shortcut is the same key in either case, as a menu item's is.
	key = key < 0x80 ? uint32(tolower(int(key))) : key;
	for (size_t i = 0; i < fShortcuts.size(); i++) {
		// The stored modifiers were masked by AddShortcut(), so the ones asked for are masked as
		// well. With Caps Lock on, Command-S still equals the stored Command-S, while
		// Command-Shift-S does not.
		if (fShortcuts[i].key == key && fShortcuts[i].modifiers == (modifiers & kShortcutModifiers))
			return int32(i);
	}
	return -1;
}

// The window owns the message from here on and deletes it when the shortcut is removed or the
// window goes. Removing an equal shortcut first keeps one entry for a key and its modifiers. A
// NULL message returns before that, so an existing shortcut stays.
void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	if (message == NULL)
		return;
	RemoveShortcut(key, modifiers);
	key = key < 0x80 ? uint32(tolower(int(key))) : key;
	fShortcuts.push_back({key, modifiers & kShortcutModifiers, message});
}

void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	int32 index = _ShortcutIndex(key, modifiers);
	if (index < 0)
		return;
	delete fShortcuts[index].message;
	fShortcuts.erase(fShortcuts.begin() + index);
}

// Passes a drop on as a B_SIMPLE_DATA message without the fields that routed it. The target is the
// view named by token or, failing that, the deepest view under the point. The point is in window
// coordinates and becomes a screen point: with the frame at (100, 100), (10, 20) turns into (110,
// 120).
void
BWindow::_ApplyDropInput(BMessage* input)
{
	BPoint where(0, 0);
	input->FindPoint(BPrivate::kInputPointField, &where);
	BView* target = _ViewForToken(input->GetInt32(BPrivate::kInputViewField, -1));
	if (target == NULL)
		target = FindView(where);

	BMessage drop(*input);
	drop.what = B_SIMPLE_DATA;
	drop.RemoveName(BPrivate::kInputViewField);
	drop.RemoveName(BPrivate::kInputPointField);
	BPrivate::set_message_drop_point(&drop, ConvertToScreen(where));

	// A view that does not take the drop passes it up the handler chain.
	if (target != NULL)
		BLooper::DispatchMessage(&drop, target);
	else
		BLooper::DispatchMessage(&drop, this);
}

// Lists the views that Tab can reach in tree order, parents before children, with the nearest
// enclosing B_NAVIGABLE_JUMP view (possibly the view itself) as their group, or NULL. A hidden
// view takes its whole subtree out; a disabled control is left out alone, and its children are
// still visited.
static void
collect_navigable(BView* view, BView* group, std::vector<std::pair<BView*, BView*>>* found)
{
	if (view->IsHidden())
		return;
	if ((view->Flags() & B_NAVIGABLE_JUMP) != 0)
		group = view;
	BControl* control = dynamic_cast<BControl*>(view);
	if ((view->Flags() & B_NAVIGABLE) != 0 && (control == NULL || control->IsEnabled()))
		found->push_back({view, group});
	for (int32 i = 0; i < view->CountChildren(); i++)
		collect_navigable(view->ChildAt(i), group, found);
}

// Moves the focus one view on, or with jump to the next view of a different group. With A and B in
// one group and C and D in another, a forward jump from A skips B and lands on C. Returns false
// when no view can take the focus.
bool
BWindow::_Navigate(bool backward, bool jump)
{
	std::vector<std::pair<BView*, BView*>> views;
	collect_navigable(fTopView, NULL, &views);
	if (views.empty())
		return false;

	int32 count = int32(views.size());
	int32 current = -1;
	BView* focus = CurrentFocus();
	for (int32 i = 0; i < count; i++) {
		if (views[i].first == focus)
			current = i;
	}
	BView* group = current >= 0 ? views[current].second : NULL;
	int32 step = backward ? -1 : 1;
	int32 index = current;
	for (int32 tried = 0; tried < count; tried++) {
		// Adding count keeps the remainder from going negative: from index 0 of 4, a step back
		// gives (0 - 1 + 4) % 4 = 3. Without a focus, a forward step starts from -1 and gives 0,
		// the first view.
		index = (index + step + count) % count;
		// When all views share one group, the loop's limit of count steps brings the index round
		// to where it began, and the focus stays.
		if (current < 0 || !jump || views[index].second != group)
			break;
	}
	views[index].first->MakeFocus(true);
	return true;
}
