/*
 * Runs one batch job at a time on its own thread and reports its progress to a view. Start() hands
 * the work to the thread, RunThread() runs and deletes it, and SendEnd() marks the run as over;
 * one lock guards the running flag and thread id they share. Progress steps are counted and posted
 * in bursts, ahead of other messages.
 */
#include "panels/Worker.h"

#include <mutex>

#include <Message.h>
#include <View.h>
#include <Window.h>

#include "core/MessageCodes.h"

// The one record of a running worker.
static std::mutex sRunLock;
static bool sRunning = false;
static thread_id sWorkerThread = -1;

Worker::Worker() : fUnsentSteps(0), fStepsSent(0)
{
}

Worker::~Worker()
{
}

void
Worker::TakeTarget(BView* view)
{
	BWindow* window = view->Window();
	BView* appView = window != NULL ? window->FindView("AppView") : NULL;
	fAppView = BMessenger(appView);
}

status_t
Worker::Start(Worker* work, thread_func function, const char* name)
{
	std::lock_guard<std::mutex> guard(sRunLock);
	if (sRunning) {
		delete work;
		return B_BUSY;
	}

	work->fName = name;
	thread_id thread = spawn_thread(function, name, B_NORMAL_PRIORITY, work);
	if (thread < 0 || resume_thread(thread) != B_OK) {
		delete work;
		return thread < 0 ? thread : B_ERROR;
	}
	// Still under the lock: a run that ends at once waits in SendEnd() and clears the flag only
	// after it is set here.
	sRunning = true;
	sWorkerThread = thread;
	return B_OK;
}

bool
Worker::IsRunning()
{
	std::lock_guard<std::mutex> guard(sRunLock);
	return sRunning;
}

void
Worker::WaitForEnd()
{
	thread_id thread;
	{
		std::lock_guard<std::mutex> guard(sRunLock);
		thread = sWorkerThread;
		// Taken out so that one caller joins the thread; the lock is let go before the wait, as
		// SendEnd() needs it.
		sWorkerThread = -1;
	}
	// A thread that ended long ago is no longer known; there is nothing to wait for then.
	if (thread >= 0 && thread != find_thread(NULL))
		wait_for_thread(thread, NULL);
}

int32
Worker::RunThread(void* work)
{
	Worker* worker = static_cast<Worker*>(work);
	worker->Run();
	delete worker;
	return 0;
}

void
Worker::SendEnd(int32 failed, int32 ownTagsLeft, bool cancelled) const
{
	Send(MSG_PROGRESS_RESET);
	// Cleared before the last message, so that once AppView has seen the end of this
	// run a new Apply is never refused.
	{
		std::lock_guard<std::mutex> guard(sRunLock);
		sRunning = false;
	}
	BMessage finished(MSG_WORK_FINISHED);
	if (failed > 0)
		finished.AddInt32(kFailedField, failed);
	if (ownTagsLeft > 0)
		finished.AddInt32(kOwnTagsLeftField, ownTagsLeft);
	if (cancelled)
		finished.AddBool(kCancelledField, true);
	Send(&finished);
}

void
Worker::Send(BMessage* message) const
{
	_SendSteps();
	_Post(message);
}

void
Worker::Send(uint32 what) const
{
	BMessage message(what);
	Send(&message);
}

void
Worker::SendStep()
{
	fUnsentSteps++;
	// After a burst at 0 ms, steps at 4 and 8 ms wait and one at 12 ms sends all three.
	if (system_time() - fStepsSent >= kStepInterval)
		_SendSteps();
}

void
Worker::_SendSteps() const
{
	if (fUnsentSteps == 0)
		return;
	BMessage step(MSG_PROGRESS_STEP);
	for (; fUnsentSteps > 0; fUnsentSteps--)
		_Post(&step);
	fStepsSent = system_time();
}

void
Worker::_Post(BMessage* message) const
{
	fAppView.SendMessage(message, (BHandler*)NULL, B_INFINITE_TIMEOUT);
}
