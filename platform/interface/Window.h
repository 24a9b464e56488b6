#ifndef _WINDOW_H
#define _WINDOW_H

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>
#include <String.h>

#include <vector>

class BButton;
class BMenuBar;
class BMessage;
class BView;

// A looper with a frame on screen and a tree of views. It is created hidden; its first
// Show() starts its thread. Its frame is in screen coordinates of the content area.
class BWindow : public BLooper
{
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	// Rebuilds a window from its archive, with the archived frame, title, type and flags.
	BWindow(BMessage* archive);
	virtual ~BWindow();

	static BArchivable* Instantiate(BMessage* archive);
	// Holds the frame, title, type, flags and workspaces; deep archives add the views.
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	// Hooks.
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;
	virtual void MessageReceived(BMessage* message) override;
	virtual bool QuitRequested() override;
	virtual void Quit() override;
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);

	// Show and Hide nest and may be called from any thread without the lock.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;

	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	// Searches the whole view tree by name.
	BView* FindView(const char* name) const;
	// The deepest shown view under a point in window coordinates.
	BView* FindView(BPoint point) const;
	BView* CurrentFocus() const;

	void SetTitle(const char* title);
	const char* Title() const;
	status_t SetType(window_type type);
	window_type Type() const;
	status_t SetFlags(uint32 flags);
	uint32 Flags() const;
	void SetWorkspaces(uint32 workspaces);
	uint32 Workspaces() const;
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

	BRect Frame() const;
	BRect Bounds() const;
	void MoveBy(float dx, float dy);
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	// The size is kept within the size limits; the views follow their resizing modes.
	void ResizeBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	// The menu bar whose items answer Command-key shortcuts.
	void SetKeyMenuBar(BMenuBar* menuBar);
	BMenuBar* KeyMenuBar() const;
	// The button that Enter invokes.
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;
	// A key that posts the message (the window's own) to the window. The modifiers are
	// taken as given, so (B_ESCAPE, 0) answers Escape alone; a window shortcut comes before
	// its menu bar's.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void RemoveShortcut(uint32 key, uint32 modifiers);

	void Activate(bool active = true);
	bool IsActive() const;
	// Runs the pending Draw() calls now; the caller holds the lock.
	void UpdateIfNeeded();
	// Has the display show the changes made so far at once, not at its next turn; with the
	// window locked.
	void Flush() const;

	// For the display (no BeOS counterpart), under the window's lock: the view that holds
	// the window's children, and the end of a sync (a later change asks for the next).
	BView* _TopView() const;
	void _SyncStarted();
	// True from a change until the display starts the sync that copies it.
	bool _SyncPending() const;

private:
	friend class BView;

	void _InitData(BRect frame, const char* title, window_type type, uint32 flags,
	               uint32 workspace);
	void _InstantiateViews(BMessage* archive);
	void _NotifyQuitting();
	void _RequestSync();
	void _RequestUpdate();
	void _SetFocus(BView* view);
	void _ForgetView(BView* view);
	void _ApplyInput(BMessage* input);
	void _ApplyFrameInput(BMessage* input);
	void _ApplyScreenInput(BMessage* input);
	void _ApplyKeyInput(BMessage* input);
	void _ApplyShortcut(int32 key, uint32 modifiers);
	bool _ApplyWindowShortcut(int32 key, uint32 modifiers);
	// The shortcut of this key and these modifiers, or -1.
	int32 _ShortcutIndex(uint32 key, uint32 modifiers) const;
	void _ApplyDropInput(BMessage* input);
	bool _Navigate(bool backward, bool jump);
	BView* _ViewForToken(int32 token) const;
	BRect _ClampedSize(float width, float height) const;
	// The minimum size asked for, capped by the screen's area once the display gave it.
	float _MinWidth() const;
	float _MinHeight() const;

	BRect fFrame;
	BString fTitle;
	window_type fType;
	uint32 fFlags;
	uint32 fWorkspaces;
	float fMinWidth;
	float fMaxWidth;
	float fMinHeight;
	float fMaxHeight;
	BRect fScreenFrame; // invalid until the display gives it
	int32 fHideLevel;
	bool fRunning;
	bool fActive;
	bool fUpdatePending;
	bool fSyncRequested; // guarded by the window lock
	bool fQuitting;
	BView* fTopView;
	int32 fFocusToken;
	int32 fDefaultButtonToken;
	int32 fKeyMenuBarToken;
	BMenuBar* fKeyMenuBar; // only used while its token is in the tree
	struct Shortcut
	{
		uint32 key;
		uint32 modifiers;
		BMessage* message;
	};
	std::vector<Shortcut> fShortcuts;
};

namespace BPrivate {

// For an archive read from a file before BWindow(BMessage*) is built from it: a frame that
// is missing or that no window can take (not finite, left past right, far beyond any
// screen) is replaced with defaultFrame. The constructor itself refuses such a frame too,
// and takes its own default.
void use_default_frame_unless_usable(BMessage* archive, BRect defaultFrame);

} // namespace BPrivate

#endif // _WINDOW_H
