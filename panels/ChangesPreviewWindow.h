#ifndef CHANGES_PREVIEW_WINDOW_H
#define CHANGES_PREVIEW_WINDOW_H

#include <Entry.h>
#include <Window.h>

#include <vector>

#include "panels/ChangePlan.h"

class BListView;
class BatchWork;

// Lists what a panel's Apply would do to each selected file: each field it changes, old ->
// new, its new name, or why it leaves the file alone; by the plans the run itself follows.
// The list is made on the window's own thread, so that the main window is never kept
// waiting by the files.
class ChangesPreviewWindow : public BWindow
{
public:
	// Takes the work, as Apply would start it.
	ChangesPreviewWindow(BatchWork* work, const std::vector<entry_ref>& refs);
	virtual ~ChangesPreviewWindow() override;

	virtual void MessageReceived(BMessage* message) override;

	// The lines that show what the plan does to the file of that name.
	static std::vector<BString> LinesFor(const char* name, const ChangePlan& plan);

private:
	void _Fill();

	BatchWork* fWork;
	std::vector<entry_ref> fRefs;
	BListView* fListView;
};

#endif // CHANGES_PREVIEW_WINDOW_H
