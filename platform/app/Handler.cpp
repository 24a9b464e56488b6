/*
 * Gives each handler a token from the registry at construction and withdraws it at destruction, so
 * queued messages can name a handler by number instead of by address. The looper link is read and
 * written under the registry lock; the name and the next handler have no lock of their own.
 */
#include <Handler.h>

#include <stdlib.h>
#include <string.h>

#include <Looper.h>
#include <Message.h>

#include "LooperRegistry.h"

BHandler::BHandler(const char* name)
    : fName(nullptr), fToken(BPrivate::register_handler(this)), fLooper(nullptr),
      fNextHandler(nullptr)
{
	SetName(name);
}

BHandler::BHandler(BMessage* archive) : BHandler((const char*)nullptr)
{
	const char* name;
	if (archive != nullptr && archive->FindString("_name", &name) == B_OK)
		SetName(name);
}

BHandler::~BHandler()
{
	// Withdrawn before the rest is freed, so a token lookup can no longer find this handler.
	BPrivate::unregister_handler(fToken);
	free(fName);
}

status_t
BHandler::Archive(BMessage* data, bool deep) const
{
	status_t status = BArchivable::Archive(data, deep);
	// Without a name no "_name" is stored, and the archive constructor then leaves the name null.
	if (status != B_OK || fName == nullptr)
		return status;
	return data->AddString("_name", fName);
}

BArchivable*
BHandler::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BHandler"))
		return nullptr;
	return new BHandler(data);
}

void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != nullptr)
		fNextHandler->MessageReceived(message);
}

BLooper*
BHandler::Looper() const
{
	std::lock_guard<std::mutex> guard(BPrivate::registry_lock());
	return fLooper;
}

void
BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != nullptr ? strdup(name) : nullptr;
}

const char*
BHandler::Name() const
{
	return fName;
}

void
BHandler::SetNextHandler(BHandler* handler)
{
	// A handler linked to itself would make MessageReceived recurse without end.
	if (handler != this)
		fNextHandler = handler;
}

BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}

bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* looper = Looper();
	if (looper == nullptr)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The handler may have moved to another looper while we waited.
	if (Looper() != looper) {
		// The lock just taken belongs to the old looper, so it is given back; on every failure the
		// caller holds nothing.
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

void
BHandler::UnlockLooper()
{
	BLooper* looper = Looper();
	if (looper != nullptr)
		looper->Unlock();
}

void
BHandler::_SetLooper(BLooper* looper)
{
	std::lock_guard<std::mutex> guard(BPrivate::registry_lock());
	fLooper = looper;
}
