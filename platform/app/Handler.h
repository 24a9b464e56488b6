#ifndef _HANDLER_H
#define _HANDLER_H

#include <Archivable.h>

class BLooper;
class BMessage;

class BHandler : public BArchivable
{
public:
	BHandler(const char* name = NULL);
	BHandler(BMessage* archive);
	virtual ~BHandler();

	virtual status_t Archive(BMessage* data, bool deep = true) const override;
	static BArchivable* Instantiate(BMessage* data);

	// Passes what it does not handle on to the next handler; the last one drops it.
	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	void SetName(const char* name);
	const char* Name() const;
	virtual void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

	// Locks the looper this handler belongs to, from any thread; false when it is gone.
	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

	// The handler's number in the platform's registry of live handlers.
	int32 Token() const { return fToken; }

private:
	friend class BLooper;

	void _SetLooper(BLooper* looper);

	char* fName;
	int32 fToken;
	BLooper* fLooper;
	BHandler* fNextHandler;
};

#endif // _HANDLER_H
