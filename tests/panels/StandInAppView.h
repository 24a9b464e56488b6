#ifndef STAND_IN_APP_VIEW_H
#define STAND_IN_APP_VIEW_H

#include <condition_variable>
#include <mutex>
#include <vector>

#include <View.h>

class AddOnView;

// Plays AppView's part for one panel: forwards MSG_APPLY to it, applies MSG_ENTRY_RENAMED
// to the item as AppView does, and records every batch message it gets.
class StandInAppView : public BView
{
public:
	StandInAppView(BRect frame);

	virtual void MessageReceived(BMessage* message) override;

	void SetPanel(AddOnView* panel) { fPanel = panel; }

	// Waits until count MSG_WORK_FINISHED have arrived; false after 20 seconds.
	bool WaitForFinished(size_t count = 1, bigtime_t timeout = 20000000);
	// The batch messages in the order they came; MSG_ENTRY_RENAMED only when asked for.
	std::vector<uint32> Messages(bool withRenames = false);
	int32 MaxValue();
	void Clear();

private:
	void _Record(BMessage* message);
	void _ApplyRename(BMessage* message);

	AddOnView* fPanel;
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<uint32> fMessages;
	int32 fMaxValue;
};

#endif // STAND_IN_APP_VIEW_H
