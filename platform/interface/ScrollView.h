#ifndef _SCROLL_VIEW_H
#define _SCROLL_VIEW_H

#include <View.h>

class BScrollBar;

// A border around a target view with optional scroll bars along its right and bottom
// edges. The target becomes the scroll view's child; the frame grows by the border and
// by B_V_SCROLL_BAR_WIDTH or B_H_SCROLL_BAR_HEIGHT for each bar asked for.
class BScrollView : public BView
{
public:
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	            uint32 flags = 0, bool horizontal = false, bool vertical = false,
	            border_style border = B_FANCY_BORDER);
	// A deep archive brings back the target and the bars, aimed at it again.
	BScrollView(BMessage* archive);
	virtual ~BScrollView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void FrameResized(float newWidth, float newHeight) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	// NULL for a bar that was not asked for.
	BScrollBar* ScrollBar(orientation posture) const;
	BView* Target() const;
	border_style Border() const;

private:
	void _AimBars();
	static float _BorderSize(border_style border);
	static BRect _ComputeFrame(BRect targetFrame, bool horizontal, bool vertical,
	                           border_style border);

	BView* fTarget;
	BScrollBar* fHorizontalBar;
	BScrollBar* fVerticalBar;
	border_style fBorder;
};

#endif // _SCROLL_VIEW_H
