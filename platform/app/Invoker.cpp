/*
 * Pairs an owned message with a messenger for its target and sends the one through the other on
 * Invoke.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

BInvoker::BInvoker() : fMessage(nullptr)
{
}

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message)
{
	SetTarget(handler, looper);
}

BInvoker::~BInvoker()
{
	delete fMessage;
}

status_t
BInvoker::SetMessage(BMessage* message)
{
	// Setting the message already held must not delete it, or fMessage would point at freed
	// memory.
	if (message == fMessage)
		return B_OK;
	delete fMessage;
	fMessage = message;
	return B_OK;
}

BMessage*
BInvoker::Message() const
{
	return fMessage;
}

uint32
BInvoker::Command() const
{
	return fMessage != nullptr ? fMessage->what : 0;
}

status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	status_t status = B_OK;
	// Two nulls clear the target and count as success; otherwise the messenger's constructor
	// supplies the status.
	if (handler == nullptr && looper == nullptr)
		fMessenger = BMessenger();
	else
		fMessenger = BMessenger(handler, looper, &status);
	return status;
}

BHandler*
BInvoker::Target(BLooper** looper) const
{
	return fMessenger.Target(looper);
}

bool
BInvoker::IsTargetLocal() const
{
	return fMessenger.IsValid();
}

BMessenger
BInvoker::Messenger() const
{
	return fMessenger;
}

status_t
BInvoker::Invoke(BMessage* message)
{
	// A message passed in replaces the stored one for this call alone and is not deleted here.
	if (message == nullptr)
		message = fMessage;
	if (message == nullptr)
		return B_BAD_VALUE;
	return fMessenger.SendMessage(message);
}
