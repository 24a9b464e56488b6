#ifndef RENAME_PREVIEW_WINDOW_H
#define RENAME_PREVIEW_WINDOW_H

#include <vector>

#include "panels/NAWork.h"
#include "panels/PreviewWindow.h"

// Lists what Name & Attributes would do to each file: its new name, or why it keeps its
// own.
class RenamePreviewWindow : public PreviewWindow
{
public:
	RenamePreviewWindow(NAWork::direction way, const char* pattern,
	                    const std::vector<entry_ref>& refs);
	virtual void MessageReceived(BMessage* message) override;

	// The line that shows one file's fate.
	static BString LineFor(const NAWork::PreviewLine& line);

	// Shows the files given as refs ("refs") in place of the ones shown: the preview
	// follows the list's selection, and what a batch has changed.
	static const uint32 kShowRefs = 'shrf';

protected:
	virtual void Fill() override;

private:
	void _ShowRefs(BMessage* message);

	NAWork::direction fDirection;
	BString fPattern;
	std::vector<entry_ref> fRefs;
};

#endif // RENAME_PREVIEW_WINDOW_H
