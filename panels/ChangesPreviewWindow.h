#ifndef CHANGES_PREVIEW_WINDOW_H
#define CHANGES_PREVIEW_WINDOW_H

#include <Entry.h>

#include <vector>

#include "panels/ChangePlan.h"
#include "panels/PreviewWindow.h"

class BatchWork;

// Lists what a panel's Apply would do to each selected file: each field it changes, old ->
// new, its new name, or why it leaves the file alone; by the plans the run itself follows.
class ChangesPreviewWindow : public PreviewWindow
{
public:
	// Takes the work, as Apply would start it.
	ChangesPreviewWindow(BatchWork* work, const std::vector<entry_ref>& refs);
	virtual ~ChangesPreviewWindow() override;

	// The lines that show what the plan does to the file of that name.
	static std::vector<BString> LinesFor(const char* name, const ChangePlan& plan);

protected:
	virtual void Fill() override;

private:
	BatchWork* fWork;
	std::vector<entry_ref> fRefs;
};

#endif // CHANGES_PREVIEW_WINDOW_H
