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
	virtual status_t ProcessEntry(const Entry& entry, BFile* file) override;
	virtual void JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal) override;
	// The other tag formats' writers may put a new file in the old one's place.
	virtual bool JournalsAhead() const override;

private:
	enum missing_values
	{
		kCopyMissing,
		kSkipMissing
	};

	status_t _Copy(AudioInfo* from, AudioInfo* to, missing_values missing) const;

	direction fDirection;
	bool fChosen[AudioFields::kCount];
	bool fFormatTags;
};

#endif // TA_WORK_H
