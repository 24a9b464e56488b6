#ifndef _CONTROL_H
#define _CONTROL_H

#include <Invoker.h>
#include <View.h>
#include <WidgetText.h>

// A view with a label, a value and an enabled state that sends its message to its target
// when the user changes it. Setting the value in code sends nothing.
class BControl : public BView, public BInvoker
{
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
	         uint32 resizingMode, uint32 flags);
	BControl(BMessage* archive);
	virtual ~BControl();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	// Without a target of its own, the control sends to its window.
	virtual void AttachedToWindow() override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void MakeFocus(bool focus = true) override;

	virtual void SetLabel(const char* label);
	// Its label.
	virtual const char* AccessibleName() const override;
	const char* Label() const;
	virtual void SetValue(int32 value);
	int32 Value() const;
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	// Sends a copy of the message (or of the control's own) with "when" and "source"
	// to the target; nothing when both are NULL.
	virtual status_t Invoke(BMessage* message = NULL) override;

protected:
	// For the widgets: true when user input may change the control, that is when it is
	// enabled and shown.
	bool _AcceptsInput() const;
	// The natural size of a mark (a box or a dot) of markSize beside the label.
	void _GetMarkedLabelSize(float markSize, float* width, float* height);

private:
	BPrivate::WidgetText fLabel;
	int32 fValue;
	bool fEnabled;
};

#endif // _CONTROL_H
