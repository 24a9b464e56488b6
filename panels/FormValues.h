#ifndef FORM_VALUES_H
#define FORM_VALUES_H

#include <Entry.h>
#include <Messenger.h>
#include <OS.h>

#include <condition_variable>
#include <mutex>
#include <vector>

// Reads what the selected files hold in one store on a thread of its own, away from the
// window's thread, and posts to the form in one MSG_FORM_VALUES_READ what they share: the
// request's "generation", the number of files read ("count"), and per field whether they
// all hold one value ("shared", seven bools) and that value ("values", seven strings). A
// file the store does not reach (no tag that "Tags" means, or unreadable) does not count.
// The values are read as the file list reads its own. A new request drops the one
// under way; the thread ends with the object.
class FormValues
{
public:
	FormValues(const BMessenger& target);
	~FormValues();

	FormValues(const FormValues&) = delete;
	FormValues& operator=(const FormValues&) = delete;

	// Asks for the files' values; the generation that the answer carries.
	int32 Read(const std::vector<entry_ref>& refs, bool tags, bool formatTags);

private:
	static int32 _ThreadFunc(void* data);
	void _Serve();
	// False when a newer request came meanwhile.
	bool _ReadAll(const std::vector<entry_ref>& refs, bool tags, bool formatTags, int32 generation);

	BMessenger fTarget;
	std::mutex fLock;
	std::condition_variable fWork;
	std::vector<entry_ref> fRefs;
	bool fTags;
	bool fFormatTags;
	int32 fGeneration;
	int32 fServed;
	bool fQuitting;
	thread_id fThread;
};

#endif // FORM_VALUES_H
