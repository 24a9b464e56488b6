#ifndef APP_VIEW_H
#define APP_VIEW_H

#include <ColumnListView.h>
#include <Entry.h>
#include <NodeMonitor.h>
#include <OS.h>
#include <View.h>

#include <memory>
#include <set>
#include <utility>

#include <vector>

class BButton;
class BScrollBar;
class BListItem;
class BListView;
class EntryListView;
class BStatusBar;
class BStringView;
class BetterScrollView;
class EntryRefItem;
class ListedRefs;
class PickListView;
class Selection;
class ValueReaders;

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
	virtual void FrameResized(float width, float height) override;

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
	// Opens a window that lists what the shown panel's Apply would do to the selection;
	// beeps when there is no panel on show or it cannot say yet.
	void PreviewChanges();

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

	// What an adding walk does with the list, under the window's lock.
	bool IsListed(const entry_ref& ref) const;
	void ListEntry(const entry_ref& ref);
	// Shows that files are being added and how many are listed so far.
	void ShowAdding();

	// The value columns on or off, and the store their values come from (0 attributes, 1
	// tags); both kept in the "list" settings file with the columns' widths and order.
	void SetShowValues(bool show);
	bool ShowsValues() const;
	// How wide the list must be to show its columns side by side.
	float ListWidthForColumns() const;
	void SetValuesFrom(int32 store);
	int32 ValuesFrom() const { return fValuesFrom; }
	// Back to the order of today: the names' bytes.
	void SortByName();
	// Reads the listed entries' values again, those in view first.
	void ReadValuesAgain();

private:
	// Orders the rows in plan with the window held for short steps only; returns with the
	// window locked, or false when it went away.
	static bool _SortUnlocked(AppView* view, BColumnListView::_SortPlan* plan);
	// Puts the order of plan in, or sorts when the rows changed since. The folders met
	// for the first time go to folders, to be watched.
	void _FinishAdding(thread_id thread, BColumnListView::_SortPlan* plan,
	                   std::vector<node_ref>* folders);
	void _FitDataRect();
	void _ForgetAddingThread(thread_id thread);
	std::shared_ptr<const Selection> _TakeSelection() const;

	void _BuildList(float spacing);
	void _BuildButtons(float spacing);
	void _BuildPanelScrollBar();
	void _FitPanel();
	BRect _FitButtons(BRect applyFrame, float spacing);
	void _WorkStarted();
	void _WorkFinished(int32 failed, int32 ownTagsLeft, bool cancelled);
	void _ClearBatchReport();
	void _EntryRenamed(BMessage* message);
	void _UndoFinished(BMessage* message);
	void _JournalFailed(BMessage* message);
	void _JournalAlertAnswered(BMessage* message);
	void _RenamedBack(BMessage* message);
	// Gives a listed entry the file's new reference, keeping the index in step.
	void _Rename(EntryRefItem* item, entry_ref* ref);
	void _SetButtonsEnabled(bool enabled);
	void _DeleteEntries();
	void _DeleteEntry(const entry_ref& ref);
	void _Select(int32 index);

	void _LoadListSettings();
	void _SaveListSettings() const;
	void _StartReaders();
	// Asks for the values of the entries not read yet (all: every entry), those in view
	// first, the others a few at a time as the readers get through them.
	void _ReadValues(bool all);
	void _ReadRows(int32 first, int32 last);
	void _ReadEntry(EntryRefItem* item, int32 row);
	void _ReadMore();
	void _ValuesRead(BMessage* message);
	int32 _RowOf(EntryRefItem* item, int32 row) const;
	void _EditValue(BMessage* message);
	void _NodeChanged(BMessage* message);
	void _ReadChanged();

	PickListView* fPickListView;
	BScrollBar* fPanelScrollBar;
	EntryListView* fListView;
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
	ValueReaders* fValueReaders;
	int32 fValuesFrom;
	// The entries a one-file batch wrote, read again at its end.
	std::vector<EntryRefItem*> fEdited;
	// The next row the readers are asked for (-1: every row was), and the list's sort
	// count when the pass began: a sort during it moves rows behind it.
	int32 fReadNext;
	uint32 fReadSortCount;
	// Listed entries changed on disk (or every entry of a folder), to be read again.
	std::set<entry_ref> fChangedRefs;
	std::set<node_ref> fChangedFolders;
	// An entry of each folder met since the folders were last looked up.
	std::vector<entry_ref> fListedFolders;
	std::vector<std::pair<entry_ref, entry_ref>> fMoves;
	bool fReadChangedPosted;
};

#endif // APP_VIEW_H
