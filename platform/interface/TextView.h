#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

#include <View.h>

class BString;

// An editable text. In a text control it is the field the user types into.
class BTextView : public BView
{
public:
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);
	BTextView(BMessage* archive);
	virtual ~BTextView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void MakeFocus(bool focus = true) override;
	virtual void GetPreferredSize(float* width, float* height) override;
	// The name of the control it is part of.
	virtual const char* AccessibleName() const override;

	void SetText(const char* text);
	const char* Text() const;
	int32 TextLength() const;
	void SetTextRect(BRect rect);
	BRect TextRect() const;
	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	void SetAlignment(alignment flag);
	alignment Alignment() const;
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;
	void Select(int32 startOffset, int32 endOffset);
	void GetSelection(int32* startOffset, int32* endOffset) const;
	void SelectAll();

protected:
	// Text typed by the user: refused while not editable.
	virtual void _ApplyInput(BMessage* input) override;

private:
	friend class BTextControl;

	// Owned by the view: both constructors allocate it and the destructor deletes it, so Text()
	// has a string to return even when the text is empty.
	BString* fText;
	BRect fTextRect;
	bool fEditable;
	bool fSelectable;
	alignment fAlignment;
	// Negative for no limit. It cuts typed text only, not text given to SetText().
	int32 fMaxBytes;
	// Byte offsets into fText, kept so that 0 <= start <= end <= length.
	int32 fSelectionStart;
	int32 fSelectionEnd;
};

#endif // _TEXT_VIEW_H
