#ifndef VALUE_READERS_H
#define VALUE_READERS_H

#include <Entry.h>
#include <Messenger.h>
#include <OS.h>
#include <String.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class EntryRefItem;

// Reads the values the file list shows on a few threads of their own, away from the
// window's thread, and posts what they read to the list's view in MSG_VALUES_READ: per
// entry its item ("item"), the row it had when asked for ("index"), its reference ("ref"),
// and either its seven values ("values",
// seven strings each) or why it could not be read ("problem", "" when it could). Rows in
// view are asked for first. A result is stamped with the generation it was asked in
// ("generation"); the view drops results of an older one. The threads end with the object.
class ValueReaders
{
public:
	enum Store
	{
		kAttributes,
		kTags
	};

	ValueReaders(const BMessenger& target);
	~ValueReaders();

	ValueReaders(const ValueReaders&) = delete;
	ValueReaders& operator=(const ValueReaders&) = delete;

	// The store read from and whether "Tags" means the files' own tags; drops every
	// request and starts a new generation.
	void SetStore(Store store, bool formatTags);
	// Drops every request and starts a new generation.
	int32 NewGeneration();
	int32 Generation() const { return fGeneration; }
	// Asks for the values of the entry in the row; urgent requests go before the others.
	void Read(EntryRefItem* item, int32 row, bool urgent);
	// The requests that are not urgent still waiting.
	int32 CountWaiting();

	// The values of one file from a store, or why it cannot be read (problem not empty).
	static void ReadValues(const entry_ref& ref, Store store, bool formatTags, BString values[],
	                       BString* problem);

private:
	struct Request
	{
		EntryRefItem* item;
		int32 row;
		entry_ref ref;
	};

	static const char* _Reason(status_t status);
	static int32 _ThreadFunc(void* data);
	void _Serve();
	bool _Next(Request* request, Store* store, bool* formatTags, int32* generation);

	BMessenger fTarget;
	std::mutex fLock;
	std::condition_variable fWork;
	std::deque<Request> fUrgent;
	std::deque<Request> fOthers;
	Store fStore;
	bool fFormatTags;
	int32 fGeneration;
	bool fQuitting;
	std::vector<thread_id> fThreads;
};

#endif // VALUE_READERS_H
