#ifndef _LIST_ITEM_H
#define _LIST_ITEM_H

#include <Archivable.h>
#include <Rect.h>
#include <WidgetText.h>

class BFont;
class BMessage;
class BView;

// One row of a list view. The list owns the selection; an item holds what it shows and
// how high its row is.
class BListItem : public BArchivable
{
public:
	BListItem(uint32 outlineLevel = 0, bool expanded = true);
	BListItem(BMessage* archive);
	virtual ~BListItem();

	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	float Height() const;
	float Width() const;
	void SetHeight(float height);
	void SetWidth(float width);

	// Whether the list that holds the item has its row selected.
	bool IsSelected() const;

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	void SetExpanded(bool expanded);
	bool IsExpanded() const;
	uint32 OutlineLevel() const;

	// Draws the row into the owner's recorded drawing; with complete set it first fills
	// the row with the owner's low colour.
	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
	// Recomputes the row's size for the owner's font.
	virtual void Update(BView* owner, const BFont* font);

private:
	// The list keeps the flag, with its count of selected rows.
	friend class BListView;

	float fWidth;
	float fHeight;
	uint32 fOutlineLevel;
	bool fEnabled;
	bool fExpanded;
	bool fSelected;
};

// A row that shows one line of text, copied when set.
class BStringItem : public BListItem
{
public:
	BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);
	BStringItem(BMessage* archive);
	virtual ~BStringItem();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) override;
	virtual void Update(BView* owner, const BFont* font) override;

	// Copies the text; the row shows it when it is next drawn.
	virtual void SetText(const char* text);
	const char* Text() const;

private:
	BPrivate::WidgetText fText;
};

#endif // _LIST_ITEM_H
