/*
 * Worker threads take requests from two queues, read the files without holding the lock, and send
 * results in groups. fLock guards the queues, the store settings and the generation; fWork wakes a
 * thread for a new request. A request does not record its generation: a thread copies the current
 * one on taking it, which fits because a new generation empties both queues under the same lock.
 */
#include "shell/ValueReaders.h"

#include <Catalog.h>
#include <Message.h>
#include <String.h>

#include "core/AudioFields.h"
#include "core/MessageCodes.h"
#include "panels/TagStores.h"
#include "shell/EntryRefItem.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "ValueReaders"

// Reading is mostly waiting for the disk: a few threads keep it busy without crowding a
// batch's own.
static const int32 kReaderCount = 3;
// Results go to the window in groups, so that 100,000 entries cost a few thousand
// messages.
static const int32 kResultsPerMessage = 64;

ValueReaders::ValueReaders(const BMessenger& target)
    : fTarget(target), fStore(kAttributes), fFormatTags(false), fGeneration(0), fQuitting(false)
{
	for (int32 i = 0; i < kReaderCount; i++) {
		thread_id thread = spawn_thread(_ThreadFunc, kValueReaderThreadName, B_LOW_PRIORITY, this);
		if (thread < 0)
			continue;
		fThreads.push_back(thread);
		resume_thread(thread);
	}
}

// A thread in the middle of a file finishes it and, finding the queues empty, sends what it has
// gathered before it sees fQuitting and ends.
ValueReaders::~ValueReaders()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fQuitting = true;
		fUrgent.clear();
		fOthers.clear();
	}
	fWork.notify_all();
	for (thread_id thread : fThreads) {
		status_t result;
		wait_for_thread(thread, &result);
	}
}

void
ValueReaders::SetStore(Store store, bool formatTags)
{
	std::lock_guard<std::mutex> lock(fLock);
	fStore = store;
	fFormatTags = formatTags;
	fUrgent.clear();
	fOthers.clear();
	fGeneration++;
}

int32
ValueReaders::NewGeneration()
{
	std::lock_guard<std::mutex> lock(fLock);
	fUrgent.clear();
	fOthers.clear();
	return ++fGeneration;
}

void
ValueReaders::Read(EntryRefItem* item, int32 row, bool urgent)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		// The reference is copied here, so the reading threads never look into the item; its
		// pointer only travels back with the result.
		Request request{item, row, *item->EntryRef()};
		// Urgent requests are served last in, first out: rows 1, 2, 3 asked for in turn are taken
		// as 3, 2, 1.
		if (urgent)
			fUrgent.push_front(request);
		else
			fOthers.push_back(request);
	}
	fWork.notify_one();
}

int32
ValueReaders::CountWaiting()
{
	std::lock_guard<std::mutex> lock(fLock);
	return int32(fOthers.size());
}

int32
ValueReaders::_ThreadFunc(void* data)
{
	static_cast<ValueReaders*>(data)->_Serve();
	return 0;
}

// The caller holds fLock, so the request matches the settings and generation copied with it.
bool
ValueReaders::_Next(Request* request, Store* store, bool* formatTags, int32* generation)
{
	std::deque<Request>& queue = !fUrgent.empty() ? fUrgent : fOthers;
	if (queue.empty())
		return false;
	*request = queue.front();
	queue.pop_front();
	*store = fStore;
	*formatTags = fFormatTags;
	*generation = fGeneration;
	return true;
}

void
ValueReaders::_Serve()
{
	BMessage results(MSG_VALUES_READ);
	int32 resultsGeneration = -1;
	int32 count = 0;
	while (true) {
		Request request;
		Store store;
		bool formatTags;
		int32 generation;
		{
			std::unique_lock<std::mutex> lock(fLock);
			// What is read so far goes out before the thread waits for more.
			if (count > 0 && fUrgent.empty() && fOthers.empty()) {
				// Sending without the lock keeps Read() from waiting on it; a request that arrives
				// meanwhile is seen by the wait's condition.
				lock.unlock();
				fTarget.SendMessage(&results);
				results.MakeEmpty();
				count = 0;
				lock.lock();
			}
			fWork.wait(lock, [this] { return fQuitting || !fUrgent.empty() || !fOthers.empty(); });
			if (fQuitting)
				return;
			_Next(&request, &store, &formatTags, &generation);
		}
		// A message carries one generation, so results gathered in an older one leave before the
		// first of the new.
		if (generation != resultsGeneration && count > 0) {
			fTarget.SendMessage(&results);
			results.MakeEmpty();
			count = 0;
		}
		resultsGeneration = generation;
		BString values[AudioFields::kCount];
		BString problem;
		ReadValues(request.ref, store, formatTags, values, &problem);
		// The generation is added once per message, the other fields per file; the values of the
		// file at index i start at i * AudioFields::kCount.
		if (count == 0)
			results.AddInt32(kGenerationField, generation);
		results.AddPointer(kItemField, request.item);
		results.AddInt32(kIndexField, request.row);
		results.AddRef(kRefField, &request.ref);
		results.AddString(kProblemField, problem.String());
		for (int32 field = 0; field < AudioFields::kCount; field++)
			results.AddString(kValuesField, values[field].String());
		if (++count == kResultsPerMessage) {
			fTarget.SendMessage(&results);
			results.MakeEmpty();
			count = 0;
		}
	}
}

const char*
ValueReaders::_Reason(status_t status)
{
	switch (status) {
		case B_ENTRY_NOT_FOUND:
			return B_TRANSLATE("The file is gone");
		case B_PERMISSION_DENIED:
		case B_NOT_ALLOWED:
			return B_TRANSLATE("The file cannot be read: permission denied");
		default:
			return B_TRANSLATE("The file cannot be read");
	}
}

// problem is written only on failure, so the caller passes it in empty.
void
ValueReaders::ReadValues(const entry_ref& ref, Store store, bool formatTags, BString values[],
                         BString* problem)
{
	status_t status = TagStores::ReadValues(ref, store == kTags, formatTags, values);
	// A file tag work passes over has no tag values; that is no fault.
	if (status != B_OK && status != B_BAD_TYPE)
		*problem = _Reason(status);
}
