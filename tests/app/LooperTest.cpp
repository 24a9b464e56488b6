/*
 * Puts loopers through message bursts, nested locks, timeouts and the different ways of quitting.
 * Loopers are created with new and delete themselves in Quit(), so a test ends by quitting its
 * looper, not by deleting it. Results cross from the looper's thread to the test through atomics
 * or a mutex, and wait_until_idle() or wait_for_thread() makes sure they are complete before they
 * are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

namespace {

const uint32 kNumbered = 'numb';

// Records what it handles and checks that no two messages overlap.
class RecordingLooper : public BLooper
{
public:
	RecordingLooper(const char* name, std::atomic<int>* destroyed = nullptr)
	    : BLooper(name), fDestroyed(destroyed)
	{
	}
	~RecordingLooper() override
	{
		if (fDestroyed != nullptr)
			(*fDestroyed)++;
	}

	void MessageReceived(BMessage* message) override
	{
		// Called on the looper's own thread, Quit() deletes the looper and ends the thread without
		// returning, so the lines below do not run for this message.
		if (message->what == 'quit')
			Quit();
		// exchange() returns the previous value, so true here means that another call had entered
		// and not yet left.
		if (fInside.exchange(true))
			fOverlapped = true;
		if (!IsLocked())
			fUnlocked = true;
		int32 sender = message->GetInt32("sender", -1);
		int32 number = message->GetInt32("number", -1);
		{
			// Received() is called from the test's thread without the looper's lock, so the list
			// needs a lock of its own.
			std::lock_guard<std::mutex> guard(fLock);
			fReceived.push_back({sender, number});
		}
		fInside = false;
	}

	std::vector<std::pair<int32, int32>> Received()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReceived;
	}

	std::atomic<bool> fOverlapped{false};
	std::atomic<bool> fUnlocked{false};

private:
	std::atomic<int>* fDestroyed;
	std::atomic<bool> fInside{false};
	std::mutex fLock;
	std::vector<std::pair<int32, int32>> fReceived;
};

// Input for one sender thread, which gets a pointer to it, so it must stay in place until that
// thread has ended.
struct Burst
{
	BMessenger target;
	int32 sender;
	int32 count;
};

int32
send_burst(void* data)
{
	Burst* burst = static_cast<Burst*>(data);
	for (int32 i = 0; i < burst->count; i++) {
		BMessage message(kNumbered);
		message.AddInt32("sender", burst->sender);
		message.AddInt32("number", i);
		burst->target.SendMessage(&message);
	}
	return 0;
}

// Calls on a looper that is gone. The platform never touches it; the compiler's check of
// the object's dynamic type would, so it is off here.
__attribute__((no_sanitize("vptr"))) void
expect_gone(BLooper* looper)
{
	EXPECT_FALSE(looper->Lock());
	EXPECT_FALSE(looper->IsLocked());
	EXPECT_EQ(looper->PostMessage('numb'), B_BAD_VALUE);
	// A looper that is gone is reported as a bad value, not as a timeout.
	EXPECT_EQ(BPrivate::wait_until_idle(looper, 1000), B_BAD_VALUE);
}

// Quit() has to be called with the looper locked. The lock goes away with the looper, so there is
// no Unlock(), and when Quit() returns to this other thread the looper is already deleted.
void
quit_from_outside(BLooper* looper)
{
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

} // namespace

// Messages of different senders may mix, but the numbers of one sender must arrive as 0, 1, 2 and
// so on. Four senders with 200 messages each give 800 entries.
TEST(Looper, BurstFromSeveralThreadsIsHandledInOrderOneAtATime)
{
	RecordingLooper* looper = new RecordingLooper("Burst");
	looper->Run();
	const int32 kSenders = 4, kCount = 200;
	std::vector<Burst> bursts;
	for (int32 i = 0; i < kSenders; i++)
		bursts.push_back({BMessenger(looper), i, kCount});
	std::vector<thread_id> threads;
	// Threads start only after the vector is filled. Growing it later could move its elements and
	// leave the threads with stale pointers.
	for (Burst& burst : bursts) {
		threads.push_back(spawn_thread(send_burst, "Sender", B_NORMAL_PRIORITY, &burst));
		resume_thread(threads.back());
	}
	// The queue may run empty for a moment between two sends, so waiting for idle means something
	// only after the senders are done.
	for (thread_id thread : threads)
		wait_for_thread(thread, NULL);
	ASSERT_EQ(BPrivate::wait_until_idle(looper), B_OK);

	auto received = looper->Received();
	ASSERT_EQ(received.size(), (size_t)(kSenders * kCount));
	// Holds the number expected next from each sender.
	std::vector<int32> next(kSenders, 0);
	for (auto [sender, number] : received)
		EXPECT_EQ(number, next[sender]++) << "sender " << sender;
	EXPECT_FALSE(looper->fOverlapped.load());
	EXPECT_FALSE(looper->fUnlocked.load());
	quit_from_outside(looper);
}

TEST(Looper, ThreadIsNamedAfterTheLooper)
{
	BLooper* looper = new BLooper("TheEditor Window");
	thread_id thread = looper->Run();
	EXPECT_EQ(looper->Thread(), thread);
	EXPECT_EQ(find_thread("TheEditor Window"), thread);
	EXPECT_EQ(BLooper::LooperForThread(thread), looper);
	quit_from_outside(looper);
	// The name is gone as soon as Quit() returns, which shows that the thread has ended by then.
	EXPECT_EQ(find_thread("TheEditor Window"), B_NAME_NOT_FOUND);
}

TEST(Looper, LockNestsAndKnowsItsOwner)
{
	BLooper* looper = new BLooper("Nest");
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(looper->CountLocks(), 2);
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));
	EXPECT_TRUE(looper->IsLocked());
	// Takes off one of the two levels, so this thread still owns the lock until the second
	// Unlock().
	looper->Unlock();
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());
	quit_from_outside(looper);
}

TEST(Looper, QuitFromAnotherThreadDeletesAndLockFailsAfterwards)
{
	std::atomic<int> destroyed{0};
	RecordingLooper* looper = new RecordingLooper("Gone", &destroyed);
	looper->Run();
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());
	quit_from_outside(looper);

	// Checked without any wait, because Quit() from another thread returns only after the
	// destructor has run.
	EXPECT_EQ(destroyed.load(), 1);
	expect_gone(looper);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_FALSE(messenger.LockTarget());
	EXPECT_NE(messenger.SendMessage(kNumbered), B_OK);
}

TEST(Looper, QuitFromItsOwnThreadEndsThreadAndDeletesLooper)
{
	std::atomic<int> destroyed{0};
	RecordingLooper* looper = new RecordingLooper("SelfQuit", &destroyed);
	thread_id thread = looper->Run();
	BMessenger messenger(looper);
	ASSERT_EQ(messenger.SendMessage('quit'), B_OK);
	// Waits for the thread rather than for an idle queue, as the looper deletes itself while
	// handling this message.
	ASSERT_EQ(wait_for_thread(thread, NULL), B_OK);
	EXPECT_EQ(destroyed.load(), 1);
	expect_gone(looper);
	EXPECT_NE(messenger.SendMessage(kNumbered), B_OK);
}

TEST(Looper, QuitRequestedMessageAsksBeforeQuitting)
{
	class Stubborn : public BLooper
	{
	public:
		Stubborn(std::atomic<bool>* agree) : BLooper("Stubborn"), fAgree(agree) {}
		bool QuitRequested() override { return fAgree->load(); }
		std::atomic<bool>* fAgree;
	};
	std::atomic<bool> agree{false};
	Stubborn* looper = new Stubborn(&agree);
	thread_id thread = looper->Run();
	looper->PostMessage(B_QUIT_REQUESTED);
	ASSERT_EQ(BPrivate::wait_until_idle(looper), B_OK);
	// A successful lock shows that the looper outlived the refused request.
	ASSERT_TRUE(looper->Lock());
	looper->Unlock();

	// Must come before the post, or the looper could read the old answer, refuse again and leave
	// the wait below hanging.
	agree = true;
	looper->PostMessage(B_QUIT_REQUESTED);
	EXPECT_EQ(wait_for_thread(thread, NULL), B_OK);
	expect_gone(looper);
}

TEST(Looper, LockWithTimeoutGivesUpWhileAnotherThreadHoldsIt)
{
	BLooper* looper = new BLooper("Busy");
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	auto tryLock = [](void* data) -> int32 {
		// The timeout is in microseconds, so this gives up after 10 ms. The status becomes the
		// thread's exit value, which wait_for_thread() hands to the test.
		return static_cast<BLooper*>(data)->LockWithTimeout(10000);
	};
	thread_id thread = spawn_thread(tryLock, "Tryer", B_NORMAL_PRIORITY, looper);
	resume_thread(thread);
	status_t result;
	wait_for_thread(thread, &result);
	EXPECT_EQ(result, B_TIMED_OUT);
	// The lock taken at the start is still held, as Quit() requires.
	looper->Quit();
}

TEST(Looper, PostMessageQueuesACopyAndTheCallerKeepsTheOriginal)
{
	RecordingLooper* looper = new RecordingLooper("Copies");
	looper->Run();
	// Holding the lock keeps the looper from handling the message until the original has been
	// changed and freed.
	ASSERT_TRUE(looper->Lock());
	BMessage* message = new BMessage(kNumbered);
	message->AddInt32("sender", 7);
	message->AddInt32("number", 1);
	ASSERT_EQ(looper->PostMessage(message), B_OK);
	// Changed and then freed by the caller while the copy still waits in the queue.
	message->ReplaceInt32("number", 2);
	EXPECT_EQ(message->GetInt32("number", -1), 2);
	delete message;
	looper->Unlock();
	ASSERT_EQ(BPrivate::wait_until_idle(looper), B_OK);

	auto received = looper->Received();
	ASSERT_EQ(received.size(), 1u);
	// The number is still 1, the value at the time of posting, not the 2 set afterwards.
	EXPECT_EQ(received[0], std::make_pair(7, 1));
	quit_from_outside(looper);
}

TEST(Looper, LockLooperNestsWithALockTheCallerHolds)
{
	BLooper* looper = new BLooper("Window");
	BHandler* view = new BHandler("view");
	looper->AddHandler(view);
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(view->LockLooper());
	// The handler's lock is the looper's own lock, so it adds a second level for the same thread
	// instead of blocking.
	EXPECT_EQ(looper->CountLocks(), 2);
	view->UnlockLooper();
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());

	looper->RemoveHandler(view);
	quit_from_outside(looper);
	EXPECT_FALSE(view->LockLooper());
	delete view;
}

namespace {

class SlowLooper : public BLooper
{
public:
	SlowLooper() : BLooper("Slow") {}

	void MessageReceived(BMessage* message) override
	{
		// Keeps the looper busy for 100 ms, so that the test is already waiting while the message
		// is being handled.
		snooze(100000);
		// Counted after the sleep, so a count of 1 shows that the wait lasted until the handler
		// had finished.
		fHandled++;
	}

	std::atomic<int> fHandled{0};
};

} // namespace

// A timeout too long to add to a clock is a wait for ever, not none at all.
TEST(Looper, WaitUntilIdleWithAVeryLongTimeoutWaitsForTheQueue)
{
	SlowLooper* looper = new SlowLooper;
	looper->Run();
	looper->PostMessage('slow');
	// One less than the infinite constant, so a comparison with that constant does not catch it,
	// and adding the current time would overflow 64 bits.
	EXPECT_EQ(BPrivate::wait_until_idle(looper, B_INFINITE_TIMEOUT - 1), B_OK);
	EXPECT_EQ(looper->fHandled.load(), 1);
	quit_from_outside(looper);
}
