#ifndef EDITOR_WORK_H
#define EDITOR_WORK_H

#include <String.h>

#include "core/AudioFields.h"
#include "panels/BatchWork.h"

class AudioInfo;

// The Editor's run: writes the chosen fields' texts into each entry's attributes, into the
// ID3v1 tag of each "audio/x-mpeg" file, or both; attributes before tags.
class EditorWork : public BatchWork
{
public:
	EditorWork();

	// Texts longer than 255 bytes are cut by CutText().
	void SetText(int32 field, const char* text);
	void SetChosen(int32 field, bool chosen);
	void SetStores(bool attributes, bool tags);
	// Whether "Tags" also means the file's own tag format.
	void SetFormatTags(bool formatTags);

	const char* Text(int32 field) const;

protected:
	// Each chosen field of each store written to that the file does not hold already; a
	// file that holds them all is left alone.
	virtual ChangePlan PlanEntry(const entry_ref& ref, BFile* file) override;
	virtual status_t ProcessEntry(const Entry& entry, BFile* file) override;
	virtual void JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal) override;
	// The other tag formats' writers may put a new file in the old one's place.
	virtual bool JournalsAhead() const override;
	virtual bool ChangesSideBySide() const override;

private:
	void _PlanStore(AudioInfo* store, ChangePlan::where_stored where, ChangePlan* plan) const;
	// Writes the fields the plan changes in the store that still differ.
	status_t _WritePlanned(AudioInfo* store, const ChangePlan& plan,
	                       ChangePlan::where_stored where) const;
	bool _AnyChosen() const;

	BString fTexts[AudioFields::kCount];
	bool fChosen[AudioFields::kCount];
	bool fWriteAttributes;
	bool fWriteTags;
	bool fFormatTags;
};

#endif // EDITOR_WORK_H
