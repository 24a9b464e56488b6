/*
 * Holds the selection a panel works on and joins it to a BatchWork, either for a preview or for a
 * run. Apply(), Reset() and NewWork() are empty defaults, so a panel that overrides none of them
 * just beeps on a preview.
 */
#include "panels/AddOnView.h"

#include <Beep.h>
#include <InterfaceDefs.h>

#include "panels/BatchWork.h"
#include "panels/ChangesPreviewWindow.h"
#include "panels/Selection.h"
#include "shell/EntryRefItem.h"

AddOnView::AddOnView(BRect frame, const char* name)
    : BView(frame, name, B_FOLLOW_ALL_SIDES, B_FULL_UPDATE_ON_RESIZE | B_NAVIGABLE_JUMP),
      fSelection(Selection::Empty()), fNextWithoutUndo(false)
{
}

AddOnView::~AddOnView()
{
}

void
AddOnView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	else
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

void
AddOnView::Show()
{
	BView::Show();
}

void
AddOnView::Hide()
{
	BView::Hide();
}

void
AddOnView::SelectionChanged(const std::shared_ptr<const Selection>& selection)
{
	// Never left null, as CountSelected(), SelectedAt() and StartWork() dereference it unchecked.
	fSelection = selection != NULL ? selection : Selection::Empty();
}

void
AddOnView::Apply()
{
}

void
AddOnView::Reset()
{
}

BatchWork*
AddOnView::NewWork()
{
	return NULL;
}

void
AddOnView::PreviewChanges()
{
	BatchWork* work = NewWork();
	if (work == NULL) {
		beep();
		return;
	}
	std::vector<entry_ref> refs;
	for (int32 i = 0; i < CountSelected(); i++) {
		EntryRefItem* item = SelectedAt(i);
		// Entries without an item or a reference are skipped, so the list may be shorter than
		// CountSelected().
		if (item != NULL && item->EntryRef() != NULL)
			refs.push_back(*item->EntryRef());
	}
	(new ChangesPreviewWindow(work, refs))->Show();
}

int32
AddOnView::CountSelected() const
{
	return fSelection->CountEntries();
}

EntryRefItem*
AddOnView::SelectedAt(int32 index) const
{
	return fSelection->EntryAt(index);
}

status_t
AddOnView::StartWork(BatchWork* work, thread_func function, const char* name)
{
	if (BatchWork::IsRunning()) {
		delete work;
		return B_BUSY;
	}
	work->TakeSelection(this, *fSelection);
	work->SetJournalled(!fNextWithoutUndo);
	// Cleared after one use, so the following run is journalled again; a start refused as busy
	// returns earlier and leaves it set.
	fNextWithoutUndo = false;
	return BatchWork::Start(work, function, name);
}
