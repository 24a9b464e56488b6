#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>

class BString;
class BTextView;

// A label and a one-line text field (a BTextView child) to the right of the divider.
// Committed user text invokes the control's message; a disabled control cannot be edited.
class BTextControl : public BControl
{
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
	             BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	             uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BTextControl(BMessage* archive);
	virtual ~BTextControl();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void FrameResized(float newWidth, float newHeight) override;
	virtual void GetPreferredSize(float* width, float* height) override;
	virtual void MakeFocus(bool focus = true) override;

	virtual void SetText(const char* text);
	const char* Text() const;
	virtual void SetLabel(const char* label) override;
	// Its label; a field without one is named by the check box just before it.
	virtual const char* AccessibleName() const override;
	virtual void SetDivider(float xCoordinate);
	float Divider() const;
	virtual void SetEnabled(bool enabled) override;
	void SetAlignment(alignment forLabel, alignment forText);
	void GetAlignment(alignment* forLabel, alignment* forText) const;
	// The grey text the empty field shows in place of a value, such as why it has none.
	void SetPlaceholder(const char* text);
	const char* Placeholder() const;
	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	BTextView* TextView() const;

protected:
	virtual void _ApplyInput(BMessage* input) override;
	// The field follows the control's frame, in a window or not.
	virtual void _SizeChanged() override;

private:
	friend class BTextView;

	void _LayoutTextView();
	void _TextTyped(const char* text);

	BTextView* fTextView;
	BString* fPlaceholder;
	float fDivider;
	alignment fLabelAlignment;
	BMessage* fModificationMessage;
};

#endif // _TEXT_CONTROL_H
