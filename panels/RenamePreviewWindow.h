#ifndef RENAME_PREVIEW_WINDOW_H
#define RENAME_PREVIEW_WINDOW_H

#include <Window.h>

#include <vector>

#include "panels/NAWork.h"

class BListView;

// Lists what Name & Attributes would do to each file: its new name, or why it keeps its
// own. The list is made on the window's own thread, so that the main window is never kept
// waiting by the files.
class RenamePreviewWindow : public BWindow
{
public:
	RenamePreviewWindow(NAWork::direction way, const char* pattern,
	                    const std::vector<entry_ref>& refs);
	virtual ~RenamePreviewWindow() override;

	virtual void MessageReceived(BMessage* message) override;

	// The line that shows one file's fate.
	static BString LineFor(const NAWork::PreviewLine& line);

	// Shows the files given as refs ("refs") in place of the ones shown: the preview
	// follows the list's selection, and what a batch has changed.
	static const uint32 kShowRefs = 'shrf';

private:
	void _Fill();
	void _ShowRefs(BMessage* message);
	void _Empty();

	NAWork::direction fDirection;
	BString fPattern;
	std::vector<entry_ref> fRefs;
	BListView* fListView;
};

#endif // RENAME_PREVIEW_WINDOW_H
