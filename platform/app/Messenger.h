#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

// Aims at a handler and its looper through the registry of live ones, so a message to a
// target that is gone fails cleanly.
class BMessenger
{
public:
	BMessenger();
	BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);
	BMessenger(const BMessenger& other);
	~BMessenger();

	BMessenger& operator=(const BMessenger& other);
	bool operator==(const BMessenger& other) const;

	bool IsValid() const;
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;

	// Queues a copy for the target and returns at once; no reply is awaited.
	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
	                     bigtime_t timeout = B_INFINITE_TIMEOUT) const;

private:
	int32 fLooperToken;
	int32 fHandlerToken; // -1 aims at the looper's preferred handler
};

#endif // _MESSENGER_H
