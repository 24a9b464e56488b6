#ifndef CHANGE_PLAN_H
#define CHANGE_PLAN_H

#include <String.h>

#include <set>
#include <string>
#include <vector>

#include "core/AudioFields.h"

class AudioInfo;

// What a run does to one file: each field it changes, in which store, from what to what;
// the name it gives the file; or why it leaves the file alone. A run makes it before it
// touches the file and then does exactly that, and Preview Changes shows it, so the two
// never differ.
class ChangePlan
{
public:
	enum where_stored
	{
		kInAttributes,
		kInTags
	};

	struct Change
	{
		int32 field;
		where_stored where;
		BString before;
		BString after;
	};

	ChangePlan();

	// Whether writing value to the field would change what the store shows, with what it
	// shows before and would show after. The store is asked in memory and then given back
	// the file's value. No value and the empty text are the same, and so are a Year or a
	// Track that differ only in leading zeros.
	static bool WouldChange(AudioInfo* store, int32 field, const char* value,
	                        BString* before = NULL, BString* after = NULL);

	// Notes the change that writing value would make; false when it makes none.
	bool Note(AudioInfo* store, where_stored where, int32 field, const char* value);
	// Notes a change already known, such as one read elsewhere.
	void AddChange(int32 field, where_stored where, const char* before, const char* after);
	void SetNewName(const char* name);
	// The file's type as the plan read it, which the change need not read again.
	void SetFileType(const char* type) { fFileType = type; }
	const char* FileType() const { return fFileType.String(); }
	// What the plan read of the file before, which the journal then need not read again:
	// the names of its attributes, listed whole, and its size and last 128 bytes (NULL
	// for a file shorter than that) as its ID3v1 store found them.
	void SetListing(const std::set<std::string>& listing);
	const std::set<std::string>* Listing() const { return fListed ? &fListing : NULL; }
	void SetEnd(off_t size, const char* lastBytes);
	bool GetEnd(off_t* size, const char** lastBytes) const;
	// Why the run leaves the file alone; failed when the run cannot do what it was asked.
	void LeaveAlone(const char* why, bool failed = false);
	// The run cannot do all it was asked for the file, whatever else it changes there.
	void NoteFailure(const char* why);

	bool ChangesFile() const;
	bool Changes(where_stored where, int32 field) const;
	// Which fields of the store the plan changes, for the journal.
	void GetChanged(where_stored where, bool changed[AudioFields::kCount]) const;
	bool ChangesStore(where_stored where) const;
	const std::vector<Change>& Changes() const { return fChanges; }
	// NULL when the file keeps its name.
	const char* NewName() const;
	// NULL when the plan changes the file.
	const char* Why() const;
	bool Failed() const { return fFailed; }

private:
	std::vector<Change> fChanges;
	BString fNewName;
	BString fFileType;
	bool fListed;
	std::set<std::string> fListing;
	off_t fSize;
	std::string fLastBytes;
	BString fWhy;
	bool fFailed;
};

#endif // CHANGE_PLAN_H
