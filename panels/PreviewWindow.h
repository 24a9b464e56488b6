#ifndef PREVIEW_WINDOW_H
#define PREVIEW_WINDOW_H

#include <Window.h>

class BListView;

// A window that lists, line by line, what a batch would do. The lines are made by Fill()
// on the window's own thread, so that the main window is never kept waiting by the files.
class PreviewWindow : public BWindow
{
public:
	PreviewWindow(BRect frame, const char* title);
	virtual ~PreviewWindow() override;

	virtual void MessageReceived(BMessage* message) override;

protected:
	// Adds the lines to ListView(); called once the window runs.
	virtual void Fill() = 0;
	// Takes every line away, to fill the list anew.
	void Empty();
	BListView* ListView() const { return fListView; }

private:
	BListView* fListView;
};

#endif // PREVIEW_WINDOW_H
