#ifndef PICK_LIST_VIEW_H
#define PICK_LIST_VIEW_H

#include <View.h>

class BBox;
class BMenu;

// Holds several pages in a box and shows one of them at a time, chosen from a pop-up menu
// that is the box's label. The pop-up lists the pages by their view names.
class PickListView : public BView
{
public:
	// The selected index when no page is shown, and IndexOf() of a view that is no page.
	static constexpr int32 kNoSelection = -999;
	static constexpr int32 kNotAPage = -888;

	PickListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	             border_style border);
	PickListView(BMessage* archive);
	virtual ~PickListView() override;

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void AttachedToWindow() override;

	// Appends a page, hidden; the switcher grows to hold it.
	virtual void AddView(BView* view);

	void MenuSelectionChanged(BMessage* message);
	// The content rectangle in the box's coordinates.
	BRect BoxBounds() const;
	// The height that shows the whole switcher.
	float FullHeight() const;
	// Shows at most this height of the switcher, the rest reached by scrolling, for a
	// window too short for all of it; the pages keep their size.
	void SetShownHeight(float height);

	void RemoveView(BView* view);
	void RemoveView(int32 index);
	// Locks the window itself, so any thread may call it.
	void SelectView(BView* view);
	void SelectView(int32 index);

	BView* SelectedView() const;
	int32 SelectedIndex() const;
	bool IsSelected(BView* view) const;
	bool IsSelected(int32 index) const;
	int32 CountViews() const;
	BView* ViewAt(int32 index) const;
	int32 IndexOf(BView* view) const;

private:
	void _BuildBox(border_style border);

	BBox* fBox;
	BMenu* fMenu;
	int32 fSelectedIndex;
};

#endif // PICK_LIST_VIEW_H
