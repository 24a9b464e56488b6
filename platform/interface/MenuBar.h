#ifndef _MENU_BAR_H
#define _MENU_BAR_H

#include <Menu.h>

// The bar along the top of a window (or inside a menu field). Made to fit, it takes the
// window's width and one line of the plain font when it is added.
class BMenuBar : public BMenu
{
public:
	BMenuBar(BRect frame, const char* name,
	         uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	         menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	BMenuBar(BMessage* archive);
	virtual ~BMenuBar();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void GetPreferredSize(float* width, float* height) override;
	// The name of the control it is part of.
	virtual const char* AccessibleName() const override;

	bool ResizesToFit() const;

private:
	bool fResizeToFit;
};

#endif // _MENU_BAR_H
