#include "shell/AppView.h"

#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>

#include <Alert.h>
#include <Beep.h>
#include <Button.h>
#include <Catalog.h>
#include <Entry.h>
#include <Invoker.h>
#include <List.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Messenger.h>
#include <NodeMonitor.h>
#include <NumberFormat.h>
#include <Path.h>
#include <ScrollBar.h>
#include <StatusBar.h>
#include <String.h>
#include <StringView.h>
#include <Window.h>

#include "core/MessageCodes.h"
#include "panels/AddOnView.h"
#include "panels/BatchWork.h"
#include "panels/EditorView.h"
#include "panels/EditorWork.h"
#include "panels/FormatTagsPreference.h"
#include "panels/JournalFolder.h"
#include "panels/NAView.h"
#include "panels/Selection.h"
#include "panels/TAView.h"
#include "panels/TagStores.h"
#include "panels/UndoWork.h"
#include "settings/Preferences.h"
#include "settings/SettingsFile.h"
#include "shell/EntryListView.h"
#include "shell/EntryRefItem.h"
#include "shell/ListedRefs.h"
#include "shell/RefsAdder.h"
#include "shell/ValueReaders.h"
#include "views/BetterScrollView.h"
#include "views/PickListView.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "AppView"

// The layout, in pixels.
static const float kSpacing = 6;
// The rows whose sort keys are copied in one hold of the window, after a walk.
static const int32 kSortStep = 10000;
static const bigtime_t kSortBreath = 200;
// How often the keys may be taken again when the rows change meanwhile, before the list is
// sorted under the lock.
static const int32 kSortAttempts = 3;
static const float kListBottomMargin = 50;
static const float kListInset = 12;
static const float kCountTextDrop = 15;
static const float kCountTextHeight = 10;
static const float kCountTextWidth = 150;
static const float kCountTextFontSize = 10;
static const float kButtonWidth = 70;
// The room a button's label needs beside it, left and right together.
static const float kButtonTextRoom = 16;
static const float kButtonHeight = 30;
static const float kStatusBarHeight = 35;
static const float kPreferredMargins = 3 * 10;
// The panel's bar lies within the margin around the panel's box.
static const float kPanelBarInset = 9;
static const float kPanelScrollStep = 20;

// The file list's own settings, beside the window's.
static const char* const kListSettingsName = "list";
static const char* const kShowValuesField = "showValues";
static const char* const kValuesFromField = "valuesFrom";
static const char* const kColumnsField = "columns";

namespace {

// A count as the user's locale writes it.
BString
number(int32 value)
{
	BString text;
	BNumberFormat().Format(text, value);
	return text;
}

// What a batch did, said at its end; nothing half-done is shown as done. Files whose own
// tags the batch left aside are told where to have them written too.
BString
batch_report(int32 entries, int32 failed, int32 ownTagsLeft)
{
	char text[256];
	if (failed > 0)
		snprintf(text, sizeof(text), B_TRANSLATE("%s written, %s could not be written"),
		         number(entries > failed ? entries - failed : 0).String(), number(failed).String());
	else
		snprintf(text, sizeof(text),
		         entries == 1 ? B_TRANSLATE("%d file written") : B_TRANSLATE("%d files written"),
		         (int)entries);
	BString report(text);
	if (ownTagsLeft > 0) {
		snprintf(text, sizeof(text),
		         ownTagsLeft == 1
		             ? B_TRANSLATE("; %d file has ID3v2, Vorbis or MP4 tags left as they were: "
		                           "Edit > Preferences, \"Also use ID3v2, Vorbis comment and MP4 "
		                           "tags\"")
		             : B_TRANSLATE("; %d files have ID3v2, Vorbis or MP4 tags left as they were: "
		                           "Edit > Preferences, \"Also use ID3v2, Vorbis comment and MP4 "
		                           "tags\""),
		         (int)ownTagsLeft);
		report += text;
	}
	return report;
}

BString
undo_report(int32 restored)
{
	char text[96];
	snprintf(text, sizeof(text), B_TRANSLATE("%s %s restored"), number(restored).String(),
	         restored == 1 ? B_TRANSLATE("file") : B_TRANSLATE("files"));
	return BString(text);
}

// An adding thread's argument: the view, a messenger to it (the thread reaches the window
// only through it) and the thread's own copy of the message.
struct AddRefsArgument
{
	AppView* view;
	BMessenger window;
	std::unique_ptr<BMessage> message;
};

} // namespace

// Set on an adding thread only: a SIGQUIT from outside may land on any thread, and only an
// adding thread ends itself on it.
static thread_local const BMessenger* sAddingWindow = NULL;

void
quit_requested(int signal)
{
	if (sAddingWindow != NULL)
		exit_thread(0);
}

AppView::AppView(BRect frame)
    : BView(frame, "AppView", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS),
      fPickListView(NULL), fPanelScrollBar(NULL), fListView(NULL), fScrollView(NULL),
      fSelectedStringView(NULL), fApplyButton(NULL), fResetButton(NULL), fStatusBar(NULL),
      fBusy(false), fListedRefs(new ListedRefs), fBatchEntries(0), fRestored(-1),
      fValueReaders(NULL), fValuesFrom(ValueReaders::kAttributes), fReadNext(-1), fReadSortCount(0),
      fReadChangedPosted(false)
{
}

AppView::~AppView()
{
	StopAddingThreads();
	stop_watching(BMessenger(this));
	// The readers post to this view: they end before it goes.
	delete fValueReaders;
	if (fListView != NULL) {
		_SaveListSettings();
		_DeleteEntries();
	}
	delete fListedRefs;
}

void
AppView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_APPLY:
			Apply();
			break;
		case MSG_RESET:
			Reset();
			break;
		case MSG_WORK_STARTED:
			_WorkStarted();
			break;
		case MSG_WORK_FINISHED:
			_WorkFinished(message->GetInt32(kFailedField, 0),
			              message->GetInt32(kOwnTagsLeftField, 0),
			              message->GetBool(kCancelledField, false));
			break;
		case MSG_SELECTION_CHANGED:
			_ClearBatchReport();
			SelectionChanged();
			break;
		case MSG_PROGRESS_MAX:
			fBatchEntries = message->GetInt32(kMaxValueField, 0);
			fStatusBar->SetMaxValue((float)fBatchEntries);
			break;
		case MSG_PROGRESS_STEP:
			fStatusBar->Update(1.0);
			break;
		case MSG_PROGRESS_RESET:
			fStatusBar->Reset("0%", "100%");
			break;
		case MSG_SORT_LIST:
			fListView->Invalidate();
			fListView->SortByColumn();
			break;
		case MSG_VALUES_READ:
			_ValuesRead(message);
			break;
		case MSG_ROWS_SHOWN:
			_ReadRows(message->GetInt32(kFromField, 0), message->GetInt32(kToField, -1));
			break;
		case MSG_EDIT_VALUE:
			_EditValue(message);
			break;
		case MSG_COLUMNS_CHANGED:
			_FitDataRect();
			break;
		case B_NODE_MONITOR:
			_NodeChanged(message);
			break;
		case MSG_READ_CHANGED:
			_ReadChanged();
			break;
		case MSG_ENTRY_RENAMED:
			_EntryRenamed(message);
			break;
		case MSG_UNDO_FINISHED:
			_UndoFinished(message);
			break;
		case MSG_JOURNAL_FAILED:
			_JournalFailed(message);
			break;
		case MSG_JOURNAL_ALERT_ANSWERED:
			_JournalAlertAnswered(message);
			break;
		case MSG_SELECT_VIEW:
			SelectView(message->GetInt32(kIndexField, PickListView::kNoSelection));
			break;
		case B_SIMPLE_DATA:
		case B_REFS_RECEIVED:
			AddRefs(message);
			break;
		default:
			BView::MessageReceived(message);
	}
}

void
AppView::AttachedToWindow()
{
	BView::AttachedToWindow();
	InitView();
	fListView->SetTarget(this);
	_StartReaders();
	fApplyButton->SetTarget(this);
	fResetButton->SetTarget(this);
}

void
AppView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = Bounds().Width();
	if (height != NULL)
		*height = fPickListView->FullHeight() + fStatusBar->Frame().Height() + kPreferredMargins;
}

void
AppView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	if (fPanelScrollBar != NULL)
		_FitPanel();
}

void
AppView::InitView()
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	fPickListView =
	    new PickListView(BRect(0, 0, 100, 100), "pickListView", B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                     B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, B_FANCY_BORDER);
	AddChild(fPickListView);
	fPickListView->AddView(new EditorView(fPickListView->BoxBounds()));
	fPickListView->AddView(new TAView(fPickListView->BoxBounds()));
	fPickListView->AddView(new NAView(fPickListView->BoxBounds()));

	if (prefs != NULL && prefs->Lock()) {
		SelectView(prefs->GetPrefFunction());
		prefs->Unlock();
	}

	_BuildList(kSpacing);
	_BuildButtons(kSpacing);
	_BuildPanelScrollBar();
	_FitPanel();
}

void
AppView::_BuildList(float spacing)
{
	BRect bounds = Bounds();
	BRect frame = fPickListView->Frame();
	frame.bottom = bounds.bottom - kListBottomMargin;
	frame.OffsetBy(frame.Width() + spacing, 0);
	frame.InsetBy(0, kListInset);
	frame.right = bounds.right - spacing - B_V_SCROLL_BAR_WIDTH;
	frame.bottom -= B_H_SCROLL_BAR_HEIGHT;

	fListView = new EntryListView(frame);
	fListView->SetSelectionMessage(new BMessage(MSG_SELECTION_CHANGED));
	_LoadListSettings();

	fScrollView =
	    new BetterScrollView("scrollView", fListView, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS,
	                         true, true, true, B_FANCY_BORDER);
	_FitDataRect();
	AddChild(fScrollView);

	BRect textFrame = fScrollView->Frame();
	textFrame.bottom += kCountTextDrop;
	textFrame.top = textFrame.bottom - kCountTextHeight;
	textFrame.left = textFrame.right - kCountTextWidth;
	fSelectedStringView = new BStringView(textFrame, "selectedStringView", "",
	                                      B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW);
	fSelectedStringView->SetAlignment(B_ALIGN_RIGHT);
	fSelectedStringView->SetFontSize(kCountTextFontSize);
	AddChild(fSelectedStringView);
}

void
AppView::_BuildButtons(float spacing)
{
	BRect applyFrame = Bounds().InsetByCopy(spacing, spacing);
	applyFrame.top = applyFrame.bottom - kButtonHeight;
	applyFrame.left = applyFrame.right - kButtonWidth;
	fApplyButton =
	    new BButton(applyFrame, "applyButton", B_TRANSLATE("Apply"), new BMessage(MSG_APPLY),
	                B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
	fApplyButton->SetEnabled(false);

	BRect resetFrame = applyFrame.OffsetByCopy(-(applyFrame.Width() + spacing), 0);
	fResetButton =
	    new BButton(resetFrame, "resetButton", B_TRANSLATE("Reset"), new BMessage(MSG_RESET),
	                B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
	fResetButton->SetEnabled(false);
	resetFrame = _FitButtons(applyFrame, spacing);
	// Keyboard focus goes through the views in the order they are added: left to right.
	AddChild(fResetButton);
	AddChild(fApplyButton);

	BRect statusFrame = Bounds().InsetByCopy(spacing, spacing);
	statusFrame.right = resetFrame.left - spacing;
	statusFrame.top = statusFrame.bottom - kStatusBarHeight;
	fStatusBar = new BStatusBar(statusFrame, "statusBar", "0%", "100%");
	fStatusBar->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fStatusBar->SetAccessibleName(B_TRANSLATE("Progress"));
	AddChild(fStatusBar);
}

// A label longer than the buttons (in another language) widens both alike, leftwards.
BRect
AppView::_FitButtons(BRect applyFrame, float spacing)
{
	float width = applyFrame.Width();
	for (BButton* button : {fApplyButton, fResetButton})
		width = std::max(width, ceilf(button->StringWidth(button->Label())) + kButtonTextRoom);
	fApplyButton->ResizeTo(width, applyFrame.Height());
	fApplyButton->MoveTo(applyFrame.right - width, applyFrame.top);
	fResetButton->ResizeTo(width, applyFrame.Height());
	fResetButton->MoveTo(applyFrame.right - 2 * width - spacing, applyFrame.top);
	return fResetButton->Frame();
}

void
AppView::_BuildPanelScrollBar()
{
	fPanelScrollBar = new BScrollBar(BRect(0, 0, B_V_SCROLL_BAR_WIDTH, 100), "panelScrollBar",
	                                 fPickListView, 0, 0, B_VERTICAL);
	fPanelScrollBar->Hide();
	AddChild(fPanelScrollBar);
}

// A screen too short for the whole panel leaves it what the bottom row does not take; the
// rest scrolls into view by a bar in the margin between the panel and the list.
void
AppView::_FitPanel()
{
	float full = fPickListView->FullHeight();
	BRect panel = fPickListView->Frame();
	fPickListView->SetShownHeight(fStatusBar->Frame().top - panel.top);
	panel = fPickListView->Frame();
	float hidden = full - panel.Height();
	fPanelScrollBar->SetRange(0, hidden);
	fPanelScrollBar->SetProportion(full > 0 ? panel.Height() / full : 1);
	fPanelScrollBar->SetSteps(kPanelScrollStep,
	                          std::max(kPanelScrollStep, panel.Height() - kPanelScrollStep));
	float left = panel.right - kPanelBarInset;
	fPanelScrollBar->MoveTo(left, panel.top + kPanelBarInset);
	fPanelScrollBar->ResizeTo(fScrollView->Frame().left - 1 - left,
	                          std::max(0.0f, panel.Height() - 2 * kPanelBarInset));
	bool cut = hidden > 0;
	if (cut && fPanelScrollBar->IsHidden())
		fPanelScrollBar->Show();
	else if (!cut && !fPanelScrollBar->IsHidden())
		fPanelScrollBar->Hide();
}

void
AppView::_Select(int32 index)
{
	if (index < 0 || index >= fListView->CountItems())
		return;
	fListView->Select(index);
	// The entry chosen from the menu is the one the user looks at next.
	fListView->ScrollToSelection();
}

void
AppView::NextItem()
{
	// With several entries selected there is no single one to move on from.
	if (fListView->CountSelected() >= 2) {
		beep();
		return;
	}
	int32 selected = fListView->CurrentSelection();
	// Without a selection, moving forward starts at the first entry; PrevItem starts at the last.
	if (selected < 0)
		_Select(0);
	else if (selected == fListView->CountItems() - 1)
		beep();
	else
		_Select(selected + 1);
}

void
AppView::PrevItem()
{
	if (fListView->CountSelected() >= 2) {
		beep();
		return;
	}
	int32 selected = fListView->CurrentSelection();
	if (selected < 0)
		_Select(fListView->CountItems() - 1);
	else if (selected == 0)
		beep();
	else
		_Select(selected - 1);
}

void
AppView::FirstItem()
{
	_Select(0);
}

void
AppView::LastItem()
{
	_Select(fListView->CountItems() - 1);
}

void
AppView::SelectAllItems()
{
	int32 count = fListView->CountItems();
	// An empty list would give the range 0 to -1.
	if (count > 0)
		fListView->Select(0, count - 1);
}

void
AppView::ClearList()
{
	if (fBusy)
		return;
	fListView->DeselectAll();
	if (fValueReaders != NULL)
		fValueReaders->NewGeneration();
	fReadNext = -1;
	// The panels learn the empty selection now rather than from the queued message, so
	// that nothing queued behind Clear List (an Apply, a Reset) reaches a deleted entry.
	SelectionChanged();
	stop_watching(BMessenger(this));
	_DeleteEntries();
	fListView->Invalidate();
	_FitDataRect();
}

// The entries are this view's; the list view only shows them. They leave the list in one
// step, so that emptying a long list takes one pass and at most one selection change.
void
AppView::_DeleteEntries()
{
	std::vector<BListItem*> entries;
	entries.reserve(fListView->CountItems());
	for (int32 i = 0; i < fListView->CountItems(); i++)
		entries.push_back(fListView->ItemAt(i));
	fListView->MakeEmpty();
	fListView->ClearFolders();
	fListedFolders.clear();
	fListedRefs->Clear();
	fChangedRefs.clear();
	fChangedFolders.clear();
	fMoves.clear();
	for (BListItem* entry : entries)
		delete entry;
}

void
AppView::SelectView(int32 index)
{
	fPickListView->SelectView(index);
}

void
AppView::SelectionChanged()
{
	if (fBusy || fPickListView->CountViews() == 0)
		return;

	std::shared_ptr<const Selection> selection = _TakeSelection();

	char text[96];
	snprintf(text, sizeof(text), B_TRANSLATE("%s / %s selected"),
	         number(selection->CountEntries()).String(), number(fListView->CountItems()).String());
	fSelectedStringView->SetText(text);
	_SetButtonsEnabled(selection->CountEntries() > 0);

	for (int32 i = 0; i < fPickListView->CountViews(); i++) {
		AddOnView* panel = dynamic_cast<AddOnView*>(fPickListView->ViewAt(i));
		if (panel != NULL)
			panel->SelectionChanged(selection);
	}
}

// One copy of the selection for all panels, made in one pass.
std::shared_ptr<const Selection>
AppView::_TakeSelection() const
{
	if (fListView->CountSelected() == 0)
		return Selection::Empty();
	std::vector<BListItem*> entries;
	fListView->_GetSelectedItems(&entries);
	return std::make_shared<const Selection>(std::move(entries));
}

void
AppView::Apply()
{
	if (fBusy)
		return;
	AddOnView* panel = dynamic_cast<AddOnView*>(fPickListView->SelectedView());
	if (panel == NULL)
		return;

	// Busy from the call on, so that nothing queued ahead of the worker's first message
	// changes the selection or clears the list; idle again if no worker started.
	fBusy = true;
	panel->Apply();
	if (!BatchWork::IsRunning())
		fBusy = false;
}

void
AppView::Reset()
{
	// Reset covers the whole list, whatever was selected before.
	SelectAllItems();
	AddOnView* panel = dynamic_cast<AddOnView*>(fPickListView->SelectedView());
	if (panel != NULL)
		panel->Reset();
}

void
AppView::UndoLastBatch()
{
	BPath folder;
	BString journal;
	if (fBusy || BatchWork::IsRunning() || JournalFolder::GetFolder(&folder) != B_OK ||
	    JournalFolder::FindLatest(folder.Path(), &journal, true) != B_OK) {
		beep();
		return;
	}
	UndoWork* work = new UndoWork(journal.String());
	work->TakeTarget(this);
	fBusy = true;
	if (Worker::Start(work, Worker::RunThread, "UndoLastBatch") != B_OK)
		fBusy = false;
}

void
AppView::PreviewRenames()
{
	for (int32 i = 0; i < fPickListView->CountViews(); i++) {
		NAView* panel = dynamic_cast<NAView*>(fPickListView->ViewAt(i));
		if (panel != NULL)
			panel->PreviewRenames();
	}
}

void
AppView::PreviewChanges()
{
	AddOnView* panel = dynamic_cast<AddOnView*>(fPickListView->SelectedView());
	if (panel == NULL) {
		beep();
		return;
	}
	panel->PreviewChanges();
}

void
AppView::_UndoFinished(BMessage* message)
{
	fRestored = message->GetInt32(kRestoredField, 0);
	_RenamedBack(message);
	// An undo may restore any listed file, selected or not: those it restored are read
	// again once it has ended.
	entry_ref ref;
	for (int32 i = 0; message->FindRef(kChangedField, i, &ref) == B_OK; i++)
		fChangedRefs.insert(ref);
	for (int32 i = 0; message->FindRef(kRefField, i, &ref) == B_OK; i++)
		fChangedRefs.insert(ref);
	BAlert* alert = new BAlert(B_TRANSLATE("Undo Last Batch"), message->GetString(kTextField, ""),
	                           B_TRANSLATE("OK"), NULL, NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go(NULL);
}

// Buttons of the alert of a journal that could not be begun; the last is the default.
enum
{
	kApplyWithoutUndo = 0,
	kDoNotApply = 1
};

void
AppView::_JournalFailed(BMessage* message)
{
	const char* text = message->GetString(kTextField, "");
	if (message->GetBool(kStoppedField, false)) {
		// Some files changed: the list shows what they hold now.
		_ReadValues(true);
		BAlert* alert = new BAlert(B_TRANSLATE("Apply"), text, B_TRANSLATE("OK"), NULL, NULL,
		                           B_WIDTH_AS_USUAL, B_WARNING_ALERT);
		alert->Go(NULL);
		return;
	}
	BAlert* alert = new BAlert(B_TRANSLATE("Apply"), text, B_TRANSLATE("Apply Without Undo"),
	                           B_TRANSLATE("Cancel"), NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(kDoNotApply, B_ESCAPE);
	alert->Go(new BInvoker(new BMessage(MSG_JOURNAL_ALERT_ANSWERED), this));
}

void
AppView::_JournalAlertAnswered(BMessage* message)
{
	if (message->GetInt32("which", kDoNotApply) != kApplyWithoutUndo || fBusy)
		return;
	AddOnView* panel = dynamic_cast<AddOnView*>(fPickListView->SelectedView());
	if (panel == NULL)
		return;
	panel->SetNextWithoutUndo();
	Apply();
}

void
AppView::_RenamedBack(BMessage* message)
{
	std::map<entry_ref, EntryRefItem*> items;
	for (int32 i = 0; i < fListView->CountItems(); i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(fListView->ItemAt(i));
		if (item->EntryRef() != NULL)
			items[*item->EntryRef()] = item;
	}
	entry_ref from;
	entry_ref to;
	bool renamed = false;
	for (int32 i = 0; message->FindRef(kFromField, i, &from) == B_OK &&
	                  message->FindRef(kRefField, i, &to) == B_OK;
	     i++) {
		auto found = items.find(from);
		if (found == items.end())
			continue;
		EntryRefItem* item = found->second;
		items.erase(found);
		// An entry under the name given back can only be one that _Rename() deletes.
		items.erase(to);
		_Rename(item, &to);
		renamed = true;
	}
	if (renamed) {
		fListView->Invalidate();
		fListView->SortByColumn();
	}
}

void
AppView::_WorkStarted()
{
	fBusy = true;
	fBatchEntries = 0;
	fRestored = -1;
	// The last batch's report gives way to the progress.
	fStatusBar->Reset("0%", "100%");
	fStatusBar->Show();
	_SetButtonsEnabled(false);
	if (Window() != NULL)
		Window()->PostMessage(MSG_BATCH_STATE_CHANGED);
}

void
AppView::_WorkFinished(int32 failed, int32 ownTagsLeft, bool cancelled)
{
	fStatusBar->Hide();
	// Said until the next batch or selection change.
	BString report =
	    fRestored >= 0 ? undo_report(fRestored) : batch_report(fBatchEntries, failed, ownTagsLeft);
	if (cancelled)
		report = B_TRANSLATE("Cancelled: no file changed");
	fStatusBar->Reset(report.String(), "");
	_SetButtonsEnabled(true);
	fBusy = false;
	// What the batch wrote shows in its rows.
	for (int32 i = 0; fListView->CurrentSelection(i) >= 0; i++) {
		int32 row = fListView->CurrentSelection(i);
		_ReadEntry(static_cast<EntryRefItem*>(fListView->ItemAt(row)), row);
	}
	for (EntryRefItem* item : fEdited)
		_ReadEntry(item, fListView->IndexOf(item));
	fEdited.clear();
	_ReadChanged();
	SelectionChanged();
	if (Window() != NULL)
		Window()->PostMessage(MSG_BATCH_STATE_CHANGED);
}

void
AppView::_ClearBatchReport()
{
	if (!fBusy && strcmp(fStatusBar->Label(), "0%") != 0)
		fStatusBar->Reset("0%", "100%");
}

void
AppView::_EntryRenamed(BMessage* message)
{
	void* pointer = NULL;
	entry_ref ref;
	if (message->FindPointer(kItemField, &pointer) != B_OK ||
	    message->FindRef(kRefField, &ref) != B_OK)
		return;
	// Only an entry that is still listed is touched.
	EntryRefItem* item = static_cast<EntryRefItem*>(pointer);
	if (!fListView->HasItem(item))
		return;
	_Rename(item, &ref);
	fListView->InvalidateItem(fListView->IndexOf(item));
}

// A walk beside the batch may have listed the file under its new name already.
void
AppView::_Rename(EntryRefItem* item, entry_ref* ref)
{
	fListedRefs->Remove(item->EntryRef());
	if (fListedRefs->Contains(*ref))
		_DeleteEntry(*ref);
	item->SetEntryRef(ref);
	fListedRefs->Add(item->EntryRef());
}

// Only a walk beside a batch lists such an entry, so no panel holds it: the panels learn
// no selection while a batch runs.
void
AppView::_DeleteEntry(const entry_ref& ref)
{
	for (int32 i = 0; i < fListView->CountItems(); i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(fListView->ItemAt(i));
		if (*item->EntryRef() == ref) {
			fListedRefs->Remove(item->EntryRef());
			fListView->RemoveItem(i);
			delete item;
			// Results under way may name the entry: they are dropped and asked again.
			if (fValueReaders != NULL) {
				fValueReaders->NewGeneration();
				_ReadValues(false);
			}
			return;
		}
	}
}

bool
AppView::IsListed(const entry_ref& ref) const
{
	return fListedRefs->Contains(ref);
}

// Only this list owns the new entry, so its index alone holds it.
void
AppView::ListEntry(const entry_ref& ref)
{
	entry_ref copy(ref);
	EntryRefItem* item = new EntryRefItem(&copy, 0, true);
	if (!fListView->AddItem(item)) {
		delete item;
		return;
	}
	fListedRefs->Add(item->EntryRef());
	if (fListedFolders.empty() || fListedFolders.back().device != ref.device ||
	    fListedFolders.back().directory != ref.directory)
		fListedFolders.push_back(ref);
}

void
AppView::ShowAdding()
{
	// During a batch the count text stays as it was until the batch ends.
	if (fBusy)
		return;
	char text[96];
	snprintf(text, sizeof(text), B_TRANSLATE("Adding files: %s"),
	         number(fListView->CountItems()).String());
	fSelectedStringView->SetText(text);
}

void
AppView::_SetButtonsEnabled(bool enabled)
{
	fApplyButton->SetEnabled(enabled);
	fResetButton->SetEnabled(enabled);
}

int
AppView::SortFunc(const void* a, const void* b)
{
	// The arguments point to the list's slots, not to the entries. strcmp orders by byte value, so
	// "Zebra" comes before "apple".
	const EntryRefItem* first = *static_cast<EntryRefItem* const*>(a);
	const EntryRefItem* second = *static_cast<EntryRefItem* const*>(b);
	return strcmp(first->Text(), second->Text());
}

// Adding files.

void
AppView::AddRefs(BMessage* message)
{
	AddRefsArgument* argument =
	    new AddRefsArgument{this, BMessenger(this), std::make_unique<BMessage>(*message)};
	thread_id thread =
	    spawn_thread(AddRefsThreadFunc, kAddRefsThreadName, B_NORMAL_PRIORITY, argument);
	if (thread < 0) {
		delete argument;
		return;
	}
	fAddingThreads.push_back(thread);
	if (resume_thread(thread) != B_OK)
		_ForgetAddingThread(thread);
}

int32
AppView::AddRefsThreadFunc(void* data)
{
	// Owned here, so that an end by signal frees it too.
	std::unique_ptr<AddRefsArgument> argument(static_cast<AddRefsArgument*>(data));
	sAddingWindow = &argument->window;
	signal(SIGQUIT, quit_requested);

	AppView* view = argument->view;
	if (!sAddingWindow->LockTarget())
		return 0;
	view->fListView->DeselectAll();
	view->Window()->Unlock();

	view->AddRefsHelper(view, argument->message.get());
	BColumnListView::_SortPlan plan;
	if (!_SortUnlocked(view, &plan))
		return 0;
	std::vector<node_ref> folders;
	view->_FinishAdding(find_thread(NULL), &plan, &folders);
	BMessenger target(view);
	view->Window()->Unlock();
	// A folder's first watch marks each of its entries in the kernel: a large folder is
	// watched without the window's lock, and not at all once the window has gone.
	for (const node_ref& folder : folders)
		watch_node(&folder, B_WATCH_DIRECTORY | B_WATCH_STAT | B_WATCH_ATTR, target);
	if (!folders.empty()) {
		if (!sAddingWindow->LockTarget()) {
			stop_watching(target);
			return 0;
		}
		view->Window()->Unlock();
	}
	// A walk frees as much as it keeps (folder listings, paths, nodes): hand it back, so
	// that a large listing costs no more than its entries.
	release_unused_memory();
	return 0;
}

void
AppView::AddRefsHelper(AppView* target, BMessage* refs)
{
	// An adding thread reaches the window only through the messenger it was started with,
	// as the view may be gone by the time a file is found.
	BMessenger window = sAddingWindow != NULL ? *sAddingWindow : BMessenger(target);
	RefsAdder adder(this, target, window);
	adder.AddRefs(refs);
}

void
AppView::StopAddingThreads()
{
	for (thread_id thread : fAddingThreads)
		send_signal(thread, SIGQUIT);
	// The ids are dropped at once, so no thread is signalled twice.
	fAddingThreads.clear();
}

bool
AppView::WaitForAddingThreads(bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	thread_id thread;
	while ((thread = find_thread(kAddRefsThreadName)) >= 0) {
		if (wait_for_thread_etc(thread, B_ABSOLUTE_TIMEOUT, deadline, NULL) == B_TIMED_OUT)
			return false;
	}
	return true;
}

bool
AppView::_SortUnlocked(AppView* view, BColumnListView::_SortPlan* plan)
{
	// The first large block a thread asks for makes the allocator sort out every small one
	// it freed while listing: that is done here, without the lock.
	if (!sAddingWindow->LockTarget())
		return false;
	int32 count = view->fListView->CountItems();
	view->Window()->Unlock();
	plan->Reserve(count);

	// Rows that keep changing make the keys be taken again; not for ever.
	int32 limit = kSortAttempts * (count / kSortStep + 2);
	bool taken = false;
	for (int32 step = 0; !taken && step < limit; step++) {
		if (!sAddingWindow->LockTarget())
			return false;
		taken = view->fListView->_TakeSortKeys(plan, kSortStep);
		view->Window()->Unlock();
		// The lock goes to whoever takes it first: the window is given the time to.
		snooze(kSortBreath);
	}
	if (taken)
		plan->Order();
	return sAddingWindow->LockTarget();
}

void
AppView::_FinishAdding(thread_id thread, BColumnListView::_SortPlan* plan,
                       std::vector<node_ref>* folders)
{
	_ForgetAddingThread(thread);
	// Before the sort the rows stand in the order their items were made, one after the
	// other in memory, which a pass over every row runs through fastest.
	SelectAllItems();
	if (!fListView->_ApplySort(plan))
		fListView->SortByColumn();
	_FitDataRect();
	fListView->UpdateFolders(fListedFolders, folders);
	fListedFolders.clear();
	_ReadValues(false);
}

// With the columns shown the data are the columns under their header, so that the one
// sideways bar scrolls the table; the rows are all as high as the first.
void
AppView::_FitDataRect()
{
	int32 count = fListView->CountItems();
	if (fListView->ColumnsShown()) {
		float rows = count > 0 ? fListView->ItemFrame(count - 1).bottom + 1 : 0;
		fScrollView->SetDataRect(
		    BRect(0, 0, fListView->ColumnsWidth() - 1, rows + fListView->HeaderHeight()), true);
		return;
	}
	float height = 0;
	float width = 0;
	for (int32 i = 0; i < count; i++) {
		height += fListView->ItemFrame(i).Height() + 1;
		BStringItem* item = static_cast<BStringItem*>(fListView->ItemAt(i));
		width = std::max(width, fListView->StringWidth(item->Text()));
	}
	fScrollView->SetDataRect(BRect(0, 0, width, height), true);
}

void
AppView::_ForgetAddingThread(thread_id thread)
{
	// An id that is no longer in the list changes nothing.
	fAddingThreads.erase(std::remove(fAddingThreads.begin(), fAddingThreads.end(), thread),
	                     fAddingThreads.end());
}

// The value columns.

void
AppView::_StartReaders()
{
	if (fValueReaders != NULL)
		return;
	fValueReaders = new ValueReaders(BMessenger(this));
	fValueReaders->SetStore(ValueReaders::Store(fValuesFrom), FormatTagsPreference::IsChosen());
}

void
AppView::_LoadListSettings()
{
	BMessage settings;
	if (SettingsFile(kListSettingsName).Load(&settings) != B_OK)
		return;
	fListView->SetColumnsShown(settings.GetBool(kShowValuesField, true));
	int32 store = settings.GetInt32(kValuesFromField, ValueReaders::kAttributes);
	if (store == ValueReaders::kAttributes || store == ValueReaders::kTags)
		fValuesFrom = store;
	BMessage columns;
	if (settings.FindMessage(kColumnsField, &columns) == B_OK)
		fListView->LoadState(&columns);
}

void
AppView::_SaveListSettings() const
{
	BMessage settings;
	BMessage columns;
	fListView->SaveState(&columns);
	settings.AddBool(kShowValuesField, fListView->ColumnsShown());
	settings.AddInt32(kValuesFromField, fValuesFrom);
	settings.AddMessage(kColumnsField, &columns);
	SettingsFile(kListSettingsName).Save(settings);
}

void
AppView::SetShowValues(bool show)
{
	fListView->SetColumnsShown(show);
	_FitDataRect();
	_SaveListSettings();
	// Hidden, the values went unread: the rows in view are read at once, then the rest.
	if (show)
		_ReadValues(false);
}

bool
AppView::ShowsValues() const
{
	return fListView->ColumnsShown();
}

float
AppView::ListWidthForColumns() const
{
	return fListView->ColumnsWidth() + fScrollView->Frame().Width() - fListView->Frame().Width();
}

void
AppView::SetValuesFrom(int32 store)
{
	if (store != ValueReaders::kAttributes && store != ValueReaders::kTags)
		return;
	fValuesFrom = store;
	_SaveListSettings();
	ReadValuesAgain();
}

void
AppView::ReadValuesAgain()
{
	if (fValueReaders == NULL)
		return;
	fValueReaders->SetStore(ValueReaders::Store(fValuesFrom), FormatTagsPreference::IsChosen());
	_ReadValues(true);
}

void
AppView::SortByName()
{
	fListView->SetSortColumn(NULL, true);
	if (fListView->CountSelected() > 0)
		SelectionChanged();
}

void
AppView::_ReadValues(bool all)
{
	if (fValueReaders == NULL)
		return;
	if (all) {
		for (int32 i = 0; i < fListView->CountItems(); i++)
			static_cast<EntryRefItem*>(fListView->ItemAt(i))->Values().MarkStale();
	}
	BRect bounds = fListView->Bounds();
	int32 first = fListView->IndexOf(BPoint(0, bounds.top));
	int32 last = fListView->IndexOf(BPoint(0, bounds.bottom));
	if (first >= 0)
		_ReadRows(first, last < 0 ? fListView->CountItems() - 1 : last);
	fReadNext = 0;
	fReadSortCount = fListView->_SortCount();
	_ReadMore();
}

void
AppView::_ReadRows(int32 first, int32 last)
{
	if (fValueReaders == NULL)
		return;
	last = std::min(last, fListView->CountItems() - 1);
	for (int32 i = std::max(first, int32(0)); i <= last; i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(fListView->ItemAt(i));
		if (!item->Values().IsCurrent())
			_ReadEntry(item, i);
	}
}

// With the columns hidden nothing is read, so that a list nobody sees the values of costs
// neither the reads nor the values held; the entry is read once the columns are shown.
void
AppView::_ReadEntry(EntryRefItem* item, int32 row)
{
	if (fValueReaders == NULL)
		return;
	if (fListView->ColumnsShown())
		fValueReaders->Read(item, row, true);
	else
		item->Values().MarkStale();
}

// A long list is asked for a few hundred entries ahead of the readers, so that the
// requests neither hold a copy of every entry nor hold up the window's thread at once.
void
AppView::_ReadMore()
{
	static const int32 kReadAhead = 512;
	if (fValueReaders == NULL || fReadNext < 0 || !fListView->ColumnsShown())
		return;
	int32 room = kReadAhead - fValueReaders->CountWaiting();
	while (room > 0) {
		if (fReadNext >= fListView->CountItems()) {
			fReadNext = -1;
			if (fReadSortCount == fListView->_SortCount())
				return;
			fReadNext = 0;
			fReadSortCount = fListView->_SortCount();
		}
		EntryRefItem* item = static_cast<EntryRefItem*>(fListView->ItemAt(fReadNext));
		if (!item->Values().IsCurrent()) {
			fValueReaders->Read(item, fReadNext, false);
			room--;
		}
		fReadNext++;
	}
}

// Within one generation no entry is deleted, so the items named are alive; one renamed
// since it was asked for is read again under its new name.
void
AppView::_ValuesRead(BMessage* message)
{
	if (fValueReaders == NULL ||
	    message->GetInt32(kGenerationField, -1) != fValueReaders->Generation())
		return;
	void* pointer;
	entry_ref ref;
	for (int32 i = 0; message->FindPointer(kItemField, i, &pointer) == B_OK &&
	                  message->FindRef(kRefField, i, &ref) == B_OK;
	     i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(pointer);
		if (*item->EntryRef() != ref)
			continue;
		const char* problem = "";
		message->FindString(kProblemField, i, &problem);
		if (problem[0] != '\0') {
			item->Values().SetProblem(problem);
		} else {
			const char* values[AudioFields::kCount];
			for (int32 field = 0; field < AudioFields::kCount; field++) {
				values[field] = "";
				message->FindString(kValuesField, i * AudioFields::kCount + field, &values[field]);
			}
			item->Values().Set(values);
		}
		int32 row = -1;
		message->FindInt32(kIndexField, i, &row);
		row = _RowOf(item, row);
		if (row >= 0)
			fListView->InvalidateFields(row);
	}
	_ReadMore();
}

// Rows are asked for shortly before they are read, so the row asked for is nearly always
// the entry's still; after a sort the few results under way are looked for.
int32
AppView::_RowOf(EntryRefItem* item, int32 row) const
{
	if (fListView->ItemAt(row) == item)
		return row;
	return fListView->IndexOf(item);
}

// One file's value, written as a batch of one, in the store the list shows.
void
AppView::_EditValue(BMessage* message)
{
	int32 row = message->GetInt32(kIndexField, -1);
	int32 field = message->GetInt32(kFieldField, -1);
	EntryRefItem* item = static_cast<EntryRefItem*>(fListView->ItemAt(row));
	if (item == NULL || field < 0 || field >= AudioFields::kCount)
		return;
	if (fBusy || BatchWork::IsRunning()) {
		beep();
		return;
	}
	EditorWork* work = new EditorWork;
	work->SetText(field, message->GetString(kTextField, ""));
	for (int32 i = 0; i < AudioFields::kCount; i++)
		work->SetChosen(i, i == field);
	work->SetStores(fValuesFrom == ValueReaders::kAttributes, fValuesFrom == ValueReaders::kTags);
	work->SetFormatTags(FormatTagsPreference::IsChosen());
	BList one;
	one.AddItem(item);
	work->TakeSelection(this, &one);
	fBusy = true;
	fEdited.push_back(item);
	if (BatchWork::Start(work, BatchWork::RunThread, kEditorThreadName) != B_OK) {
		fBusy = false;
		fEdited.clear();
	}
}

// What other programs do to the listed files.

// A change to a listed entry is noted; the entries noted are read in one go once the
// messages of the burst are handled, or once the running batch has ended.
void
AppView::_NodeChanged(BMessage* message)
{
	dev_t device = message->GetInt32("device", -1);
	int64 directory = -1;
	message->FindInt64("directory", &directory);
	const char* name = message->GetString("name", "");
	entry_ref ref(device, ino_t(directory), name);
	bool noted = false;
	if (message->GetInt32("opcode", 0) == B_ENTRY_MOVED) {
		int64 fromDirectory = -1;
		message->FindInt64("from directory", &fromDirectory);
		entry_ref from(device, ino_t(fromDirectory), message->GetString("from name", ""));
		if (fListedRefs->Contains(from)) {
			fMoves.emplace_back(from, ref);
			noted = true;
		}
	}
	if (name[0] == '\0') {
		fChangedFolders.insert(node_ref(device, ino_t(directory)));
		noted = true;
	} else if (fListedRefs->Contains(ref)) {
		fChangedRefs.insert(ref);
		noted = true;
	}
	if (noted && !fReadChangedPosted && Looper() != NULL) {
		fReadChangedPosted = true;
		Looper()->PostMessage(MSG_READ_CHANGED, this);
	}
}

// A renamed entry follows its new name; a removed one stays, read as gone.
void
AppView::_ReadChanged()
{
	fReadChangedPosted = false;
	if (fBusy || fValueReaders == NULL ||
	    (fChangedRefs.empty() && fChangedFolders.empty() && fMoves.empty()))
		return;
	std::map<entry_ref, std::pair<EntryRefItem*, int32>> items;
	for (int32 i = 0; i < fListView->CountItems(); i++) {
		EntryRefItem* item = static_cast<EntryRefItem*>(fListView->ItemAt(i));
		items[*item->EntryRef()] = std::make_pair(item, i);
	}
	bool renamed = !fMoves.empty();
	for (auto& move : fMoves) {
		auto found = items.find(move.first);
		if (found == items.end())
			continue;
		std::pair<EntryRefItem*, int32> listed = found->second;
		items.erase(found);
		items.erase(move.second);
		_Rename(listed.first, &move.second);
		items[move.second] = listed;
		fChangedRefs.insert(move.second);
	}
	for (auto& entry : items) {
		const entry_ref& ref = entry.first;
		if (fChangedRefs.count(ref) > 0 ||
		    fChangedFolders.count(node_ref(ref.device, ref.directory)) > 0)
			_ReadEntry(entry.second.first, entry.second.second);
	}
	fMoves.clear();
	fChangedRefs.clear();
	fChangedFolders.clear();
	if (renamed) {
		fListView->Invalidate();
		fListView->SortByColumn();
	}
}
