/*
 * A messenger holds two tokens rather than pointers: one for a looper, one for a handler. The
 * constructors turn objects into tokens, and each later call looks them up again in the registry,
 * so a messenger can outlive its target. Copying and comparing touch the two numbers alone.
 */
#include <Messenger.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "LooperRegistry.h"

BMessenger::BMessenger() : fLooperToken(-1), fHandlerToken(BPrivate::kPreferredHandlerToken)
{
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
    : BMessenger()
{
	status_t status = B_OK;
	// A handler must already belong to a looper, and a looper passed beside it must be that same
	// one. On any error both tokens keep the defaults set by the delegated constructor.
	if (handler != nullptr) {
		BLooper* handlerLooper = handler->Looper();
		if (handlerLooper == nullptr || (looper != nullptr && looper != handlerLooper))
			status = handlerLooper == nullptr ? B_BAD_HANDLER : B_MISMATCHED_VALUES;
		else {
			fLooperToken = handlerLooper->Token();
			// A looper is a handler too. Aimed at itself it gets a reserved token, which Target()
			// answers from the port without a handler lookup.
			fHandlerToken =
			    handler == handlerLooper ? BPrivate::kLooperItselfToken : handler->Token();
		}
	} else if (looper != nullptr) {
		fLooperToken = looper->Token();
	} else {
		status = B_BAD_VALUE;
	}
	if (result != nullptr)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other)
    : fLooperToken(other.fLooperToken), fHandlerToken(other.fHandlerToken)
{
}

BMessenger::~BMessenger()
{
}

BMessenger&
BMessenger::operator=(const BMessenger& other)
{
	fLooperToken = other.fLooperToken;
	fHandlerToken = other.fHandlerToken;
	return *this;
}

bool
BMessenger::operator==(const BMessenger& other) const
{
	return fLooperToken == other.fLooperToken && fHandlerToken == other.fHandlerToken;
}

bool
BMessenger::IsValid() const
{
	std::shared_ptr<BPrivate::LooperPort> port = BPrivate::port_for_token(fLooperToken);
	return port != nullptr && port->alive;
}

BHandler*
BMessenger::Target(BLooper** looper) const
{
	std::shared_ptr<BPrivate::LooperPort> port = BPrivate::port_for_token(fLooperToken);
	if (looper != nullptr)
		*looper = port != nullptr ? port->looper : nullptr;
	if (port == nullptr)
		return nullptr;
	if (fHandlerToken == BPrivate::kLooperItselfToken)
		return port->looper;
	// The preferred handler is not resolved here, so the result is null even when *looper has been
	// set.
	if (fHandlerToken == BPrivate::kPreferredHandlerToken)
		return nullptr;
	std::lock_guard<std::mutex> guard(BPrivate::registry_lock());
	return BPrivate::handler_for_token(fHandlerToken);
}

bool
BMessenger::LockTarget() const
{
	return BPrivate::lock_looper_by_token(fLooperToken, nullptr);
}

status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
	return BPrivate::post_by_token(fLooperToken, fHandlerToken, message);
}
