#ifndef _MENU_FIELD_H
#define _MENU_FIELD_H

#include <View.h>
#include <WidgetText.h>

class BMenu;
class BMenuBar;
class BMenuItem;

// A label and, right of the divider, a one-item menu bar that opens the field's menu.
// The field owns the menu; its item shows the menu's marked label, or the menu's name
// while nothing is marked.
class BMenuField : public BView
{
public:
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
	           uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	           uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	// A deep archive gives back the menu with its items and marked item; a shallow one
	// gives a field without a menu.
	BMenuField(BMessage* archive);
	virtual ~BMenuField();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void FrameResized(float newWidth, float newHeight) override;
	virtual void GetPreferredSize(float* width, float* height) override;
	// Its label.
	virtual const char* AccessibleName() const override;

	virtual void SetLabel(const char* label);
	const char* Label() const;
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	virtual void SetAlignment(alignment label);
	alignment Alignment() const;
	virtual void SetDivider(float xCoordinate);
	float Divider() const;

	BMenu* Menu() const;
	BMenuBar* MenuBar() const;
	BMenuItem* MenuItem() const;

private:
	friend class BMenu;

	void _BuildMenuBar();
	void _LayoutBar();
	// Called by the menu bar's item when the shown label changes.
	void _ShownLabelChanged();

	BPrivate::WidgetText fLabel;
	BMenu* fMenu;
	BMenuBar* fMenuBar;
	float fDivider;
	alignment fAlignment;
	bool fEnabled;
};

#endif // _MENU_FIELD_H
