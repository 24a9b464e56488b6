#ifndef TA_WORK_H
#define TA_WORK_H

#include "core/AudioFields.h"
#include "panels/BatchWork.h"

class AudioInfo;

// The Tags & Attributes run: copies the chosen fields of each "audio/x-mpeg" file from its
// attributes to its ID3v1 tag, or from the tag to the attributes; with format tags, of
// each file whose own tag format is known, to and from those tags.
class TAWork : public BatchWork
{
public:
	enum direction
	{
		kAttributesToTags,
		kTagsToAttributes
	};

	TAWork(direction way);

	void SetChosen(int32 field, bool chosen);
	// Whether "Tags" also means the file's own tag format.
	void SetFormatTags(bool formatTags);

protected:
	// Each chosen field whose copy would change what the other store holds; a file whose
	// stores agree is left alone.
	virtual ChangePlan PlanEntry(const entry_ref& ref, BFile* file) override;
	virtual status_t ProcessEntry(const Entry& entry, BFile* file) override;
	virtual void JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal) override;
	// The other tag formats' writers may put a new file in the old one's place.
	virtual bool JournalsAhead() const override;
	virtual bool ChangesSideBySide() const override;

private:
	enum missing_values
	{
		kCopyMissing,
		kSkipMissing
	};

	// What the run does between the two stores of one file: with a plan to fill, notes the
	// changes; with a plan to follow, writes the changes it holds that still differ.
	void _Plan(AudioInfo* from, AudioInfo* to, missing_values missing,
	           ChangePlan::where_stored where, ChangePlan* plan) const;
	status_t _Copy(AudioInfo* from, AudioInfo* to, missing_values missing,
	               ChangePlan::where_stored where, const ChangePlan& plan) const;

	direction fDirection;
	bool fChosen[AudioFields::kCount];
	bool fFormatTags;
};

#endif // TA_WORK_H
