#ifndef _BOX_H
#define _BOX_H

#include <View.h>
#include <WidgetText.h>

// A border around its children, with a label text or a label view in the top border.
// A label view is the box's child 0; views added later come after it.
class BBox : public BView
{
public:
	BBox(BRect frame, const char* name = NULL, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	     uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
	     border_style border = B_FANCY_BORDER);
	BBox(BMessage* archive);
	virtual ~BBox();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void AttachedToWindow() override;
	virtual void FrameResized(float newWidth, float newHeight) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	virtual void SetBorder(border_style border);
	border_style Border() const;
	virtual void SetLabel(const char* label);
	// The view takes the label's place (and child 0); the box deletes the previous one.
	status_t SetLabel(BView* labelView);
	const char* Label() const;
	BView* LabelView() const;

private:
	void _PlaceLabelView();
	void _RemoveLabel();

	BPrivate::WidgetText fLabel;
	BView* fLabelView;
	border_style fBorder;
};

#endif // _BOX_H
