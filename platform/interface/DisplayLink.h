#ifndef _DISPLAY_LINK_H
#define _DISPLAY_LINK_H

#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BWindow;

namespace BPrivate {

// How the model tells the display what to mirror. The model never waits for the display:
// every call returns at once, and the display reads the state later under the window's
// lock. Windows and views are named by their handler Token() wherever they are kept
// beyond the call.
class DisplayLink
{
public:
	virtual ~DisplayLink();

	// The window became visible or invisible (after Show or Hide changed that).
	virtual void WindowShown(BWindow* window) = 0;
	virtual void WindowHidden(BWindow* window) = 0;
	// Some state of the window or one of its views changed: a sync is wanted. Called with
	// the window locked, at most once until the display calls BWindow::_SyncStarted().
	virtual void WindowChanged(BWindow* window) = 0;
	// The changes asked for by WindowChanged() should show now, ahead of the rate at which
	// the display otherwise takes them (BWindow::Flush). Called with the window locked.
	virtual void WindowFlushed(BWindow* window) = 0;
	// The window is about to be deleted; called with the window locked.
	virtual void WindowQuitting(BWindow* window) = 0;
	// The system beep.
	virtual void Beep() = 0;
};

// The display in use, or NULL without one (model-only tests). Set once by the display on
// the main thread, before any window is shown.
DisplayLink* display_link();
void set_display_link(DisplayLink* link);

// One drawing call made in BView::Draw(), in the view's own coordinates.
struct DrawCommand
{
	enum class Kind
	{
		kFillRect,
		kStrokeRect,
		kStrokeLine,
		kFillEllipse,
		kStrokeEllipse,
		kDrawString,
		kDrawBitmap,
	};

	Kind kind;
	rgb_color color; // the high colour, or the low one for B_SOLID_LOW
	drawing_mode mode;
	float penSize;
	BRect rect;   // rectangles, ellipses, bitmap destination
	BPoint start; // lines, and the base line start of strings
	BPoint end;
	std::string text; // strings
	float fontSize;
	int32 bitmapWidth; // bitmaps, copied as RGBA32 rows
	int32 bitmapHeight;
	std::vector<uint8> bitmapBits;
};

// What a view's last Draw() recorded. The first command fills the bounds with the view
// colour (unless it is B_TRANSPARENT_COLOR), as the platform does before Draw().
class ViewDrawing
{
public:
	std::vector<DrawCommand> commands;
};

} // namespace BPrivate

#endif // _DISPLAY_LINK_H
