#ifndef _VIEW_H
#define _VIEW_H

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>
#include <WidgetText.h>

class BBitmap;
class BList;
class BMessage;
class BWindow;

namespace BPrivate {
struct DrawCommand;
class ViewDrawing;
} // namespace BPrivate

// A rectangle of a window with its own coordinate system, state and children. All the
// state lives here, so a view works the same with or without a display; the display only
// reads it under the window's lock.
class BView : public BHandler
{
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	BView(BMessage* archive);
	virtual ~BView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	// Hooks. AttachedToWindow runs for a view before its children, AllAttached after
	// them; the detach hooks mirror that.
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void Draw(BRect updateRect);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint where);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message) override;
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	// Show and Hide nest: each Hide cancels one Show, and a view starts shown.
	virtual void Show();
	virtual void Hide();

	// The view tree. Children keep the order they were added in; a view that already has
	// a parent or a window is refused.
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	BView* Parent() const;
	BWindow* Window() const;
	// Searches the descendants (not the view itself) by name.
	BView* FindView(const char* name) const;

	// Geometry: the frame is in the parent's coordinates, the bounds in the view's own.
	BRect Frame() const;
	BRect Bounds() const;
	BPoint LeftTop() const;
	void MoveBy(float dh, float dv);
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void ResizeBy(float dh, float dv);
	void ResizeTo(float width, float height);
	virtual void ScrollTo(BPoint where);
	void ScrollTo(float x, float y);
	void ScrollBy(float dh, float dv);

	void ConvertToParent(BPoint* point) const;
	BPoint ConvertToParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertToParent(BRect* rect) const;
	BRect ConvertToParent(BRect rect) const;
	void ConvertFromParent(BRect* rect) const;
	BRect ConvertFromParent(BRect rect) const;
	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	virtual void SetResizingMode(uint32 mode);
	uint32 ResizingMode() const;
	virtual void SetFlags(uint32 flags);
	uint32 Flags() const;

	// True while a hide of this view itself is pending; the parents are not asked.
	bool IsHidden() const;
	// True when this view or one of its parents below lookingFrom is hidden.
	bool IsHidden(const BView* lookingFrom) const;
	bool IsFocus() const;

	// For screen readers (no BeOS counterpart): what the view is for, in the user's words.
	// Set where the system's code knows it; otherwise each widget derives it (its label, or
	// a field's check box beside it). NULL when the view has none.
	void SetAccessibleName(const char* name);
	virtual const char* AccessibleName() const;

	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ViewColor() const;
	virtual void SetHighColor(rgb_color color);
	void SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color HighColor() const;
	virtual void SetLowColor(rgb_color color);
	void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color LowColor() const;

	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	void GetFontHeight(font_height* height) const;
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;

	// Asks for Draw() to run again on the window's thread.
	void Invalidate(BRect invalRect);
	void Invalidate();

	// Drawing, for Draw(): each call is recorded for the display to replay.
	virtual void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;
	virtual void SetPenSize(float size);
	float PenSize() const;
	void MovePenTo(BPoint where);
	void MovePenTo(float x, float y);
	BPoint PenLocation() const;
	void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint end, pattern p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
	void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);
	void DrawString(const char* string, BPoint where);
	void DrawString(const char* string);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap, BRect destination);

	// For the display (no BeOS counterpart): a number that grows with every state change
	// of this view, and what its last Draw() recorded. Read under the window's lock.
	uint32 _ChangeCount() const;
	const BPrivate::ViewDrawing* _Drawing() const;
	BPoint _ScrollOffset() const;

protected:
	// For the widgets: marks the view changed and asks the display, if there is one, for a
	// coalesced sync of its window. Every state setter calls it after changing the state.
	void _StateChanged();

	// Applies one input message (see InputMessages.h) aimed at this view, on the window's
	// thread with the window locked. Each widget handles its own input; the default does
	// nothing.
	virtual void _ApplyInput(BMessage* input);

	// Finds the view with this handler token among this view and what it holds. Widgets
	// that keep views outside the tree (menus inside items) extend the search.
	virtual BView* _FindViewByToken(int32 token);

	// The view's size changed, in a window or not and whatever its flags: widgets that lay
	// out their own parts do it here, so the parts always follow the frame. Runs after the
	// children have followed by their resizing modes, before FrameResized.
	virtual void _SizeChanged();

	// True when the view and all its parents are shown and the window is not hidden.
	bool _IsShownOnScreen() const;

private:
	friend class BWindow;

	void _InitData(BRect frame, uint32 resizingMode, uint32 flags);
	// Rebuilds the archived children, in their order.
	void _InstantiateChildren(BMessage* archive);
	void _Attach(BWindow* window);
	void _CallAttachedHooks();
	void _Detach();
	void _CallDetachedHooks();
	void _ParentResizedBy(float dw, float dh);
	void _ChildrenFollow(float dw, float dh);
	void _FrameChanged(BRect oldFrame);
	// A view that goes leaves no scroll bar pointing at it.
	void _ForgetScrollBars();
	BPrivate::DrawCommand* _Record(int32 kind, const pattern& p);
	void _RecordRect(int32 kind, BRect rect, const pattern& p);
	void _RunDraw();
	void _DrawTree();
	BView* _FindByName(const char* name) const;

	BRect fFrame;
	BPoint fScroll;
	uint32 fResizingMode;
	uint32 fFlags;
	int32 fHideLevel;
	BView* fParent;
	BWindow* fWindow;
	BList* fChildren;
	rgb_color fViewColor;
	rgb_color fHighColor;
	rgb_color fLowColor;
	BFont fFont;
	BPrivate::WidgetText fAccessibleName;
	drawing_mode fDrawingMode;
	float fPenSize;
	BPoint fPenLocation;
	bool fNeedsDraw;
	bool fAttached; // its attach hooks have run
	bool fIsTopView;
	uint32 fChangeCount;
	BPrivate::ViewDrawing* fDrawing;
	BPrivate::ViewDrawing* fRecording; // while Draw() runs
};

#endif // _VIEW_H
