/*
 * Checks how a message finds its handler: along the next-handler chain when called directly, or
 * through a messenger and the looper that owns the handler. Handlers write their names to a log
 * shared with the test, which waits for the looper to go idle before reading it. The remaining
 * tests cover messengers without a usable target and the archiving of a handler.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

namespace {

// Handles only its own code and passes the rest along the chain.
class ChainHandler : public BHandler
{
public:
	ChainHandler(const char* name, uint32 handles, std::vector<std::string>* log)
	    : BHandler(name), fHandles(handles), fLog(log)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != fHandles) {
			// The base class does the forwarding to the next handler, so leaving out this call
			// would break the chain here.
			BHandler::MessageReceived(message);
			return;
		}
		fLog->push_back(Name());
	}

private:
	uint32 fHandles;
	std::vector<std::string>* fLog;
};

} // namespace

TEST(Handler, UnhandledMessagesFollowTheNextHandlerChain)
{
	std::vector<std::string> log;
	ChainHandler child("list", 'chld', &log);
	ChainHandler parent("AppView", B_SIMPLE_DATA, &log);
	child.SetNextHandler(&parent);

	// The child handles 'chld', so this message moves on to the parent, which logs it. The second
	// message, 'none', matches neither and drops off the end of the chain, leaving one entry.
	BMessage drop(B_SIMPLE_DATA);
	child.MessageReceived(&drop);
	BMessage other('none');
	child.MessageReceived(&other);
	ASSERT_EQ(log.size(), 1u);
	EXPECT_EQ(log[0], "AppView");
}

TEST(Handler, MessengerReachesAHandlerInItsLooper)
{
	std::vector<std::string> log;
	BLooper* looper = new BLooper("Window");
	ChainHandler* view = new ChainHandler("AppView", 'work', &log);
	looper->AddHandler(view);
	EXPECT_EQ(view->Looper(), looper);
	looper->Run();

	BMessenger messenger(view);
	ASSERT_EQ(messenger.SendMessage('work'), B_OK);
	ASSERT_EQ(BPrivate::wait_until_idle(looper), B_OK);
	// The lock keeps the looper's thread out while the log is read and the handler is removed.
	ASSERT_TRUE(view->LockLooper());
	EXPECT_EQ(log.size(), 1u);

	// A handler that leaves its looper no longer gets what is sent to it.
	looper->RemoveHandler(view);
	looper->Unlock();
	EXPECT_FALSE(view->LockLooper());
	// The handler still exists, so sending succeeds, but the message is not delivered because the
	// handler has left the looper. Sending itself fails only after the delete below.
	EXPECT_EQ(messenger.SendMessage('work'), B_OK);
	ASSERT_EQ(BPrivate::wait_until_idle(looper), B_OK);
	EXPECT_EQ(log.size(), 1u);

	delete view;
	EXPECT_NE(messenger.SendMessage('work'), B_OK);
	looper->Lock();
	looper->Quit();
}

TEST(Handler, MessengerToNoHandlerFailsHarmlessly)
{
	status_t result;
	BMessenger messenger(NULL, NULL, &result);
	EXPECT_NE(result, B_OK);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_NE(messenger.SendMessage('none'), B_OK);

	BHandler loose("loose");
	BMessenger toLoose(&loose, NULL, &result);
	// A handler that belongs to no looper has no queue to send to, so the messenger reports it
	// when it is built.
	EXPECT_EQ(result, B_BAD_HANDLER);
	EXPECT_NE(toLoose.SendMessage('none'), B_OK);
	EXPECT_FALSE(loose.LockLooper());
}

TEST(Handler, ArchiveNamesTheClass)
{
	BHandler handler("named");
	BMessage archive;
	ASSERT_EQ(handler.Archive(&archive), B_OK);
	EXPECT_TRUE(validate_instantiation(&archive, "BHandler"));
	EXPECT_FALSE(validate_instantiation(&archive, "BView"));
	// Instantiate() makes a new object from the archive, and the caller has to delete it.
	BHandler* copy = static_cast<BHandler*>(BHandler::Instantiate(&archive));
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->Name(), "named");
	delete copy;
}
