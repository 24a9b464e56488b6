/*
 * Runs the main view: a switcher with three panels, the list of audio files, and the apply, reset
 * and progress controls. References that arrive go to AddRefs, whose thread walks folders and
 * links and takes the window's lock for each audio file it adds. Selection changes are handed to
 * the panels, and Apply runs the selected one; while fBusy is set, clearing the list and passing
 * on selections are suspended. The view owns the list's items, and fListedRefs points into them to
 * find duplicates, so list and index must change together.
 */
#include "shell/AppView.h"

#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <Beep.h>
#include <Button.h>
#include <Directory.h>
#include <Entry.h>
#include <List.h>
#include <ListView.h>
#include <Looper.h>
#include <Message.h>
#include <Node.h>
#include <NodeInfo.h>
#include <StatusBar.h>
#include <StorageDefs.h>
#include <StringView.h>
#include <Window.h>

#include "core/MessageCodes.h"
#include "panels/AddOnView.h"
#include "panels/BatchWork.h"
#include "panels/EditorView.h"
#include "panels/NAView.h"
#include "panels/TAView.h"
#include "settings/Preferences.h"
#include "shell/EntryRefItem.h"
#include "views/BetterScrollView.h"
#include "views/PickListView.h"

static const float kSpacing = 6;
static const char* const kAddRefsThreadName = "AddRefs";
static const char* const kAudioTypePrefix = "audio";

// Only an adding thread ends itself on SIGQUIT: the handler is the process's, and a
// SIGQUIT from outside may land on any thread.
static thread_local bool sIsAddingThread = false;

// Does nothing on a thread that is not adding files, so a stray SIGQUIT neither ends that thread
// nor the process.
void
quit_requested(int signal)
{
	if (sIsAddingThread)
		exit_thread(0);
}

namespace {

// The duplicate index holds the items' own references, compared by what they refer to.
struct RefHash
{
	// Hashes the text of the name, not its address, and treats a null name as empty. RefEqual does
	// the same, as it must: references that compare equal need equal hashes.
	size_t operator()(const entry_ref* ref) const noexcept
	{
		size_t hash = std::hash<dev_t>()(ref->device) * 31 + std::hash<ino_t>()(ref->directory);
		const char* name = ref->name != NULL ? ref->name : "";
		return hash * 31 + std::hash<std::string_view>()(name);
	}
};

struct RefEqual
{
	// Two references are the same when device, directory and name agree. The paths that led to
	// them play no part.
	bool operator()(const entry_ref* a, const entry_ref* b) const noexcept
	{
		const char* nameA = a->name != NULL ? a->name : "";
		const char* nameB = b->name != NULL ? b->name : "";
		return a->device == b->device && a->directory == b->directory && strcmp(nameA, nameB) == 0;
	}
};

// An adding thread's argument: the view, its window's token (the thread reaches the window
// only through it) and the thread's own copy of the message.
struct AddRefsArgument
{
	// Only to be used while the window is locked through the token, since the view goes away with
	// its window.
	AppView* view;
	int32 windowToken;
	std::unique_ptr<BMessage> message;
};

} // namespace

// Pointers into the listed items, found by content. A reference must not change while it is in the
// set, or lookups search the wrong bucket.
struct AppView::ListedRefs
{
	std::unordered_set<const entry_ref*, RefHash, RefEqual> refs;
};

// One walk of an adding thread. The window is reached through its token only, so a walk
// whose window has closed never touches freed memory.
struct AppView::Walk
{
	AppView* target;
	int32 windowToken;
	// Set when locking by token fails; the loops of the walk then stop.
	bool windowGone = false;
	// Folders entered so far, by device and inode, so the same folder is recognised under any
	// path.
	std::set<std::pair<dev_t, ino_t>> folders;
};

// Leaves the child views null; they are created on attachment, and the list, button and progress
// methods need them.
AppView::AppView(BRect frame)
    : BView(frame, "AppView", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS),
      fPickListView(NULL), fListView(NULL), fScrollView(NULL), fSelectedStringView(NULL),
      fApplyButton(NULL), fResetButton(NULL), fStatusBar(NULL), fBusy(false),
      fListedRefs(new ListedRefs)
{
}

AppView::~AppView()
{
	StopAddingThreads();
	if (fListView != NULL) {
		// The entries are this view's; the list view only shows them.
		while (!fListView->IsEmpty())
			delete fListView->RemoveItem((int32)0);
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
			_WorkFinished();
			break;
		case MSG_SELECTION_CHANGED:
			SelectionChanged();
			break;
		case MSG_PROGRESS_MAX:
			// The maximum is a number of steps, as each MSG_PROGRESS_STEP adds 1. A message
			// without the field sets 0.
			fStatusBar->SetMaxValue((float)message->GetInt32(kMaxValueField, 0));
			break;
		case MSG_PROGRESS_STEP:
			fStatusBar->Update(1.0);
			break;
		case MSG_PROGRESS_RESET:
			fStatusBar->Reset("0%", "100%");
			break;
		case MSG_SORT_LIST:
			fListView->Invalidate();
			fListView->SortItems(SortFunc);
			break;
		case MSG_ENTRY_RENAMED:
			_EntryRenamed(message);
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
	// The children must exist and be attached before their targets are set. The targets are this
	// view, so the messages of the list and the buttons arrive in MessageReceived above.
	BView::AttachedToWindow();
	InitView();
	fListView->SetTarget(this);
	fApplyButton->SetTarget(this);
	fResetButton->SetTarget(this);
}

void
AppView::GetPreferredSize(float* width, float* height)
{
	// Either pointer may be null when the caller wants one value. The height is read from child
	// views, so InitView must have run.
	if (width != NULL)
		*width = Bounds().Width();
	if (height != NULL)
		*height = fPickListView->Frame().Height() + fStatusBar->Frame().Height() + 3 * 10;
}

void
AppView::InitView()
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	fPickListView =
	    new PickListView(BRect(0, 0, 100, 100), "pickListView", B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                     B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, B_FANCY_BORDER);
	AddChild(fPickListView);
	// The order of these calls gives the panel indices that SelectView and the stored default
	// function use.
	fPickListView->AddView(new EditorView(fPickListView->BoxBounds()));
	fPickListView->AddView(new TAView(fPickListView->BoxBounds()));
	fPickListView->AddView(new NAView(fPickListView->BoxBounds()));

	// The preferences belong to another window with its own thread, so they are read under its
	// lock. Without them no panel is selected here.
	if (prefs != NULL && prefs->Lock()) {
		SelectView(prefs->GetPrefFunction());
		prefs->Unlock();
	}

	_BuildList(kSpacing);
	_BuildButtons(kSpacing);
}

void
AppView::_BuildList(float spacing)
{
	BRect bounds = Bounds();
	BRect frame = fPickListView->Frame();
	// The list stands to the right of the switcher. The right edge is set after OffsetBy, which
	// would move it along. In bounds 600 wide and 400 high the list ends at 580 and 324.
	frame.bottom = bounds.bottom - 50;
	frame.OffsetBy(frame.Width() + spacing, 0);
	frame.InsetBy(0, 12);
	frame.right = bounds.right - spacing - 14;
	frame.bottom -= 14;

	fListView = new BListView(frame, "listView", B_MULTIPLE_SELECTION_LIST, B_FOLLOW_ALL,
	                          B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	fListView->SetSelectionMessage(new BMessage(MSG_SELECTION_CHANGED));

	fScrollView =
	    new BetterScrollView("scrollView", fListView, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS,
	                         true, true, true, B_FANCY_BORDER);
	fScrollView->SetDataRect(BRect(0, 0, 0, 0), true);
	AddChild(fScrollView);

	// A strip just below the scroll view: if that ends at 340, the text runs from 345 to 355, 150
	// wide and aligned with its right edge.
	BRect textFrame = fScrollView->Frame();
	textFrame.bottom += 15;
	textFrame.top = textFrame.bottom - 10;
	textFrame.left = textFrame.right - 150;
	fSelectedStringView = new BStringView(textFrame, "selectedStringView", "",
	                                      B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW);
	fSelectedStringView->SetAlignment(B_ALIGN_RIGHT);
	fSelectedStringView->SetFontSize(10);
	AddChild(fSelectedStringView);
}

void
AppView::_BuildButtons(float spacing)
{
	// Laid out from the right: with bounds (0, 0, 599, 399) and spacing 6, Apply covers 523 to
	// 593, Reset 447 to 517, and the status bar takes 6 to 441.
	BRect applyFrame = Bounds().InsetByCopy(spacing, spacing);
	applyFrame.top = applyFrame.bottom - 30;
	applyFrame.left = applyFrame.right - 70;
	fApplyButton = new BButton(applyFrame, "applyButton", "Apply", new BMessage(MSG_APPLY),
	                           B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
	// Disabled until SelectionChanged sees a selected entry.
	fApplyButton->SetEnabled(false);
	AddChild(fApplyButton);

	BRect resetFrame = applyFrame.OffsetByCopy(-(applyFrame.Width() + spacing), 0);
	fResetButton = new BButton(resetFrame, "resetButton", "Reset", new BMessage(MSG_RESET),
	                           B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
	fResetButton->SetEnabled(false);
	AddChild(fResetButton);

	BRect statusFrame = Bounds().InsetByCopy(spacing, spacing);
	statusFrame.right = resetFrame.left - spacing;
	statusFrame.top = statusFrame.bottom - 35;
	fStatusBar = new BStatusBar(statusFrame, "statusBar", "0%", "100%");
	fStatusBar->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	AddChild(fStatusBar);
}

// Ignores an index outside the list, so callers may pass 0 or count - 1 for an empty list.
void
AppView::_Select(int32 index)
{
	if (index >= 0 && index < fListView->CountItems())
		fListView->Select(index);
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
	// A running job may still use the entries that would be deleted here.
	if (fBusy)
		return;
	fListView->DeselectAll();
	int32 count = fListView->CountItems();
	// The count is taken once and the first entry removed each time, so the index stays 0.
	for (int32 i = 0; i < count; i++)
		delete fListView->RemoveItem((int32)0);
	// The index still points into the deleted entries, so it must be emptied before the next
	// lookup.
	fListedRefs->refs.clear();
	fListView->Invalidate();
	fScrollView->SetDataRect(BRect(0, 0, 0, 0), true);
}

void
AppView::SelectView(int32 index)
{
	fPickListView->SelectView(index);
}

void
AppView::SelectionChanged()
{
	// _WorkFinished calls this again, so a change made during the work is not lost.
	if (fBusy || fPickListView->CountViews() == 0)
		return;

	BList selection(20);
	for (int32 i = 0;; i++) {
		// The argument counts through the selected entries; the result is a list position,
		// negative after the last.
		int32 index = fListView->CurrentSelection(i);
		if (index < 0)
			break;
		selection.AddItem(fListView->ItemAt(index));
	}

	char text[64];
	snprintf(text, sizeof(text), "%d / %d selected", (int)selection.CountItems(),
	         (int)fListView->CountItems());
	fSelectedStringView->SetText(text);
	_SetButtonsEnabled(selection.CountItems() > 0);

	// Panels that are not shown are told too, so switching needs no update. The list is a local
	// variable, so its address is good only during the call.
	for (int32 i = 0; i < fPickListView->CountViews(); i++) {
		AddOnView* panel = dynamic_cast<AddOnView*>(fPickListView->ViewAt(i));
		if (panel != NULL)
			panel->SelectionChanged(&selection);
	}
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
AppView::_WorkStarted()
{
	fBusy = true;
	fStatusBar->Show();
	_SetButtonsEnabled(false);
}

void
AppView::_WorkFinished()
{
	fStatusBar->Hide();
	_SetButtonsEnabled(true);
	// Cleared before SelectionChanged, which returns at once while busy. That call then sets the
	// buttons by the actual selection.
	fBusy = false;
	SelectionChanged();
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
	// HasItem only compares the pointer, so a message about a deleted entry does no harm here.
	if (!fListView->HasItem(item))
		return;
	// Erased before the change and inserted after it, because the set finds an entry by the
	// content of its reference.
	fListedRefs->refs.erase(item->EntryRef());
	item->SetEntryRef(&ref);
	fListedRefs->refs.insert(item->EntryRef());
	fListView->InvalidateItem(fListView->IndexOf(item));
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
	// The thread takes ownership when it starts. It needs its own copy of the message, because the
	// looper deletes the original after handling it.
	AddRefsArgument* argument = new AddRefsArgument;
	argument->view = this;
	argument->windowToken = Window()->Token();
	argument->message.reset(new BMessage(*message));

	thread_id thread =
	    spawn_thread(AddRefsThreadFunc, kAddRefsThreadName, B_NORMAL_PRIORITY, argument);
	if (thread < 0) {
		delete argument;
		return;
	}
	// A spawned thread is suspended until resumed, so its id is recorded before it can finish and
	// ask to be forgotten.
	fAddingThreads.push_back(thread);
	if (resume_thread(thread) != B_OK)
		_ForgetAddingThread(thread);
}

int32
AppView::AddRefsThreadFunc(void* data)
{
	// Set before the handler is installed, so that a SIGQUIT it catches already ends this thread.
	sIsAddingThread = true;
	signal(SIGQUIT, quit_requested);

	// Owned here, so that an end by signal frees it too.
	std::unique_ptr<AddRefsArgument> argument(static_cast<AddRefsArgument*>(data));
	AppView* view = argument->view;
	Walk walk;
	walk.target = view;
	walk.windowToken = argument->windowToken;

	BLooper* window = NULL;
	// The view is touched only after this succeeds; a failure means that the window is gone, and
	// the view with it.
	if (!BPrivate::lock_looper_by_token(walk.windowToken, &window))
		return 0;
	view->fListView->DeselectAll();
	// Released for the walk, so the window keeps responding while the disk is read.
	window->Unlock();

	view->_WalkRefs(&walk, argument->message.get());
	// Locked anew, since the window may have closed during the walk even if no file was being
	// added.
	if (walk.windowGone || !BPrivate::lock_looper_by_token(walk.windowToken, &window))
		return 0;
	view->_FinishAdding(find_thread(NULL));
	window->Unlock();
	// A walk frees as much as it keeps (folder listings, paths, nodes): hand it back, so
	// that a large listing costs no more than its entries.
	malloc_trim(0);
	return 0;
}

// Walks on the calling thread and returns when done. Duplicates are checked against this view and
// the target, but the new entries go to the target. Sorting and fitting the scroll range are left
// to the caller.
void
AppView::AddRefsHelper(AppView* target, BMessage* refs)
{
	Walk walk;
	walk.target = target;
	walk.windowToken = target->Window() != NULL ? target->Window()->Token() : -1;
	_WalkRefs(&walk, refs);
}

void
AppView::StopAddingThreads()
{
	for (thread_id thread : fAddingThreads)
		send_signal(thread, SIGQUIT);
	// The ids are dropped at once, so no thread is signalled twice.
	fAddingThreads.clear();
}

void
AppView::_WalkRefs(Walk* walk, BMessage* refs)
{
	entry_ref ref;
	for (int32 i = 0; !walk->windowGone && refs->FindRef(kRefsField, i, &ref) == B_OK; i++)
		_WalkEntry(walk, ref);
}

// Sorts out one entry: audio files are added, folders and links followed, and the rest skipped, as
// are entries that cannot be opened or read.
void
AppView::_WalkEntry(Walk* walk, const entry_ref& ref)
{
	// A node opened this way is the link itself, not its target, which is why the link case below
	// can occur.
	BNode node(&ref);
	if (node.InitCheck() != B_OK)
		return;
	struct stat st;
	if (node.GetStat(&st) != B_OK)
		return;

	if (S_ISREG(st.st_mode)) {
		char type[B_MIME_TYPE_LENGTH];
		BNodeInfo info(&node);
		// Matches by prefix, so "audio/mpeg" and "audio/x-wav" both pass. A file without a type
		// attribute is skipped.
		if (info.GetType(type) == B_OK &&
		    strncmp(type, kAudioTypePrefix, strlen(kAudioTypePrefix)) == 0)
			_AddAudioFile(walk, ref);
	} else if (S_ISDIR(st.st_mode)) {
		_WalkFolder(walk, ref, st.st_dev, st.st_ino);
	} else if (S_ISLNK(st.st_mode)) {
		_WalkLink(walk, ref);
	}
}

void
AppView::_WalkFolder(Walk* walk, const entry_ref& ref, dev_t device, ino_t node)
{
	// A link back into the tree would otherwise walk it again, without end.
	if (!walk->folders.insert(std::make_pair(device, node)).second)
		return;
	BDirectory folder(&ref);
	if (folder.InitCheck() != B_OK)
		return;
	// Gathered in a message, so that the entries go through the same loop as the references first
	// received. Subfolders recurse from there.
	BMessage contents(B_REFS_RECEIVED);
	entry_ref entry;
	while (folder.GetNextRef(&entry) == B_OK)
		contents.AddRef(kRefsField, &entry);
	_WalkRefs(walk, &contents);
}

void
AppView::_WalkLink(Walk* walk, const entry_ref& ref)
{
	// Follows the link to its end. The target then passes through the same checks as a direct
	// entry, including the one for folders already entered.
	BEntry entry(&ref, true);
	entry_ref target;
	if (entry.InitCheck() != B_OK || entry.GetRef(&target) != B_OK)
		return;
	BMessage resolved(B_REFS_RECEIVED);
	resolved.AddRef(kRefsField, &target);
	_WalkRefs(walk, &resolved);
}

// Returns true only when an entry was added. The test and the insertion happen under one lock, so
// two adding threads cannot both list the same file.
bool
AppView::_AddAudioFile(Walk* walk, const entry_ref& ref)
{
	BLooper* window = NULL;
	if (!BPrivate::lock_looper_by_token(walk->windowToken, &window)) {
		walk->windowGone = true;
		return false;
	}
	// The duplicate check is this view's; the new entry goes to the target's list, whose
	// index alone holds it, as only that list owns it.
	ListedRefs* listed = walk->target->fListedRefs;
	bool added = fListedRefs->refs.count(&ref) == 0 && listed->refs.count(&ref) == 0;
	if (added) {
		entry_ref copy(ref);
		EntryRefItem* item = new EntryRefItem(&copy, 0, true);
		// The list view may refuse the entry; no one else holds it then, so it is deleted below.
		added = walk->target->fListView->AddItem(item);
		if (added)
			listed->refs.insert(item->EntryRef());
		else
			delete item;
	}
	window->Unlock();
	return added;
}

// Needs the window's lock. The thread is forgotten first, so a later StopAddingThreads does not
// signal an ended thread.
void
AppView::_FinishAdding(thread_id thread)
{
	_ForgetAddingThread(thread);
	_FitDataRect();
	fListView->SortItems(SortFunc);
	SelectAllItems();
}

void
AppView::_FitDataRect()
{
	// Each frame height is bottom minus top, so 1 is added per row: three rows of height 14 need
	// 45. The width is that of the widest text, and an empty list gives 0 by 0.
	float height = 0;
	float width = 0;
	int32 count = fListView->CountItems();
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
