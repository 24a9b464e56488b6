#include "shell/AppWindow.h"

#include <signal.h>
#include <stdio.h>

#include <typeinfo>

#include <Alert.h>
#include <Application.h>
#include <Archivable.h>
#include <Catalog.h>
#include <Invoker.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <StatusBar.h>
#include <String.h>

#include "core/MessageCodes.h"
#include "panels/JournalFolder.h"
#include "settings/Preferences.h"
#include "settings/SettingsFile.h"
#include "shell/AppView.h"
#include "shell/Application.h"

#include "Version.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "AppWindow"

static const char* const kTitle = "The Quorvane (2003 Remix)";
static const char* const kSettingsFileName = "window";
static const window_type kType = B_TITLED_WINDOW;
static const uint32 kFlags = B_ASYNCHRONOUS_CONTROLS;
static const BRect kDefaultFrame(200, 200, 700, 600);
static const float kMinWidth = 500;
static const float kMaxWidth = 2000;
static const float kMinHeight = 400;
static const float kMaxHeight = 2000;
// The file list gets at least this width beside the panels when the window opens.
static const float kMinListWidth = 220;
static const char kClearListKey = 'K';

AppWindow::AppWindow()
    : BWindow(kDefaultFrame, kTitle, kType, kFlags, B_CURRENT_WORKSPACE), fAppView(NULL),
      fUndoItem(NULL), fShowValuesItem(NULL), fValuesFromMenu(NULL), fQuitWhenWorkFinished(false)
{
	InitWindow();
	// A first start shows the columns of a fresh list side by side; a saved frame is the
	// user's own.
	if (fAppView->ShowsValues())
		_MakeRoomForList(fAppView->ListWidthForColumns());
}

AppWindow::AppWindow(BMessage* archive)
    : BWindow(archive), fAppView(NULL), fUndoItem(NULL), fShowValuesItem(NULL),
      fValuesFromMenu(NULL), fQuitWhenWorkFinished(false)
{
	InitWindow();
}

AppWindow::~AppWindow()
{
}

AppWindow*
AppWindow::CreateWindow()
{
	// Only an archive of this window is taken; anything else, and a frame no window can
	// have, opens the default frame.
	BMessage archive;
	if (SettingsFile(kSettingsFileName).Load(&archive) == B_OK &&
	    validate_instantiation(&archive, "AppWindow")) {
		_RemoveArchivedViews(&archive);
		BPrivate::use_default_frame_unless_usable(&archive, kDefaultFrame);
		// A frame no window can have opens the window as a first start does.
		BRect frame;
		if (archive.FindRect("_frame", &frame) == B_OK && frame != kDefaultFrame)
			return new AppWindow(&archive);
	}
	return new AppWindow();
}

// The file gives the window's own settings only. A view archived in it (the window's
// settings hold none) would stand beside the views the window builds itself, under the
// same names, so none is rebuilt from it.
void
AppWindow::_RemoveArchivedViews(BMessage* archive)
{
	char* found = NULL;
	type_code type;
	while (archive->GetInfo(B_MESSAGE_TYPE, 0, &found, &type) == B_OK) {
		BString name(found);
		archive->RemoveName(name.String());
	}
}

void
AppWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_APPLY:
			fAppView->Apply();
			break;
		case MSG_UNDO_BATCH:
			fAppView->UndoLastBatch();
			break;
		case MSG_PREVIEW_RENAMES:
			fAppView->PreviewRenames();
			break;
		case MSG_PREVIEW_CHANGES:
			fAppView->PreviewChanges();
			break;
		case MSG_BATCH_STATE_CHANGED:
			_BatchStateChanged();
			break;
		case MSG_SELECT_VIEW:
			fAppView->SelectView(message->GetInt32(kIndexField, -1));
			break;
		case MSG_CLEAR_LIST:
			fAppView->ClearList();
			break;
		case MSG_CLEAR_LIST_KEY:
			_AskToClearList();
			break;
		case MSG_CLEAR_LIST_ANSWERED:
			_ClearListAnswered(message);
			break;
		case MSG_SAVE_WINDOW_SETTINGS:
			SaveWindowSettings();
			break;
		case MSG_SHOW_PREFERENCES:
			if (prefs != NULL)
				prefs->Show();
			break;
		case MSG_NEXT_ENTRY:
			fAppView->NextItem();
			break;
		case MSG_PREVIOUS_ENTRY:
			fAppView->PrevItem();
			break;
		case MSG_FIRST_ENTRY:
			fAppView->FirstItem();
			break;
		case MSG_LAST_ENTRY:
			fAppView->LastItem();
			break;
		case MSG_SELECT_ALL:
			fAppView->SelectAllItems();
			break;
		case MSG_SHOW_VALUES:
			fAppView->SetShowValues(!fAppView->ShowsValues());
			_MarkListItems();
			break;
		case MSG_VALUES_FROM:
			fAppView->SetValuesFrom(message->GetInt32(kIndexField, -1));
			_MarkListItems();
			break;
		case MSG_SORT_BY_NAME:
			fAppView->SortByName();
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;
		case B_REFS_RECEIVED:
			fAppView->MessageReceived(message);
			break;
		default:
			BWindow::MessageReceived(message);
	}
}

bool
AppWindow::QuitRequested()
{
	_StopAdding();
	// A running batch is let finish in sight, its progress showing; the window closes
	// when it ends.
	if (fAppView->IsBusy()) {
		fQuitWhenWorkFinished = true;
		BStatusBar* statusBar = dynamic_cast<BStatusBar*>(FindView("statusBar"));
		if (statusBar != NULL)
			statusBar->SetTrailingText(B_TRANSLATE("Quits when the batch ends"));
		return false;
	}
	if (be_app != NULL && typeid(*be_app) == typeid(Application)) {
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

	// Add-on mode: the host's application stays; this window ends the run.
	if (prefs != NULL && prefs->Lock())
		prefs->Quit();
	return true;
}

void
AppWindow::_BatchStateChanged()
{
	_UpdateUndoItem();
	// The start and the end of a batch are what the user waits to see, and nothing else
	// pours in at either: they show at once.
	Flush();
	if (fQuitWhenWorkFinished && !fAppView->IsBusy())
		PostMessage(B_QUIT_REQUESTED);
}

void
AppWindow::_AskToClearList()
{
	BListView* list = dynamic_cast<BListView*>(FindView("listView"));
	if (fAppView->IsBusy() || list == NULL)
		return;
	int32 count = list->CountItems();
	if (count <= 1) {
		fAppView->ClearList();
		return;
	}
	char text[256];
	snprintf(text, sizeof(text),
	         B_TRANSLATE("Remove all %d entries from the list?\n\nThe files themselves stay as "
	                     "they are."),
	         (int)count);
	BAlert* alert = new BAlert(B_TRANSLATE("Clear List"), text, B_TRANSLATE("Cancel"),
	                           B_TRANSLATE("Clear List"), NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	alert->Go(new BInvoker(new BMessage(MSG_CLEAR_LIST_ANSWERED), this));
}

void
AppWindow::_ClearListAnswered(BMessage* message)
{
	if (message->GetInt32("which", 0) == 1)
		fAppView->ClearList();
}

void
AppWindow::_StopAdding()
{
	thread_id thread = find_thread(kAddRefsThreadName);
	if (thread != B_NAME_NOT_FOUND)
		send_signal(thread, SIGQUIT);
	// One adding thread runs per drop; every one of them is stopped, not only the first.
	fAppView->StopAddingThreads();
}

void
AppWindow::InitWindow()
{
	SetTitle(kTitle);
	SetType(kType);
	SetFlags(kFlags);
	SetSizeLimits(kMinWidth, kMaxWidth, kMinHeight, kMaxHeight);
	SetWorkspaces(B_CURRENT_WORKSPACE);
	// A frame from a damaged file is brought within the limits.
	ResizeTo(Bounds().Width(), Bounds().Height());

	BMenuBar* menuBar = _BuildMenuBar();
	AddChild(menuBar);
	SetKeyMenuBar(menuBar);
	// A key pressed by mistake must not empty a long list: by its key, Clear List asks.
	AddShortcut(kClearListKey, B_COMMAND_KEY, new BMessage(MSG_CLEAR_LIST_KEY));

	float menuHeight = menuBar->Bounds().Height() + 1;
	BRect frame = Bounds();
	frame.top += menuHeight;
	fAppView = new AppView(frame);
	AddChild(fAppView);

	float available = Bounds().Height() - menuHeight;
	float preferredHeight;
	fAppView->GetPreferredSize(NULL, &preferredHeight);
	if (available < preferredHeight)
		ResizeBy(0, preferredHeight - available);
	_MakeRoomForList(kMinListWidth);
	SetSizeLimits(kMinWidth, kMaxWidth, preferredHeight, kMaxHeight);
	_UpdateUndoItem();
	_MarkListItems();
}

void
AppWindow::_UpdateUndoItem()
{
	fUndoItem->SetEnabled(!fAppView->IsBusy() && JournalFolder::HasJournal());
}

void
AppWindow::_MakeRoomForList(float width)
{
	// The panels are as wide as they need; a list squeezed beside them shows no names.
	BView* list = FindView("scrollView");
	if (list == NULL)
		return;
	float listWidth = list->Frame().Width();
	if (listWidth < width)
		ResizeBy(width - listWidth, 0);
}

BMenuBar*
AppWindow::_BuildMenuBar()
{
	// No item gets a target of its own, so each sends its message to the window that holds the
	// bar.
	BMenuBar* menuBar = new BMenuBar(BRect(0, 0, 0, 0), "menuBar",
	                                 B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	menuBar->AddItem(_BuildFileMenu());
	menuBar->AddItem(_BuildEditMenu());
	menuBar->AddItem(_BuildFileListMenu());
	menuBar->AddItem(_BuildViewMenu());
	return menuBar;
}

BMenu*
AppWindow::_BuildFileMenu()
{
	BMenu* menu = new BMenu(B_TRANSLATE("File"), B_ITEMS_IN_COLUMN);
	menu->AddItem(new BMenuItem(B_TRANSLATE("About..."), new BMessage(B_ABOUT_REQUESTED)));
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem(B_TRANSLATE("Quit"), new BMessage(B_QUIT_REQUESTED), 'Q'));
	return menu;
}

BMenu*
AppWindow::_BuildEditMenu()
{
	BMenu* menu = new BMenu(B_TRANSLATE("Edit"), B_ITEMS_IN_COLUMN);
	fUndoItem = new BMenuItem(B_TRANSLATE("Undo Last Batch"), new BMessage(MSG_UNDO_BATCH), 'Z');
	menu->AddItem(fUndoItem);
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem(B_TRANSLATE("Apply Changes"), new BMessage(MSG_APPLY), 'M'));
	menu->AddItem(new BMenuItem(B_TRANSLATE("Preview Changes"), new BMessage(MSG_PREVIEW_CHANGES)));
	menu->AddItem(new BMenuItem(B_TRANSLATE("Preview Renames"), new BMessage(MSG_PREVIEW_RENAMES)));
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem(B_TRANSLATE("Save Window Settings"),
	                            new BMessage(MSG_SAVE_WINDOW_SETTINGS), 'S'));
	menu->AddItem(
	    new BMenuItem(B_TRANSLATE("Preferences"), new BMessage(MSG_SHOW_PREFERENCES), 'P'));
	return menu;
}

BMenu*
AppWindow::_BuildFileListMenu()
{
	BMenu* menu = new BMenu(B_TRANSLATE("File List"), B_ITEMS_IN_COLUMN);
	menu->AddItem(new BMenuItem(B_TRANSLATE("Next Entry"), new BMessage(MSG_NEXT_ENTRY), 'N'));
	menu->AddItem(
	    new BMenuItem(B_TRANSLATE("Previous Entry"), new BMessage(MSG_PREVIOUS_ENTRY), 'B'));
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem(B_TRANSLATE("First Entry"), new BMessage(MSG_FIRST_ENTRY), 'F'));
	menu->AddItem(new BMenuItem(B_TRANSLATE("Last Entry"), new BMessage(MSG_LAST_ENTRY), 'L'));
	menu->AddSeparatorItem();
	menu->AddItem(new BMenuItem(B_TRANSLATE("Select All"), new BMessage(MSG_SELECT_ALL), 'A'));
	menu->AddSeparatorItem();
	menu->AddItem(
	    new BMenuItem(B_TRANSLATE("Clear List"), new BMessage(MSG_CLEAR_LIST), kClearListKey));
	menu->AddSeparatorItem();
	fShowValuesItem =
	    new BMenuItem(B_TRANSLATE("Show Values in the List"), new BMessage(MSG_SHOW_VALUES));
	menu->AddItem(fShowValuesItem);
	// The item's index in the submenu is the store: attributes, then tags.
	fValuesFromMenu = new BMenu(B_TRANSLATE("Values From"));
	fValuesFromMenu->SetRadioMode(true);
	fValuesFromMenu->AddItem(
	    new BMenuItem(B_TRANSLATE("Attributes"), new BMessage(MSG_VALUES_FROM)));
	fValuesFromMenu->AddItem(new BMenuItem(B_TRANSLATE("Tags"), new BMessage(MSG_VALUES_FROM)));
	menu->AddItem(fValuesFromMenu);
	menu->AddItem(new BMenuItem(B_TRANSLATE("Sort by Name"), new BMessage(MSG_SORT_BY_NAME)));
	return menu;
}

BMenu*
AppWindow::_BuildViewMenu()
{
	// The item's position in its menu, its "index", is the panel's index.
	BMenu* menu = new BMenu(B_TRANSLATE("View Selection"), B_ITEMS_IN_COLUMN);
	menu->AddItem(new BMenuItem(B_TRANSLATE_CONTEXT(kEditorTitle, kPanelTitleContext),
	                            new BMessage(MSG_SELECT_VIEW), '1'));
	menu->AddItem(new BMenuItem(B_TRANSLATE_CONTEXT(kTagsAttributesTitle, kPanelTitleContext),
	                            new BMessage(MSG_SELECT_VIEW), '2'));
	menu->AddItem(new BMenuItem(B_TRANSLATE_CONTEXT(kNameAttributesTitle, kPanelTitleContext),
	                            new BMessage(MSG_SELECT_VIEW), '3'));
	return menu;
}

void
AppWindow::_MarkListItems()
{
	fShowValuesItem->SetMarked(fAppView->ShowsValues());
	BMenuItem* store = fValuesFromMenu->ItemAt(fAppView->ValuesFrom());
	if (store != NULL)
		store->SetMarked(true);
}

void
AppWindow::SaveWindowSettings()
{
	BMessage archive;
	// A shallow archive leaves out the child views, because InitWindow() builds them anew on
	// loading; archived ones would appear twice. It also records the class name that
	// CreateWindow() checks.
	if (Archive(&archive, false) != B_OK)
		return;
	// Written beside the old file and put in its place at once, so a failed save never
	// leaves the old file empty.
	SettingsFile(kSettingsFileName).Save(archive);
}

void
AppWindow::AboutRequested()
{
	BString text(kTitle);
	text += " ";
	text += kVersion;
	text += "\n";
	text += B_TRANSLATE("Quorvane was written by the Quorvane team.\n");
	text += B_TRANSLATE("Remixing done by the Quorvane team.");
	BAlert* alert = new BAlert("AboutBox", text.String(), B_TRANSLATE("Rock On!"), NULL, NULL,
	                           B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go(NULL);
}
