#ifndef APP_VIEW_H
#define APP_VIEW_H

#include <OS.h>
#include <View.h>

#include <vector>

class BButton;
class BListItem;
class BListView;
class BStatusBar;
class BStringView;
class BetterScrollView;
class EntryRefItem;
class ListedRefs;
class PickListView;
struct entry_ref;

// The main window's content: the panel switcher, the file list with its count of selected
// entries, the Apply and Reset buttons and the status bar of a running batch. It hands
// every panel the selection and adds dropped or received files on threads of their own.
class AppView : public BView
{
public:
	AppView(BRect frame);
	virtual ~AppView() override;

	virtual void MessageReceived(BMessage* message) override;
	virtual void AttachedToWindow() override;
	virtual void GetPreferredSize(float* width, float* height) override;

	void InitView();

	void NextItem();
	void PrevItem();
	void FirstItem();
	void LastItem();
	void SelectAllItems();
	void ClearList();
	void SelectView(int32 index);
	void SelectionChanged();
	void Apply();
	void Reset();
	// Takes back the newest journalled batch on a worker thread, like any batch; beeps
	// while a batch runs or when there is nothing to undo.
	void UndoLastBatch();
	// Opens a window that lists what Name & Attributes would do to the selection.
	void PreviewRenames();

	void AddRefs(BMessage* message);
	static int32 AddRefsThreadFunc(void* data);
	void AddRefsHelper(AppView* target, BMessage* refs);
	// Stops every adding thread of this view; none touches the list afterwards.
	void StopAddingThreads();
	// Waits until every adding thread of the process has ended, at most timeout: a
	// stopped one ends at its next platform call, unless a system call holds it (a hung
	// network file system). False when one still runs.
	static bool WaitForAddingThreads(bigtime_t timeout);

	static int SortFunc(const void* a, const void* b);

	bool IsBusy() const { return fBusy; }

private:
	// The walk fills the list and its index under the window's lock.
	friend class RefsAdder;

	void _FinishAdding(thread_id thread);
	void _FitDataRect();
	void _ForgetAddingThread(thread_id thread);

	void _BuildList(float spacing);
	void _BuildButtons(float spacing);
	void _WorkStarted();
	void _WorkFinished(int32 failed);
	void _ClearBatchReport();
	void _EntryRenamed(BMessage* message);
	void _UndoFinished(BMessage* message);
	void _RenamedBack(BMessage* message);
	// Gives a listed entry the file's new reference, keeping the index in step.
	void _Rename(EntryRefItem* item, entry_ref* ref);
	void _SetButtonsEnabled(bool enabled);
	void _DeleteEntries();
	void _DeleteEntry(const entry_ref& ref);
	// Shows that files are being added and how many are listed so far.
	void _ShowAdding();
	void _Select(int32 index);

	PickListView* fPickListView;
	BListView* fListView;
	BetterScrollView* fScrollView;
	BStringView* fSelectedStringView;
	BButton* fApplyButton;
	BButton* fResetButton;
	BStatusBar* fStatusBar;
	bool fBusy;
	ListedRefs* fListedRefs;
	// The running or last batch: its entries, and the files an undo restored (-1: none).
	int32 fBatchEntries;
	int32 fRestored;
	// The running adding threads; under the window's lock.
	std::vector<thread_id> fAddingThreads;
};

#endif // APP_VIEW_H
