#include <Box.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Message.h>

namespace {

const char* const kLabelField = "_label";
const char* const kBorderField = "_style";
const char* const kLabelViewField = "_lblview";

// Where a label view sits: in the top border, a little in from the left.
const float kLabelLeft = 10;

} // namespace

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags), fLabelView(NULL), fBorder(border)
{
}

BBox::BBox(BMessage* archive)
    : BView(archive), fLabel(archive->GetString(kLabelField, NULL)), fLabelView(NULL),
      fBorder(border_style(archive->GetInt32(kBorderField, B_FANCY_BORDER)))
{
	// The label view came back with the other children, as child 0, unless its class is
	// unknown here: then child 0 is a plain child and must not be taken for the label.
	const char* labelViewName = archive->GetString(kLabelViewField, NULL);
	BView* first = ChildAt(0);
	if (labelViewName != NULL && first != NULL &&
	    strcmp(first->Name() != NULL ? first->Name() : "", labelViewName) == 0)
		fLabelView = first;
}

BBox::~BBox()
{
}

BArchivable*
BBox::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BBox"))
		return NULL;
	return new BBox(archive);
}

status_t
BBox::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status != B_OK)
		return status;
	if (Label() != NULL)
		archive->AddString(kLabelField, Label());
	if (deep && LabelView() != NULL) {
		const char* name = LabelView()->Name();
		archive->AddString(kLabelViewField, name != NULL ? name : "");
	}
	return archive->AddInt32(kBorderField, fBorder);
}

void
BBox::AttachedToWindow()
{
	BView::AttachedToWindow();
	SetViewColor(Parent() != NULL ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
	// The label view may know its natural size only now.
	_PlaceLabelView();
}

void
BBox::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
}

void
BBox::GetPreferredSize(float* width, float* height)
{
	float labelWidth = 0;
	float labelHeight = 0;
	if (LabelView() != NULL) {
		labelWidth = LabelView()->Bounds().Width();
		labelHeight = LabelView()->Bounds().Height();
	} else if (Label() != NULL) {
		font_height fontHeight;
		GetFontHeight(&fontHeight);
		labelWidth = ceilf(StringWidth(Label()));
		labelHeight = ceilf(fontHeight.ascent + fontHeight.descent);
	}
	if (width != NULL)
		*width = labelWidth + 2 * kLabelLeft;
	if (height != NULL)
		*height = labelHeight + kLabelLeft;
}

void
BBox::SetBorder(border_style border)
{
	if (border == fBorder)
		return;
	fBorder = border;
	Invalidate();
	_StateChanged();
}

border_style
BBox::Border() const
{
	return fBorder;
}

void
BBox::SetLabel(const char* label)
{
	if (LabelView() == NULL && fLabel.Is(label))
		return;
	// Copied before the old label goes: it may be a part of it.
	BPrivate::WidgetText copy(label);
	_RemoveLabel();
	fLabel = copy;
	Invalidate();
	_StateChanged();
}

status_t
BBox::SetLabel(BView* labelView)
{
	if (labelView != NULL && labelView == LabelView())
		return B_OK;
	// A view in use elsewhere is refused before anything changes: the old label stays and the box
	// does not take the view.
	if (labelView != NULL && (labelView->Parent() != NULL || labelView->Window() != NULL))
		return B_BAD_VALUE;
	_RemoveLabel();
	if (labelView != NULL) {
		// Goes in front of the other children, as LabelView() accepts the view only as child 0.
		AddChild(labelView, ChildAt(0));
		fLabelView = labelView;
		_PlaceLabelView();
	}
	Invalidate();
	_StateChanged();
	return B_OK;
}

const char*
BBox::Label() const
{
	return fLabel.String();
}

BView*
BBox::LabelView() const
{
	// The label view counts only while it is still child 0.
	return fLabelView != NULL && ChildAt(0) == fLabelView ? fLabelView : NULL;
}

void
BBox::_PlaceLabelView()
{
	BView* labelView = LabelView();
	if (labelView == NULL)
		return;
	BRect frame = labelView->Frame();
	// A view that already has a size keeps it.
	if (frame.Width() <= 0 || frame.Height() <= 0)
		labelView->ResizeToPreferred();
	labelView->MoveTo(kLabelLeft, 0);
}

void
BBox::_RemoveLabel()
{
	fLabel.Set(NULL);
	BView* labelView = LabelView();
	fLabelView = NULL;
	if (labelView == NULL)
		return;
	RemoveChild(labelView);
	delete labelView;
}
