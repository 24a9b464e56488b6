#ifndef NA_WORK_H
#define NA_WORK_H

#include <String.h>

#include <map>
#include <mutex>
#include <vector>

#include "core/AudioFields.h"
#include "panels/BatchWork.h"
#include "panels/HelperThreads.h"

class AudioAttributes;
class BEntry;
class BFile;
struct entry_ref;

// The Name & Attributes run: fills each entry's attributes from its file name by the
// pattern, or renames each file from its attributes by the pattern. A rename never
// replaces an existing file; AppView learns of each one by MSG_ENTRY_RENAMED, sent before
// the MSG_SORT_LIST that ends a renaming run.
class NAWork : public BatchWork
{
public:
	enum direction
	{
		kAttributesToName,
		kNameToAttributes
	};

	// A pattern longer than 255 bytes is cut by CutText().
	NAWork(direction way, const char* pattern);

	const char* Pattern() const { return fPattern.String(); }

	// What Attributes -> Name decides for one file before it tries the rename; Apply and
	// Preview Renames both decide through PlanRename().
	enum rename_outcome
	{
		kRename,
		kUnchanged,
		kNotALeaf,
		// Longer than a file name may be.
		kTooLong,
		kUnreadable,
		kNoValues,
		// Only known when the rename is tried: an entry of the new name exists.
		kNameTaken,
		// Name -> Attributes renames nothing.
		kNotRenaming
	};
	// What a new name holds that its owner may not expect: asked about before Apply.
	struct RenameFacts
	{
		// Its extension is not the file's own (letter case aside), or one of them has none.
		bool newExtension;
		// A token of the pattern had no value, so only its separators are left.
		bool emptyValue;
	};
	struct RenamePlan
	{
		rename_outcome outcome;
		BString name;
		RenameFacts facts;
		// The file that the plan was made for.
		dev_t device;
		ino_t node;
		off_t size;
	};
	static RenamePlan PlanRename(const char* pattern, const entry_ref& ref);
	// Why a file keeps its name, in words for the user; NULL for kRename.
	static const char* OutcomeText(rename_outcome outcome);

	struct PreviewLine
	{
		BString oldName;
		rename_outcome outcome;
		BString newName;
		RenameFacts facts;
	};
	// What a run would do to each file, in order, through the same plan as the run, with
	// the names that the run's earlier renames take or free. Changes nothing.
	static std::vector<PreviewLine> Preview(direction way, const char* pattern,
	                                        const std::vector<entry_ref>& refs);

	// The file name the pattern makes from a store's values.
	static BString NameFor(const char* pattern, AudioAttributes* attributes);
	// False when the pattern has field tokens and none of them has a value: such a name
	// would keep only the pattern's separators and lose the one the file has. An empty
	// value counts as none.
	static bool HasValueFor(const char* pattern, AudioAttributes* attributes);
	// The part after the name's last ".", or "" where there is none (".name" has none).
	static BString ExtensionOf(const char* name);

	// How many of the lines that rename a file change its extension, and how many build
	// their name from an empty value.
	static void CountSurprises(const std::vector<PreviewLine>& lines, int32* newExtensions,
	                           int32* emptyValues);
	// The question Apply asks about them, or "" when there is nothing to ask.
	static BString SurprisesQuestion(int32 newExtensions, int32 emptyValues);

	// Whether Apply asks before renames that CountSurprises() finds; off for a run that no
	// user watches.
	void SetAsksFirst(bool asks) { fAsksFirst = asks; }
	// False for a name that holds "/" or is empty, "." or "..".
	static bool IsRenameable(const BString& name);

	direction Direction() const { return fDirection; }

	// Renames as Preview() above gives them; the values each name gives otherwise.
	virtual std::vector<ChangePlan> Preview(const std::vector<entry_ref>& refs) override;

protected:
	virtual ChangePlan PlanEntry(const entry_ref& ref, BFile* file) override;
	virtual BFile* OpenEntry(const Entry& entry) override;
	// A rename never replaces a file, so none of a group takes the name of a file of the
	// next one, which is opened by that name meanwhile.
	virtual bool JournalsAhead() const override;
	virtual bool ChangesSideBySide() const override;
	virtual status_t ProcessEntry(const Entry& entry, BFile* file) override;
	virtual void JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal) override;
	virtual void PrepareGroup(size_t start, size_t end) override;
	virtual bool Confirm() override;
	virtual void Finish() override;

private:
	// How many threads make a group's rename plans at once, at most.
	static constexpr int32 kPlanThreads = 4;

	static int32 _PlannerCount();
	// Counts the pattern's field tokens and those of them that have a value.
	static void _CountValues(const char* pattern, AudioAttributes* attributes, int32* tokens,
	                         int32* withValue);
	static RenameFacts _FactsFor(const char* oldName, const BString& newName, int32 tokens,
	                             int32 withValue);
	// Marks the renames that find their new name taken, by the files before them or by a
	// file of the folder, as the run finds them one by one.
	static void _NoteTakenNames(std::vector<PreviewLine>& lines,
	                            const std::vector<entry_ref>& refs);
	void _PlanAhead(size_t start, size_t end);
	// The plan made for the entry ahead of its group, else one made now.
	RenamePlan _TakePlan(const Entry& entry, bool keep);
	// The values the pattern takes from the file's name, the last one of a field that
	// occurs twice; false when it takes none.
	bool _MatchName(const entry_ref& ref, BString values[AudioFields::kCount],
	                bool matched[AudioFields::kCount]) const;
	static ChangePlan _PlanOf(const PreviewLine& line);
	status_t _NameToAttributes(const Entry& entry, BFile* file);
	status_t _AttributesToName(const Entry& entry);
	static bool _IsEntryItself(const BFile* file, const BEntry* entry);

	direction fDirection;
	BString fPattern;
	// The plans made ahead for the groups that are journalled or run, by entry. The next
	// group's plans are made and taken on another thread while this group's are used.
	std::mutex fPlansLock;
	std::map<const Entry*, RenamePlan> fPlans;
	// Kept for the run; none is made for a run that plans no rename.
	HelperThreads fPlanners;
	bool fAsksFirst;
	// Every entry was planned before the run, to ask about the plans.
	bool fPlannedAll;
};

#endif // NA_WORK_H
