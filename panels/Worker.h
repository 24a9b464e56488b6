#ifndef WORKER_H
#define WORKER_H

#include <Messenger.h>
#include <OS.h>
#include <String.h>

class BMessage;
class BView;

// One run of a panel's worker thread, which reports to "AppView" by the batch-work
// protocol: '003', '006' with "maxValue", one '007' per entry, '010', '004' (with "failed",
// the number of entries that could not be written, when there are any). At most one
// worker runs at a time, whatever asks for a second one; its thread is kept, so that the
// end of its run can be joined.
class Worker
{
public:
	// Faster than the display shows them, slow enough to wake the window's thread seldom.
	static const bigtime_t kStepInterval = 10000;

	Worker();
	virtual ~Worker();

	// The run itself, on the worker thread.
	virtual void Run() = 0;

	// Takes the messenger to the view "AppView" of the view's window. On the window's
	// thread.
	void TakeTarget(BView* view);

	// Spawns and resumes the worker thread with this work as its argument; the thread
	// then owns the work. Refused (the work is deleted, B_BUSY returned) while another
	// worker runs, and when the thread cannot be made.
	static status_t Start(Worker* work, thread_func function, const char* name);
	// Whether a worker has started and not yet sent its end; the one place that knows.
	static bool IsRunning();
	// Joins the thread of the last worker started, if it is not joined yet: returns once
	// that run has ended and its work is deleted.
	static void WaitForEnd();
	// The body of every worker's thread function: runs the work, then deletes it.
	static int32 RunThread(void* work);

protected:
	// Every message goes after the steps not yet sent, so that the order holds.
	void Send(BMessage* message) const;
	void Send(uint32 what) const;
	// One MSG_PROGRESS_STEP. Steps go in bursts, at most kStepInterval apart: a message
	// for each file woke the window's thread for each, which cost a batch of small files
	// as much as their own writes.
	void SendStep();
	// '010', then '004' with the number of entries that failed, of those whose own format's
	// tags were left aside, and "cancelled" when the user called the run off before it
	// changed anything; the last thing a run does.
	void SendEnd(int32 failed, int32 ownTagsLeft = 0, bool cancelled = false) const;
	const char* Name() const { return fName.String(); }

private:
	void _SendSteps() const;
	void _Post(BMessage* message) const;

	BMessenger fAppView;
	BString fName;
	// Sending is const to the runs that send; the steps waiting are the sender's own.
	mutable int32 fUnsentSteps;
	mutable bigtime_t fStepsSent;
};

#endif // WORKER_H
