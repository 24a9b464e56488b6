/*
 * Collects what a run will do to one file, with at most one change for each pair of field and
 * store. Note tries a value on the store in memory through WouldChange and hands a real difference
 * to AddChange, which merges it with an earlier one. The reason set by LeaveAlone or NoteFailure
 * comes out of Why only while the plan holds neither a change nor a new name.
 */
#include "panels/ChangePlan.h"

#include <ctype.h>
#include <string.h>

#include "core/AudioInfo.h"
#include "core/ID3Tags.h"

namespace {

// A text of digits alone, as a number without its leading zeros; any other text as it is.
BString
comparable(int32 field, const char* text)
{
	BString value(text != NULL ? text : "");
	if ((field != AudioFields::kYear && field != AudioFields::kTrack) || value.Length() == 0)
		return value;
	for (int32 i = 0; i < value.Length(); i++) {
		if (!isdigit((unsigned char)value[i]))
			return value;
	}
	int32 zeros = 0;
	// Stops one short of the end, so "007" becomes "7" and "000" becomes "0", not an empty text.
	// "3/12" has returned above, as '/' is no digit.
	while (zeros < value.Length() - 1 && value[zeros] == '0')
		zeros++;
	return BString(value.String() + zeros);
}

} // namespace

ChangePlan::ChangePlan() : fListed(false), fSize(-1), fFailed(false)
{
}

void
ChangePlan::SetListing(const std::set<std::string>& listing)
{
	fListing = listing;
	fListed = true;
}

void
ChangePlan::SetEnd(off_t size, const char* lastBytes)
{
	fSize = size;
	// Copies exactly kTagSize bytes, zeros included, so a pointer that is not NULL must have that
	// many behind it.
	fLastBytes.assign(lastBytes != NULL ? lastBytes : "",
	                  lastBytes != NULL ? ID3Tags::kTagSize : 0);
}

bool
ChangePlan::GetEnd(off_t* size, const char** lastBytes) const
{
	if (fSize < 0)
		return false;
	*size = fSize;
	*lastBytes = fLastBytes.empty() ? NULL : fLastBytes.data();
	return true;
}

bool
ChangePlan::WouldChange(AudioInfo* store, int32 field, const char* value, BString* before,
                        BString* after)
{
	BString was(AudioFields::Get(store, field));
	AudioFields::Set(store, field, value);
	BString would(AudioFields::Get(store, field));
	// The store's own answer is compared, not value: if the store cuts a long text to what it
	// already showed, nothing changes.
	bool changes = comparable(field, was.String()) != comparable(field, would.String());
	// A write that is not made leaves the store as the file has it, in case another field's
	// write puts the whole tag down.
	if (!changes)
		AudioFields::Read(store, field);
	if (before != NULL)
		*before = was;
	if (after != NULL)
		*after = would;
	return changes;
}

bool
ChangePlan::Note(AudioInfo* store, where_stored where, int32 field, const char* value)
{
	BString before;
	BString after;
	if (!WouldChange(store, field, value, &before, &after))
		return false;
	AddChange(field, where, before.String(), after.String());
	return true;
}

void
ChangePlan::AddChange(int32 field, where_stored where, const char* before, const char* after)
{
	// A later change of the same field stands for both, as its write comes last.
	for (auto change = fChanges.begin(); change != fChanges.end(); change++) {
		if (change->field != field || change->where != where)
			continue;
		// The first before stays: A to B and then B to C becomes A to C, while B back to A drops
		// the entry.
		change->after = after;
		if (change->after == change->before)
			fChanges.erase(change);
		return;
	}
	fChanges.push_back(Change{field, where, BString(before), BString(after)});
}

void
ChangePlan::SetNewName(const char* name)
{
	fNewName = name;
}

void
ChangePlan::LeaveAlone(const char* why, bool failed)
{
	// With changes or a name left in the plan, Why would return NULL and hide the reason.
	fChanges.clear();
	fNewName = "";
	fWhy = why;
	fFailed = failed;
}

void
ChangePlan::NoteFailure(const char* why)
{
	// The changes stay, so Failed can be true while Why is NULL.
	fWhy = why;
	fFailed = true;
}

bool
ChangePlan::ChangesFile() const
{
	return !fChanges.empty() || fNewName.Length() > 0;
}

bool
ChangePlan::Changes(where_stored where, int32 field) const
{
	for (const Change& change : fChanges) {
		if (change.field == field && change.where == where)
			return true;
	}
	return false;
}

void
ChangePlan::GetChanged(where_stored where, bool changed[AudioFields::kCount]) const
{
	for (int32 field = 0; field < AudioFields::kCount; field++)
		changed[field] = Changes(where, field);
}

bool
ChangePlan::ChangesStore(where_stored where) const
{
	for (const Change& change : fChanges) {
		if (change.where == where)
			return true;
	}
	return false;
}

const char*
ChangePlan::NewName() const
{
	return fNewName.Length() > 0 ? fNewName.String() : NULL;
}

const char*
ChangePlan::Why() const
{
	return ChangesFile() ? NULL : fWhy.String();
}
