/*
 * Receives a batch's messages on the window's thread and keeps their codes, so that a test on
 * another thread can wait for the end or read their order. A rename reaches its item before it is
 * recorded, so whoever sees the code finds the item up to date. fLock guards fMessages and
 * fMaxValue, and each record wakes the waiters on fChanged. Finishes are counted since the last
 * Clear, which therefore belongs before a new batch.
 */
#include "StandInAppView.h"

#include <chrono>

#include <Entry.h>
#include <Message.h>

#include "core/MessageCodes.h"
#include "panels/AddOnView.h"
#include "shell/EntryRefItem.h"

StandInAppView::StandInAppView(BRect frame)
    : BView(frame, "AppView", B_FOLLOW_ALL, B_WILL_DRAW), fPanel(NULL), fMaxValue(-1)
{
}

void
StandInAppView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_APPLY:
			if (fPanel != NULL)
				fPanel->Apply();
			break;
		case MSG_ENTRY_RENAMED:
			_ApplyRename(message);
			_Record(message);
			break;
		case MSG_WORK_STARTED:
		case MSG_PROGRESS_MAX:
		case MSG_PROGRESS_STEP:
		case MSG_SORT_LIST:
		case MSG_UNDO_FINISHED:
		case MSG_PROGRESS_RESET:
		case MSG_WORK_FINISHED:
			_Record(message);
			break;
		default:
			BView::MessageReceived(message);
	}
}

bool
StandInAppView::WaitForFinished(size_t count, bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	// The count is taken anew at each wake-up, and a finish that came before the call ends the
	// wait at once.
	return fChanged.wait_for(lock, std::chrono::microseconds(timeout), [&] {
		size_t finished = 0;
		for (uint32 what : fMessages)
			finished += what == MSG_WORK_FINISHED;
		return finished >= count;
	});
}

std::vector<uint32>
StandInAppView::Messages(bool withRenames)
{
	std::lock_guard<std::mutex> lock(fLock);
	std::vector<uint32> messages;
	for (uint32 what : fMessages) {
		if (withRenames || what != MSG_ENTRY_RENAMED)
			messages.push_back(what);
	}
	return messages;
}

int32
StandInAppView::MaxValue()
{
	std::lock_guard<std::mutex> lock(fLock);
	return fMaxValue;
}

void
StandInAppView::Clear()
{
	std::lock_guard<std::mutex> lock(fLock);
	fMessages.clear();
	fMaxValue = -1;
}

void
StandInAppView::_Record(BMessage* message)
{
	std::lock_guard<std::mutex> lock(fLock);
	fMessages.push_back(message->what);
	// -2 stands for a message without the field, -1 for no such message since Clear.
	if (message->what == MSG_PROGRESS_MAX)
		fMaxValue = message->GetInt32(kMaxValueField, -2);
	fChanged.notify_all();
}

void
StandInAppView::_ApplyRename(BMessage* message)
{
	void* item = NULL;
	entry_ref ref;
	// Without both the pointer and the ref, the item keeps its old ref.
	if (message->FindPointer(kItemField, &item) == B_OK &&
	    message->FindRef(kRefField, &ref) == B_OK)
		static_cast<EntryRefItem*>(item)->SetEntryRef(&ref);
}
