/*
 * Checks that an invoker sends its stored message to its target on each Invoke() and fails when
 * the message or the target is missing. The target looper adds up the values it receives, so the
 * total shows both the number of deliveries and their content.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <Invoker.h>
#include <Looper.h>
#include <Message.h>

namespace {

class CountingLooper : public BLooper
{
public:
	CountingLooper() : BLooper("Invoked") {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'push')
			fCount += message->GetInt32("value", 0);
		else
			BLooper::MessageReceived(message);
	}
	std::atomic<int32> fCount{0};
};

} // namespace

TEST(Invoker, InvokeSendsACopyOfItsMessageToItsTarget)
{
	CountingLooper* looper = new CountingLooper;
	looper->Run();
	BMessage* message = new BMessage('push');
	message->AddInt32("value", 3);
	BInvoker invoker(message, looper);
	EXPECT_EQ(invoker.Command(), (uint32)'push');
	ASSERT_EQ(invoker.Invoke(), B_OK);
	ASSERT_EQ(invoker.Invoke(), B_OK);
	// The invoker keeps its message.
	EXPECT_EQ(invoker.Message(), message);
	ASSERT_EQ(BPrivate::wait_until_idle(looper), B_OK);
	// Two deliveries of the value 3 make 6.
	EXPECT_EQ(looper->fCount.load(), 6);

	looper->Lock();
	looper->Quit();
	// Quit() has deleted the target, so Invoke() must notice this and return an error.
	EXPECT_NE(invoker.Invoke(), B_OK);
}

TEST(Invoker, WithoutMessageOrTargetInvokeFails)
{
	BInvoker invoker;
	EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);
	invoker.SetMessage(new BMessage('none'));
	EXPECT_NE(invoker.Invoke(), B_OK);
}
