#ifndef _STRING_VIEW_H
#define _STRING_VIEW_H

#include <View.h>
#include <WidgetText.h>

// One line of text that cannot be edited.
class BStringView : public BView
{
public:
	BStringView(BRect frame, const char* name, const char* text,
	            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	BStringView(BMessage* archive);
	virtual ~BStringView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void AttachedToWindow() override;
	// The width of the text and the height of the font.
	virtual void GetPreferredSize(float* width, float* height) override;

	void SetText(const char* text);
	const char* Text() const;
	void SetAlignment(alignment flag);
	alignment Alignment() const;

private:
	BPrivate::WidgetText fText;
	alignment fAlignment;
};

#endif // _STRING_VIEW_H
