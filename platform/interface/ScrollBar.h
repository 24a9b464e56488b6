#ifndef _SCROLL_BAR_H
#define _SCROLL_BAR_H

#include <View.h>

// A bar that scrolls its target along one axis. Its value is the target's scroll
// position; the range 0 to 0 means there is nothing to scroll.
class BScrollBar : public BView
{
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	           orientation direction);
	BScrollBar(BMessage* archive);
	virtual ~BScrollBar();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	// Hook: the value changed (by code, by the user or by the target's ScrollTo). The
	// default scrolls the target to the new value.
	virtual void ValueChanged(float newValue);
	virtual void Draw(BRect updateRect) override;

	void SetValue(float value);
	float Value() const;
	void SetProportion(float ratio);
	float Proportion() const;
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	void SetTarget(const char* targetName);
	BView* Target() const;
	orientation Orientation() const;

	// True when the range allows any scrolling.
	bool _CanScroll() const;

private:
	friend class BView;

	virtual void _ApplyInput(BMessage* input) override;

	// The target scrolled: the bar follows without scrolling it back.
	void _TargetScrolled(float position);

	BView* fTarget;
	float fMin;
	float fMax;
	float fValue;
	float fProportion;
	float fSmallStep;
	float fLargeStep;
	orientation fOrientation;
};

#endif // _SCROLL_BAR_H
