#ifndef FORM_VALUES_H
#define FORM_VALUES_H

#include <Entry.h>
#include <Messenger.h>
#include <OS.h>
#include <String.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/AudioFields.h"

// Reads what the selected files hold in one store on a thread of its own, away from the
// window's thread, and posts to the form in one MSG_FORM_VALUES_READ what they share: the
// request's "generation", the number of files read ("count"), and per field whether they
// all hold one value ("shared", seven bools) and that value ("values", seven strings). A
// file the store does not reach (no tag that "Tags" means, or unreadable) does not count.
// The values are read as the file list reads its own. A long selection is asked for a
// few hundred files at a time, so that no copy of every reference is held: until the
// last part the answer says only that it wants more ("done" false). A new request drops
// the one under way; the thread ends with the object.
class FormValues
{
public:
	FormValues(const BMessenger& target);
	~FormValues();

	FormValues(const FormValues&) = delete;
	FormValues& operator=(const FormValues&) = delete;

	// Asks for the values of the files, the first part of the selection unless last; takes
	// the references. The generation that the answers carry.
	int32 Read(std::vector<entry_ref>* refs, bool tags, bool formatTags, bool last);
	// The next part of the generation's selection, once it asked for more.
	void ReadMore(int32 generation, std::vector<entry_ref>* refs, bool last);

private:
	// What the files read so far share.
	struct Shared
	{
		BString first[AudioFields::kCount];
		bool shared[AudioFields::kCount];
		int32 count;

		void Reset();
		void Add(const BString values[]);
	};

	static int32 _ThreadFunc(void* data);
	void _Serve();
	// False when a newer request came meanwhile.
	bool _ReadPart(const std::vector<entry_ref>& refs, bool tags, bool formatTags, int32 generation,
	               Shared* shared);
	void _Answer(int32 generation, bool last, const Shared& shared);

	BMessenger fTarget;
	std::mutex fLock;
	std::condition_variable fWork;
	std::vector<entry_ref> fRefs;
	bool fTags;
	bool fFormatTags;
	int32 fGeneration;
	bool fLast;
	bool fWaiting;
	bool fQuitting;
	thread_id fThread;
};

#endif // FORM_VALUES_H
