#ifndef ADD_ON_VIEW_H
#define ADD_ON_VIEW_H

#include <OS.h>
#include <View.h>

#include <memory>

class BatchWork;
class EntryRefItem;
class Selection;

// The base of the function panels. AppView hands every panel the selection as it changes
// and asks the panel on show to apply or reset. The panels share one selection, which
// never changes, and never own its items.
class AddOnView : public BView
{
public:
	AddOnView(BRect frame, const char* name);
	virtual ~AddOnView() override;

	virtual void AttachedToWindow() override;
	virtual void Show() override;
	virtual void Hide() override;

	virtual void SelectionChanged(const std::shared_ptr<const Selection>& selection);
	virtual void Apply();
	virtual void Reset();
	// The run that Apply would start now, for the form as it stands; NULL when Apply would
	// start none. The caller owns it.
	virtual BatchWork* NewWork();

	// Opens a window that lists, for each selected file, what Apply would change.
	void PreviewChanges();

	// The next Apply() alone runs without a journal, so that it cannot be undone: the user
	// chose so where the journal could not be written.
	void SetNextWithoutUndo() { fNextWithoutUndo = true; }

	int32 CountSelected() const;
	EntryRefItem* SelectedAt(int32 index) const;

protected:
	// Hands the work the messenger to "AppView" and the selected entries' references,
	// then starts it on a thread of its own. While a worker runs it starts nothing: the work
	// is deleted and B_BUSY returned.
	status_t StartWork(BatchWork* work, thread_func function, const char* name);

private:
	std::shared_ptr<const Selection> fSelection;
	bool fNextWithoutUndo;
};

#endif // ADD_ON_VIEW_H
