#include "panels/NAWork.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>

#include <Alert.h>
#include <Catalog.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <OS.h>
#include <StorageDefs.h>

#include "core/AudioAttributes.h"
#include "core/Latin1.h"
#include "core/MessageCodes.h"
#include "core/NameValueMatcher.h"
#include "core/AudioFields.h"
#include "panels/BatchJournal.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "NAWork"

NAWork::NAWork(direction way, const char* pattern)
    : fDirection(way), fPattern(CutText(pattern)),
      fPlanners(kRenamePlannerThreadName, _PlannerCount()), fAsksFirst(false), fPlannedAll(false)
{
}

BString
NAWork::NameFor(const char* pattern, AudioAttributes* attributes)
{
	BString name(pattern);
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* value = AudioFields::Get(attributes, field);
		name.ReplaceAll(AudioFields::Token(field), value != NULL ? value : "");
	}
	return name;
}

NAWork::RenamePlan
NAWork::PlanRename(const char* pattern, const entry_ref& ref)
{
	RenamePlan plan = {kUnreadable, BString(), {false, false}, 0, 0, 0};
	{
		// Reading is all this direction does to the file, so a read-only file is renamed
		// from its values too. A file that cannot be read keeps its name rather than
		// getting one made of empty values.
		BFile file(&ref, B_READ_ONLY);
		BEntry entry(&ref, false);
		struct stat st;
		if (file.InitCheck() != B_OK || !_IsEntryItself(&file, &entry) || file.GetStat(&st) != B_OK)
			return plan;
		plan.device = st.st_dev;
		plan.node = st.st_ino;
		plan.size = st.st_size;
		AudioAttributes attributes(&file);
		plan.name = NameFor(pattern, &attributes);
		int32 tokens;
		int32 withValue;
		_CountValues(pattern, &attributes, &tokens, &withValue);
		if (tokens > 0 && withValue == 0)
			plan.outcome = kNoValues;
		plan.facts = _FactsFor(ref.name, plan.name, tokens, withValue);
	}
	if (plan.outcome == kNoValues)
		return plan;
	if (!IsRenameable(plan.name))
		plan.outcome = kNotALeaf;
	else if (plan.name.Length() >= B_FILE_NAME_LENGTH)
		plan.outcome = kTooLong;
	else if (ref.name != NULL && plan.name == ref.name)
		plan.outcome = kUnchanged;
	else
		plan.outcome = kRename;
	return plan;
}

const char*
NAWork::OutcomeText(rename_outcome outcome)
{
	switch (outcome) {
		case kRename:
			return NULL;
		case kUnchanged:
			return B_TRANSLATE("has this name already");
		case kNotALeaf:
			return B_TRANSLATE("the new name would hold \"/\" or be empty");
		case kTooLong:
			return B_TRANSLATE("the new name would be longer than 255 bytes");
		case kUnreadable:
			return B_TRANSLATE("its attributes cannot be read");
		case kNameTaken:
			return B_TRANSLATE("a file of the new name exists");
		case kNoValues:
			return B_TRANSLATE("it has no value for any of the pattern's tokens");
		case kNotRenaming:
			return B_TRANSLATE("Name -> Attributes changes no name");
	}
	return NULL;
}

std::vector<NAWork::PreviewLine>
NAWork::Preview(direction way, const char* pattern, const std::vector<entry_ref>& refs)
{
	BString cut = CutText(pattern);
	std::vector<PreviewLine> lines;
	lines.reserve(refs.size());
	for (const entry_ref& ref : refs) {
		PreviewLine line = {BString(ref.name), kNotRenaming, BString(), {false, false}};
		if (way == kAttributesToName) {
			RenamePlan plan = PlanRename(cut.String(), ref);
			line.outcome = plan.outcome;
			line.newName = plan.name;
			line.facts = plan.facts;
		}
		lines.push_back(line);
	}
	_NoteTakenNames(lines, refs);
	return lines;
}

void
NAWork::_NoteTakenNames(std::vector<PreviewLine>& lines, const std::vector<entry_ref>& refs)
{
	std::set<entry_ref> taken;
	std::set<entry_ref> freed;
	for (size_t i = 0; i < lines.size() && i < refs.size(); i++) {
		PreviewLine& line = lines[i];
		if (line.outcome != kRename)
			continue;
		const entry_ref& ref = refs[i];
		entry_ref target(ref.device, ref.directory, line.newName.String());
		if (taken.count(target) != 0 || (BEntry(&target).Exists() && freed.count(target) == 0)) {
			line.outcome = kNameTaken;
		} else {
			taken.insert(target);
			taken.erase(ref);
			freed.insert(ref);
		}
	}
}

void
NAWork::CountSurprises(const std::vector<PreviewLine>& lines, int32* newExtensions,
                       int32* emptyValues)
{
	*newExtensions = 0;
	*emptyValues = 0;
	for (const PreviewLine& line : lines) {
		if (line.outcome != kRename)
			continue;
		if (line.facts.newExtension)
			(*newExtensions)++;
		if (line.facts.emptyValue)
			(*emptyValues)++;
	}
}

BString
NAWork::SurprisesQuestion(int32 newExtensions, int32 emptyValues)
{
	BString question;
	char line[128];
	if (newExtensions > 0) {
		snprintf(line, sizeof(line),
		         newExtensions == 1 ? B_TRANSLATE("%d file would change its extension.\n")
		                            : B_TRANSLATE("%d files would change their extension.\n"),
		         (int)newExtensions);
		question += line;
	}
	if (emptyValues > 0) {
		snprintf(line, sizeof(line),
		         emptyValues == 1 ? B_TRANSLATE("%d new name would be built from empty values.\n")
		                          : B_TRANSLATE("%d new names would be built from empty values.\n"),
		         (int)emptyValues);
		question += line;
	}
	if (question.Length() > 0)
		question += B_TRANSLATE("\nPreview Renames shows which. Rename the files anyway?");
	return question;
}

BString
NAWork::ExtensionOf(const char* name)
{
	const char* dot = name != NULL ? strrchr(name, '.') : NULL;
	if (dot == NULL || dot == name)
		return BString();
	return BString(dot + 1);
}

bool
NAWork::HasValueFor(const char* pattern, AudioAttributes* attributes)
{
	int32 tokens;
	int32 withValue;
	_CountValues(pattern, attributes, &tokens, &withValue);
	return tokens == 0 || withValue > 0;
}

void
NAWork::_CountValues(const char* pattern, AudioAttributes* attributes, int32* tokens,
                     int32* withValue)
{
	*tokens = 0;
	*withValue = 0;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (strstr(pattern, AudioFields::Token(field)) == NULL)
			continue;
		(*tokens)++;
		const char* value = AudioFields::Get(attributes, field);
		if (value != NULL && value[0] != '\0')
			(*withValue)++;
	}
}

NAWork::RenameFacts
NAWork::_FactsFor(const char* oldName, const BString& newName, int32 tokens, int32 withValue)
{
	RenameFacts facts;
	facts.newExtension =
	    strcasecmp(ExtensionOf(oldName).String(), ExtensionOf(newName.String()).String()) != 0;
	facts.emptyValue = withValue < tokens;
	return facts;
}

bool
NAWork::IsRenameable(const BString& name)
{
	return name.Length() > 0 && name != "." && name != ".." && name.FindFirst('/') < 0;
}

status_t
NAWork::ProcessEntry(const Entry& entry, BFile* file)
{
	if (fDirection == kNameToAttributes)
		return _NameToAttributes(entry, file);
	return _AttributesToName(entry);
}

void
NAWork::JournalEntry(const Entry& entry, BFile* file, BatchJournal* journal)
{
	if (fDirection == kAttributesToName) {
		// The rename then goes by this plan, made from the same values.
		RenamePlan plan = _TakePlan(entry, true);
		if (plan.outcome != kRename)
			return;
		int32 index = journal->AddFile(entry.ref, plan.device, plan.node, plan.size);
		if (index >= 0)
			journal->AddRename(index, plan.name.String());
		return;
	}

	ChangePlan plan = PlanFor(entry);
	if (!plan.ChangesFile())
		return;
	int32 index = journal->AddFile(entry.ref, file);
	for (int32 field = 0; field < AudioFields::kCount && index >= 0; field++) {
		if (plan.Changes(ChangePlan::kInAttributes, field))
			journal->AddAttribute(index, AudioFields::AttributeName(field));
	}
}

bool
NAWork::JournalsAhead() const
{
	return true;
}

// Names to attributes reads each file's own name and writes its own attributes; the
// renames go one by one, as one may take a name another gives up.
bool
NAWork::ChangesSideBySide() const
{
	return fDirection == kNameToAttributes;
}

BFile*
NAWork::OpenEntry(const Entry& entry)
{
	// A rename reads its values through a file of its own.
	return fDirection == kNameToAttributes ? BatchWork::OpenEntry(entry) : NULL;
}

// A plan reads only its own file and the renames change no file's values, so the plans
// of a group are made side by side; the renames still go one by one, in order.
void
NAWork::PrepareGroup(size_t start, size_t end)
{
	if (fDirection != kAttributesToName || end <= start || fPlannedAll)
		return;
	_PlanAhead(start, end);
}

void
NAWork::_PlanAhead(size_t start, size_t end)
{
	std::vector<RenamePlan> plans(end - start);
	fPlanners.ShareOut(
	    end - start,
	    [&](size_t i) { plans[i] = PlanRename(fPattern.String(), EntryAt(start + i).ref); },
	    (int32)std::min<size_t>(fPlanners.Count(), (end - start) / 16));
	std::lock_guard<std::mutex> guard(fPlansLock);
	for (size_t index = start; index < end; index++)
		fPlans[&EntryAt(index)] = plans[index - start];
}

// The plans asked about are the ones the run then follows: all of them are made first.
bool
NAWork::Confirm()
{
	if (fDirection != kAttributesToName || !fAsksFirst || CountEntries() == 0)
		return true;
	_PlanAhead(0, (size_t)CountEntries());
	fPlannedAll = true;

	std::vector<PreviewLine> lines;
	std::vector<entry_ref> refs;
	lines.reserve(CountEntries());
	refs.reserve(CountEntries());
	for (int32 i = 0; i < CountEntries(); i++) {
		const RenamePlan& plan = fPlans[&EntryAt(i)];
		lines.push_back(
		    PreviewLine{BString(EntryAt(i).ref.name), plan.outcome, plan.name, plan.facts});
		refs.push_back(EntryAt(i).ref);
	}
	_NoteTakenNames(lines, refs);
	int32 newExtensions;
	int32 emptyValues;
	CountSurprises(lines, &newExtensions, &emptyValues);
	BString question = SurprisesQuestion(newExtensions, emptyValues);
	if (question.Length() == 0)
		return true;
	// Cancel is the last button, the one Enter presses: a key pressed in passing renames
	// nothing.
	BAlert* alert =
	    new BAlert(B_TRANSLATE(kRenameQuestionTitle), question.String(), B_TRANSLATE("Rename"),
	               B_TRANSLATE("Cancel"), NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(1, B_ESCAPE);
	return alert->Go() == 0;
}

// The thread that prepares the group makes plans too.
int32
NAWork::_PlannerCount()
{
	system_info info;
	if (get_system_info(&info) != B_OK)
		return 0;
	return std::min(kPlanThreads, info.cpu_count) - 1;
}

NAWork::RenamePlan
NAWork::_TakePlan(const Entry& entry, bool keep)
{
	std::unique_lock<std::mutex> guard(fPlansLock);
	auto planned = fPlans.find(&entry);
	if (planned == fPlans.end()) {
		guard.unlock();
		RenamePlan plan = PlanRename(fPattern.String(), entry.ref);
		guard.lock();
		if (keep)
			fPlans[&entry] = plan;
		return plan;
	}
	RenamePlan plan = planned->second;
	if (!keep)
		fPlans.erase(planned);
	return plan;
}

void
NAWork::Finish()
{
	if (fDirection == kAttributesToName)
		Send(MSG_SORT_LIST);
}

bool
NAWork::_MatchName(const entry_ref& ref, BString values[AudioFields::kCount],
                   bool matched[AudioFields::kCount]) const
{
	for (int32 field = 0; field < AudioFields::kCount; field++)
		matched[field] = false;
	if (ref.name == NULL)
		return false;
	// A name from an old disk is Latin-1, not UTF-8, and is read as such as a whole: the
	// pattern, which is UTF-8, then matches it, and no attribute holds invalid UTF-8.
	std::string name = Latin1::ToUtf8(ref.name);
	NameValueMatcher matcher(fPattern.String(), name.c_str(), '/');
	// A value is never longer than the name it comes from.
	std::string value(std::max<size_t>(name.size() + 1, 1025), '\0');
	char letter[2] = "";
	bool any = false;
	while (matcher.NextMatch(letter, value.data()) == 0) {
		int32 field = AudioFields::FieldForLetter(letter[0]);
		if (field < 0)
			continue;
		values[field] = value.c_str();
		matched[field] = true;
		any = true;
	}
	return any;
}

ChangePlan
NAWork::PlanEntry(const entry_ref& ref, BFile* file)
{
	ChangePlan plan;
	if (fDirection == kAttributesToName) {
		RenamePlan rename = PlanRename(fPattern.String(), ref);
		return _PlanOf(PreviewLine{BString(ref.name), rename.outcome, rename.name, rename.facts});
	}
	BString values[AudioFields::kCount];
	bool matched[AudioFields::kCount];
	if (!_MatchName(ref, values, matched)) {
		plan.LeaveAlone(B_TRANSLATE("its name gives no value by the pattern"));
		return plan;
	}
	char type[B_MIME_TYPE_LENGTH];
	if (OpenToPlan(ref, file, type, &plan) != B_OK)
		return plan;
	AudioAttributes attributes(file, type, plan.Listing());
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (matched[field])
			plan.Note(&attributes, ChangePlan::kInAttributes, field, values[field].String());
	}
	if (!plan.ChangesFile())
		plan.LeaveAlone(B_TRANSLATE("its attributes hold these values already"));
	return plan;
}

ChangePlan
NAWork::_PlanOf(const PreviewLine& line)
{
	ChangePlan plan;
	if (line.outcome == kRename)
		plan.SetNewName(line.newName.String());
	else
		plan.LeaveAlone(OutcomeText(line.outcome),
		                line.outcome != kNoValues && line.outcome != kUnchanged);
	return plan;
}

std::vector<ChangePlan>
NAWork::Preview(const std::vector<entry_ref>& refs)
{
	if (fDirection == kNameToAttributes)
		return BatchWork::Preview(refs);
	std::vector<ChangePlan> plans;
	for (const PreviewLine& line : Preview(fDirection, fPattern.String(), refs))
		plans.push_back(_PlanOf(line));
	return plans;
}

status_t
NAWork::_NameToAttributes(const Entry& entry, BFile* file)
{
	ChangePlan plan = TakePlan(entry);
	if (!plan.ChangesFile())
		return plan.Failed() ? B_ERROR : B_OK;
	if (file == NULL || file->InitCheck() != B_OK)
		return B_ERROR;

	BString values[AudioFields::kCount];
	bool matched[AudioFields::kCount];
	_MatchName(entry.ref, values, matched);
	// As the plan read it from the same node.
	const char* type = plan.FileType();
	std::unique_lock<std::mutex> declaring;
	AudioAttributes attributes(file, type, JournalListing(), DeclaringTypes(type, &declaring));
	declaring = std::unique_lock<std::mutex>();
	status_t status = B_OK;
	// What the attributes hold by now is not written again, and nothing the journal was
	// not told of is written.
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* value = values[field].String();
		if (!matched[field] || !plan.Changes(ChangePlan::kInAttributes, field) ||
		    !ChangePlan::WouldChange(&attributes, field, value))
			continue;
		if (AudioFields::SetAndWrite(&attributes, field, value) != B_OK)
			status = B_ERROR;
	}
	NoteWritten(&attributes);
	return status;
}

// A file that keeps its name on purpose (no values, or the name it has) counts as done;
// one whose name could not be made or given counts as not written.
status_t
NAWork::_AttributesToName(const Entry& entry)
{
	// The plan the journal was given, else one made now.
	RenamePlan plan = _TakePlan(entry, false);
	if (plan.outcome == kNoValues || plan.outcome == kUnchanged)
		return B_OK;
	if (plan.outcome != kRename)
		return B_ERROR;

	BEntry fileEntry(&entry.ref, false);
	entry_ref renamed;
	status_t status = fileEntry.InitCheck();
	if (status == B_OK)
		status = fileEntry.Rename(plan.name.String(), false);
	if (status == B_OK)
		status = fileEntry.GetRef(&renamed);
	if (status != B_OK)
		return status;

	BMessage message(MSG_ENTRY_RENAMED);
	message.AddPointer(kItemField, entry.item);
	message.AddRef(kRefField, &renamed);
	Send(&message);
	return B_OK;
}

// A read-only open follows links, so an entry swapped for a link since it was listed
// would be renamed from the values of a file nobody chose.
bool
NAWork::_IsEntryItself(const BFile* file, const BEntry* entry)
{
	struct stat opened;
	struct stat named;
	return file->GetStat(&opened) == B_OK && entry->GetStat(&named) == B_OK &&
	       opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
