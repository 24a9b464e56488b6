#ifndef BETTER_SCROLL_VIEW_H
#define BETTER_SCROLL_VIEW_H

#include <ScrollView.h>

class BScrollBar;
class ScrollViewCorner;

// A scroll view whose bars are sized from a data rectangle that its owner sets: the extent
// of the scrolled content in the target's coordinates.
class BetterScrollView : public BScrollView
{
public:
	BetterScrollView(const char* name, BView* target,
	                 uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = 0,
	                 bool horizontal = false, bool vertical = false, bool corner = false,
	                 border_style border = B_FANCY_BORDER);
	virtual ~BetterScrollView() override;

	virtual void AttachedToWindow() override;
	virtual void FrameResized(float newWidth, float newHeight) override;

	// With scrollToFit the target is scrolled back so that it shows no space beyond the
	// data.
	virtual void SetDataRect(BRect dataRect, bool scrollToFit = true);

	BRect DataRect() const;
	ScrollViewCorner* Corner() const;
	void UpdateScrollBars(bool scrollToFit);

private:
	void _ScrollToFit(float dataWidth, float dataHeight, BRect* bounds);
	bool _UpdateBar(BScrollBar* bar, float proportion, float dataStart, float dataSize,
	                float shownStart, float shownSize);
	void _UpdateCorner(bool scrollable);

	BRect fDataRect;
	BScrollBar* fHScrollBar;
	BScrollBar* fVScrollBar;
	ScrollViewCorner* fCorner;
	BView* fTarget;
};

#endif // BETTER_SCROLL_VIEW_H
