/*
 * Finds out, on one thread that lives as long as the object, which values a selection's files
 * share. Read() and ReadMore() leave a part of the selection in the guarded members and wake
 * _Serve(), which takes the request out, reads the files without the lock and answers. The running
 * result lives on the thread's own stack, so several parts of one generation add up without
 * locking.
 */
#include "panels/FormValues.h"

#include <Message.h>
#include <String.h>

#include "core/AudioFields.h"
#include "core/MessageCodes.h"
#include "panels/TagStores.h"

FormValues::FormValues(const BMessenger& target)
    : fTarget(target), fTags(false), fFormatTags(false), fGeneration(0), fLast(true),
      fWaiting(false), fQuitting(false)
{
	// Started last, when every member the thread looks at is ready.
	fThread = spawn_thread(_ThreadFunc, kFormValuesThreadName, B_NORMAL_PRIORITY, this);
	if (fThread >= 0)
		resume_thread(fThread);
}

FormValues::~FormValues()
{
	{
		// Set under the lock, so that the thread cannot miss it between testing its condition and
		// falling asleep.
		std::lock_guard<std::mutex> lock(fLock);
		fQuitting = true;
	}
	fWork.notify_all();
	if (fThread >= 0) {
		status_t result;
		wait_for_thread(fThread, &result);
	}
}

int32
FormValues::Read(std::vector<entry_ref>* refs, bool tags, bool formatTags, bool last)
{
	int32 generation;
	{
		std::lock_guard<std::mutex> lock(fLock);
		fRefs.swap(*refs);
		fTags = tags;
		fFormatTags = formatTags;
		fLast = last;
		fWaiting = true;
		generation = ++fGeneration;
	}
	fWork.notify_one();
	return generation;
}

void
FormValues::ReadMore(int32 generation, std::vector<entry_ref>* refs, bool last)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		// A part of an older selection would mix with the newer one's values; refs stays with the
		// caller then.
		if (generation != fGeneration)
			return;
		fRefs.swap(*refs);
		fLast = last;
		fWaiting = true;
	}
	fWork.notify_one();
}

int32
FormValues::_ThreadFunc(void* data)
{
	static_cast<FormValues*>(data)->_Serve();
	return 0;
}

void
FormValues::_Serve()
{
	Shared shared;
	// Matches no generation, as the first is 1, so the first request also resets shared.
	int32 served = -1;
	while (true) {
		std::vector<entry_ref> refs;
		bool tags;
		bool formatTags;
		bool last;
		int32 generation;
		{
			std::unique_lock<std::mutex> lock(fLock);
			fWork.wait(lock, [this] { return fQuitting || fWaiting; });
			if (fQuitting)
				return;
			refs.swap(fRefs);
			tags = fTags;
			formatTags = fFormatTags;
			last = fLast;
			generation = fGeneration;
			fWaiting = false;
		}
		if (generation != served)
			shared.Reset();
		served = generation;
		if (_ReadPart(refs, tags, formatTags, generation, &shared))
			_Answer(generation, last, shared);
	}
}

bool
FormValues::_ReadPart(const std::vector<entry_ref>& refs, bool tags, bool formatTags,
                      int32 generation, Shared* shared)
{
	for (const entry_ref& ref : refs) {
		{
			// Looked at before each file, so a newer request waits for one file at most.
			std::lock_guard<std::mutex> lock(fLock);
			if (fQuitting || fGeneration != generation)
				return false;
		}
		BString values[AudioFields::kCount];
		if (TagStores::ReadValues(ref, tags, formatTags, values) == B_OK)
			shared->Add(values);
	}
	return true;
}

void
FormValues::_Answer(int32 generation, bool last, const Shared& shared)
{
	BMessage message(MSG_FORM_VALUES_READ);
	message.AddInt32(kGenerationField, generation);
	message.AddBool(kDoneField, last);
	if (last) {
		message.AddInt32(kCountField, shared.count);
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			message.AddBool(kSharedField, shared.shared[field]);
			message.AddString(kValuesField, shared.first[field].String());
		}
	}
	fTarget.SendMessage(&message);
}

void
FormValues::Shared::Reset()
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		first[field] = "";
		shared[field] = true;
	}
	count = 0;
}

void
FormValues::Shared::Add(const BString values[])
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		// For the values A, A, B the first file sets first to A, the second leaves shared true and
		// the third makes it false.
		if (count == 0)
			first[field] = values[field];
		else if (values[field] != first[field])
			shared[field] = false;
	}
	count++;
}
