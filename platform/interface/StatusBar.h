#ifndef _STATUS_BAR_H
#define _STATUS_BAR_H

#include <String.h>
#include <View.h>

// A progress bar with a label and a text at its left, a trailing label and a trailing
// text at its right, and a value from 0 to its maximum.
class BStatusBar : public BView
{
public:
	BStatusBar(BRect frame, const char* name, const char* label = NULL,
	           const char* trailingLabel = NULL);
	BStatusBar(BMessage* archive);
	virtual ~BStatusBar();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void Draw(BRect updateRect) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	virtual void SetBarColor(rgb_color color);
	virtual void SetBarHeight(float height);
	virtual void SetText(const char* string);
	virtual void SetTrailingText(const char* string);
	virtual void SetMaxValue(float max);

	// Adds delta to the value (kept within 0 and the maximum); a NULL text leaves the
	// current one.
	virtual void Update(float delta, const char* text = NULL, const char* trailingText = NULL);
	// Value 0, maximum 100, texts emptied, labels replaced (NULL empties them).
	virtual void Reset(const char* label = NULL, const char* trailingLabel = NULL);
	virtual void SetTo(float value, const char* text = NULL, const char* trailingText = NULL);

	float CurrentValue() const;
	float MaxValue() const;
	rgb_color BarColor() const;
	float BarHeight() const;
	const char* Text() const;
	const char* TrailingText() const;
	const char* Label() const;
	const char* TrailingLabel() const;

private:
	bool _SetString(BString* field, const char* value);

	BString fLabel;
	BString fTrailingLabel;
	BString fText;
	BString fTrailingText;
	float fMax;
	float fValue;
	float fBarHeight;
	rgb_color fBarColor;
};

#endif // _STATUS_BAR_H
