#include "panels/FormValues.h"

#include <Message.h>
#include <String.h>

#include "core/AudioFields.h"
#include "core/MessageCodes.h"
#include "panels/TagStores.h"

FormValues::FormValues(const BMessenger& target)
    : fTarget(target), fTags(false), fFormatTags(false), fGeneration(0), fServed(0),
      fQuitting(false)
{
	fThread = spawn_thread(_ThreadFunc, kFormValuesThreadName, B_NORMAL_PRIORITY, this);
	if (fThread >= 0)
		resume_thread(fThread);
}

FormValues::~FormValues()
{
	{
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
FormValues::Read(const std::vector<entry_ref>& refs, bool tags, bool formatTags)
{
	int32 generation;
	{
		std::lock_guard<std::mutex> lock(fLock);
		fRefs = refs;
		fTags = tags;
		fFormatTags = formatTags;
		generation = ++fGeneration;
	}
	fWork.notify_one();
	return generation;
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
	while (true) {
		std::vector<entry_ref> refs;
		bool tags;
		bool formatTags;
		int32 generation;
		{
			std::unique_lock<std::mutex> lock(fLock);
			fWork.wait(lock, [this] { return fQuitting || fServed != fGeneration; });
			if (fQuitting)
				return;
			refs.swap(fRefs);
			tags = fTags;
			formatTags = fFormatTags;
			generation = fServed = fGeneration;
		}
		_ReadAll(refs, tags, formatTags, generation);
	}
}

bool
FormValues::_ReadAll(const std::vector<entry_ref>& refs, bool tags, bool formatTags,
                     int32 generation)
{
	BString first[AudioFields::kCount];
	bool shared[AudioFields::kCount];
	for (int32 field = 0; field < AudioFields::kCount; field++)
		shared[field] = true;
	int32 count = 0;
	for (const entry_ref& ref : refs) {
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (fQuitting || fGeneration != generation)
				return false;
		}
		BString values[AudioFields::kCount];
		if (TagStores::ReadValues(ref, tags, formatTags, values) != B_OK)
			continue;
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			if (count == 0)
				first[field] = values[field];
			else if (values[field] != first[field])
				shared[field] = false;
		}
		count++;
	}
	BMessage message(MSG_FORM_VALUES_READ);
	message.AddInt32(kGenerationField, generation);
	message.AddInt32(kCountField, count);
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		message.AddBool(kSharedField, shared[field]);
		message.AddString(kValuesField, first[field].String());
	}
	fTarget.SendMessage(&message);
	return true;
}
