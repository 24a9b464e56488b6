#ifndef APP_WINDOW_H
#define APP_WINDOW_H

#include <Window.h>

class AppView;
class BMenu;
class BMenuBar;
class BMenuItem;

// The program's main window: the menu bar over the AppView. It routes the menu commands
// to the view, keeps its frame in the "window" settings file on request, shows the About
// alert, and on closing ends the program or the add-on run.
class AppWindow : public BWindow
{
public:
	AppWindow();
	AppWindow(BMessage* archive);
	virtual ~AppWindow() override;

	virtual void MessageReceived(BMessage* message) override;
	virtual bool QuitRequested() override;

	// A new main window, hidden, from the window settings file when it can be read.
	static AppWindow* CreateWindow();

	void InitWindow();
	void SaveWindowSettings();
	void AboutRequested();

	AppView* MainView() const { return fAppView; }

private:
	BMenuBar* _BuildMenuBar();
	BMenu* _BuildFileMenu();
	BMenu* _BuildEditMenu();
	BMenu* _BuildFileListMenu();
	BMenu* _BuildViewMenu();
	void _AskToClearList();
	void _ClearListAnswered(BMessage* message);
	void _StopAdding();
	// Widens the window until the file list is at least width wide.
	void _MakeRoomForList(float width);
	void _UpdateUndoItem();
	void _MarkListItems();
	void _BatchStateChanged();
	static void _RemoveArchivedViews(BMessage* archive);

	AppView* fAppView;
	BMenuItem* fUndoItem;
	BMenuItem* fShowValuesItem;
	BMenu* fValuesFromMenu;
	// Asked to quit while a batch ran: quits when it has ended.
	bool fQuitWhenWorkFinished;
};

#endif // APP_WINDOW_H
