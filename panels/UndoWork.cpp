#include "panels/UndoWork.h"

#include <stdio.h>
#include <sys/stat.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <Catalog.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Path.h>

#include "core/HiddenCopy.h"
#include "core/ID3Tags.h"
#include "core/MessageCodes.h"
#include "panels/HelperThreads.h"
#include "panels/JournalFolder.h"
#include "panels/JournalKey.h"
#include "panels/JournalReader.h"
#include "panels/JournalValues.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "UndoWork"

static const char* kRefusedSuffix = ".refused";
static const char* kUndoHelperThreadName = "Undo helper";
// Beside the worker: the threads of an undo stay within eight, as a batch's do. Most of a
// file's restoring is spent waiting on the disk (an attribute block freed), so the waits
// overlap on many.
static const int32 kHelperCount = 7;
// The files restored between two reports of progress.
static const int32 kSliceSize = 256;

namespace {

// What one change needs to be undone.
enum change_state
{
	kAsBefore,
	kToRestore,
	kChangedSince
};

} // namespace

static bool
is_node(const BEntry& entry, uint64 device, uint64 node)
{
	struct stat st;
	return entry.GetStat(&st) == B_OK && (uint64)st.st_dev == device && (uint64)st.st_ino == node;
}

// Whether the record changes the file's content, not only its name.
static bool
restore_content_needed(const JournalFormat::FileRecord& record)
{
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind != JournalFormat::kNameChange && change.kind != JournalFormat::kSizeChange)
			return true;
	}
	return false;
}

// A renamed file that a write of ours has since put in a new node is known by its size,
// which no write that was undone changed.
static bool
has_size(const BEntry& entry, const JournalFormat::FileRecord& record)
{
	struct stat st;
	if (entry.GetStat(&st) != B_OK || !S_ISREG(st.st_mode))
		return false;
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind == JournalFormat::kSizeChange)
			return change.before.size == (int64)st.st_size;
	}
	return false;
}

static status_t
read_current(BFile* file, const JournalFormat::Change& change, JournalFormat::Value* value)
{
	switch (change.kind) {
		case JournalFormat::kAttributeChange:
			return JournalValues::ReadAttribute(file, change.name.c_str(), value);
		case JournalFormat::kTagChange:
			return JournalValues::ReadTag(file, value);
		case JournalFormat::kFieldChange:
			return JournalValues::ReadField(file, change.name.c_str(), value);
	}
	return B_BAD_VALUE;
}

static change_state
state_of(const JournalFormat::Change& change, const JournalFormat::Value& current, bool afterKnown)
{
	if (current == change.before)
		return kAsBefore;
	// Where the batch's result never reached the journal (the file in hand at a crash),
	// a difference from the state before can only be the batch's own.
	if (!afterKnown || current.SameData(change.after))
		return kToRestore;
	return kChangedSince;
}

// The ID3v1 tag as the batch left it, but where the own tag, put back by an undo cut short
// after that step, has moved the file's end by the difference of its lengths; by its bytes
// alone where the tag's were too long to keep.
static bool
moved_by_own_tag(const JournalFormat::FileRecord& record, const JournalFormat::Change& tag,
                 const JournalFormat::Value& current)
{
	if (!record.afterKnown || current.present != tag.after.present ||
	    current.data != tag.after.data)
		return false;
	int64 moved = 0;
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind != JournalFormat::kFieldChange ||
		    (change.name != JournalValues::kTagBytesName &&
		     change.name != JournalValues::kMovieBytesName))
			continue;
		if (!change.before.present || !change.after.present)
			return true;
		moved += change.before.size - change.after.size;
	}
	return current.size == tag.after.size + moved;
}

// The ID3v1 tag counts from the end: restoring a tag of another format before it may have
// moved the audio, so it is read again unless known to be as last read.
static status_t
restore_tag(BFile* file, const JournalFormat::Value& before, const JournalFormat::Value* known)
{
	JournalFormat::Value current;
	if (known != NULL)
		current = *known;
	else if (status_t status = JournalValues::ReadTag(file, &current); status != B_OK)
		return status;
	if (before.present) {
		off_t at = current.present ? current.size - ID3Tags::kTagSize : current.size;
		ssize_t written = file->WriteAt(at, before.data.data(), ID3Tags::kTagSize);
		return written == ID3Tags::kTagSize ? B_OK : B_IO_ERROR;
	}
	return current.present ? file->SetSize(current.size - ID3Tags::kTagSize) : B_OK;
}

static status_t
restore(BFile* file, const JournalFormat::Change& change, const JournalFormat::Value* current)
{
	switch (change.kind) {
		case JournalFormat::kAttributeChange: {
			const JournalFormat::Value& before = change.before;
			if (!before.present)
				return file->RemoveAttr(change.name.c_str());
			ssize_t written = file->WriteAttr(change.name.c_str(), before.type, 0,
			                                  before.data.data(), before.data.size());
			return written == (ssize_t)before.data.size() ? B_OK : B_IO_ERROR;
		}
		case JournalFormat::kTagChange:
			return restore_tag(file, change.before, current);
	}
	return B_BAD_VALUE;
}

// Whether the journal knows that the batch changed the file: an undo cut short, done
// again, then counts the files it restored before.
static bool
batch_changed(const JournalFormat::FileRecord& record)
{
	if (!record.afterKnown)
		return false;
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind != JournalFormat::kNameChange && !change.after.SameData(change.before))
			return true;
	}
	return false;
}

// Restores the content of the file at path. The file is the batch's when what it holds
// is as the batch left it, whatever node holds it now: a write of ours, the batch's or a
// later one's and its undo, may have put a copy in the old node's place.
static UndoWork::file_outcome
restore_content(const BEntry& entry, const std::string& path,
                const JournalFormat::FileRecord& record)
{
	std::vector<const JournalFormat::Change*> changes;
	for (const JournalFormat::Change& change : record.changes) {
		if (change.kind != JournalFormat::kNameChange && change.kind != JournalFormat::kSizeChange)
			changes.push_back(&change);
	}
	if (changes.empty())
		return UndoWork::kUnchanged;

	BFile file(&entry, B_READ_WRITE);
	if (file.InitCheck() != B_OK)
		return UndoWork::kNotRestored;

	// Every change is looked at before any is undone, so that a file is restored whole
	// or not at all; a file found part restored by an undo cut short is finished.
	std::vector<JournalFormat::Value> current(changes.size());
	std::vector<change_state> states(changes.size());
	bool fieldsAsBefore = true;
	for (size_t i = 0; i < changes.size(); i++) {
		if (read_current(&file, *changes[i], &current[i]) != B_OK)
			return UndoWork::kNotRestored;
		states[i] = state_of(*changes[i], current[i], record.afterKnown);
		if (changes[i]->kind == JournalFormat::kFieldChange)
			fieldsAsBefore = fieldsAsBefore && states[i] == kAsBefore;
	}
	std::vector<bool> toRestore(changes.size(), false);
	std::vector<const JournalFormat::Change*> fields;
	bool any = false;
	for (size_t i = 0; i < changes.size(); i++) {
		if (states[i] == kChangedSince && changes[i]->kind == JournalFormat::kTagChange &&
		    fieldsAsBefore && moved_by_own_tag(record, *changes[i], current[i]))
			states[i] = kToRestore;
		if (states[i] == kChangedSince)
			return UndoWork::kLeftAlone;
		toRestore[i] = states[i] == kToRestore;
		any = any || toRestore[i];
		if (toRestore[i] && changes[i]->kind == JournalFormat::kFieldChange)
			fields.push_back(changes[i]);
	}
	if (!any)
		return batch_changed(record) ? UndoWork::kRestored : UndoWork::kUnchanged;

	// Tags of other formats first, in one write: their writer may put a new file in the
	// old one's place, which the rest is then restored in.
	if (!fields.empty()) {
		if (JournalValues::WriteFields(path.c_str(), fields) != B_OK ||
		    file.SetTo(&entry, B_READ_WRITE) != B_OK)
			return UndoWork::kNotRestored;
	}
	// Only a write of the tag moves the end again.
	bool asRead = fields.empty() && std::count_if(changes.begin(), changes.end(), [](auto* change) {
		                                return change->kind == JournalFormat::kTagChange;
	                                }) <= 1;
	for (size_t i = changes.size(); i-- > 0;) {
		if (!toRestore[i] || changes[i]->kind == JournalFormat::kFieldChange)
			continue;
		if (restore(&file, *changes[i], asRead ? &current[i] : NULL) != B_OK)
			return UndoWork::kNotRestored;
	}
	return UndoWork::kRestored;
}

UndoWork::UndoWork(const char* journalPath)
    : fJournalPath(journalPath), fCounts{}, fStatus(B_NO_INIT)
{
}

status_t
UndoWork::FindFolder(const std::string& path, node_ref* folder)
{
	// Opened, the folder is known by its node to the entries made in it.
	BDirectory directory(path.c_str());
	struct stat st;
	status_t status = directory.InitCheck();
	if (status == B_OK)
		status = directory.GetStat(&st);
	if (status != B_OK)
		return status;
	*folder = node_ref(st.st_dev, st.st_ino);
	return B_OK;
}

UndoWork::file_outcome
UndoWork::UndoFile(const JournalFormat::FileRecord& record, BMessage* renamed,
                   const node_ref* folder)
{
	node_ref found;
	if (folder == NULL) {
		if (FindFolder(record.folder, &found) != B_OK)
			return kMissing;
		folder = &found;
	}
	std::string oldPath = record.folder + "/" + record.leaf;
	std::string newPath = record.folder + "/" + record.LeafAfter();
	bool wasRenamed = oldPath != newPath;

	// Where the batch left the file; else where it was, if the rename never happened. A
	// file whose content changed is known by that content, a renamed one by its node, or
	// by its size once a write of ours gave it another node. Each name is looked up once:
	// an entry stays the name's, whatever node a write puts there.
	bool content = restore_content_needed(record);
	entry_ref newRef(folder->device, folder->node, record.LeafAfter().c_str());
	entry_ref oldRef(folder->device, folder->node, record.leaf.c_str());
	BEntry atNew(&newRef);
	BEntry atOld;
	if (wasRenamed)
		atOld.SetTo(&oldRef);
	std::string path;
	if (is_node(atNew, record.deviceAfter, record.nodeAfter) || (content && atNew.Exists()))
		path = newPath;
	else if (wasRenamed &&
	         (is_node(atOld, record.device, record.node) || (content && atOld.Exists())))
		path = oldPath;
	else if (wasRenamed && has_size(atNew, record))
		path = newPath;
	else if (wasRenamed && has_size(atOld, record))
		path = oldPath;
	else
		return kMissing;
	BEntry& entry = path == newPath ? atNew : atOld;

	file_outcome outcome = restore_content(entry, path, record);
	if (outcome == kRestored && path == oldPath && renamed != NULL) {
		entry_ref restored;
		if (entry.GetRef(&restored) == B_OK)
			renamed->AddRef(kChangedField, &restored);
	}
	if ((outcome != kRestored && outcome != kUnchanged) || path == oldPath)
		return outcome;

	entry_ref from;
	entry_ref to;
	if (entry.GetRef(&from) != B_OK)
		return kNotRestored;
	// Never over an entry that took the old name meanwhile.
	status_t status = entry.Rename(record.leaf.c_str(), false);
	if (status != B_OK)
		return status == B_FILE_EXISTS ? kNameTaken : kNotRestored;
	if (renamed != NULL && entry.GetRef(&to) == B_OK) {
		renamed->AddRef(kFromField, &from);
		renamed->AddRef(kRefField, &to);
	}
	return kRestored;
}

BString
UndoWork::ReportText(const int32 counts[kOutcomeCount])
{
	struct Reason
	{
		file_outcome outcome;
		const char* text;
	} reasons[] = {{kLeftAlone, B_TRANSLATE("changed since")},
	               {kNameTaken, B_TRANSLATE("old name taken")},
	               {kNotRestored, B_TRANSLATE("could not be written")}};
	int32 leftAlone = 0;
	int32 kinds = 0;
	std::string why = reasons[0].text;
	std::string each;
	for (const Reason& reason : reasons) {
		int32 count = counts[reason.outcome];
		if (count == 0)
			continue;
		leftAlone += count;
		kinds++;
		why = reason.text;
		each += (each.empty() ? "" : ", ") + std::to_string(count) + " " + reason.text;
	}
	// Whole sentences for the translations: one for a single file, one for the others.
	const char* format =
	    counts[kRestored] == 1
	        ? B_TRANSLATE("The last batch is undone.\n\n%d file restored, %d left alone (%s), "
	                      "%d missing.")
	        : B_TRANSLATE("The last batch is undone.\n\n%d files restored, %d left alone (%s), "
	                      "%d missing.");
	char text[512];
	snprintf(text, sizeof(text), format, (int)counts[kRestored], (int)leftAlone,
	         (kinds > 1 ? each : why).c_str(), (int)counts[kMissing]);
	return BString(text);
}

int32
UndoWork::LeftAlone() const
{
	return fCounts[kLeftAlone] + fCounts[kNameTaken] + fCounts[kNotRestored];
}

// The copies that tag writers left beside the batch's files when they were killed.
static void
remove_left_overs(const JournalReader& journal)
{
	std::map<std::string, std::set<std::string>> folders;
	for (int32 i = 0; i < journal.CountFiles(); i++) {
		const JournalFormat::FileRecord& record = journal.FileAt(i);
		folders[record.folder].insert(record.leaf);
		folders[record.folder].insert(record.LeafAfter());
	}
	for (const auto& [folder, leaves] : folders)
		HiddenCopy::RemoveLeftOvers(folder.c_str(), leaves);
}

// What the report says first of a journal that does not end as a finished batch does.
static BString
cut_short_text(const JournalReader& journal)
{
	char text[256];
	if (journal.CountBatchFiles() > (uint32)journal.CountFiles()) {
		snprintf(text, sizeof(text),
		         B_TRANSLATE("The record of the last batch was cut short: it holds %d of the "
		                     "batch's %u files, and only those could be taken back."),
		         (int)journal.CountFiles(), (unsigned)journal.CountBatchFiles());
	} else {
		return BString(
		    B_TRANSLATE("The last batch did not finish: what it changed is taken back."));
	}
	return BString(text);
}

// Removes an undone journal; where its folder cannot be changed, marks it undone, and where
// even that fails remembers it for this run, so that the next undo goes on to the batch
// before. A text for the user when it stays.
static BString
drop_journal(const char* path, const JournalReader& journal)
{
	if (BEntry(path).Remove() == B_OK)
		return BString();
	std::string key;
	BString error;
	std::string mark;
	bool marked = false;
	if (JournalKey::Get(&key, &error) == B_OK) {
		JournalFormat::AppendUndone(key, journal.Header(), &mark);
		BFile file(path, B_READ_WRITE);
		off_t size = 0;
		marked = file.InitCheck() == B_OK && file.GetSize(&size) == B_OK &&
		         file.WriteAt(size, mark.data(), mark.size()) == (ssize_t)mark.size() &&
		         file.Sync() == B_OK;
	}
	if (!marked)
		JournalFolder::ForgetJournal(path);
	BString text = marked ? B_TRANSLATE("\n\nIts journal could not be removed, so it is marked "
	                                    "as undone.")
	                      : B_TRANSLATE("\n\nIts journal could not be removed, so it is passed "
	                                    "over until the program quits.");
	if (!JournalFolder::HasJournal())
		text += B_TRANSLATE(" There is no earlier batch to undo.");
	return text;
}

static int32
remove_left_overs_of_latest(void*)
{
	BPath folder;
	BString path;
	if (JournalFolder::GetFolder(&folder) != B_OK ||
	    JournalFolder::FindLatest(folder.Path(), &path) != B_OK)
		return 0;
	JournalReader journal;
	BString error;
	// A batch that finished left no copy.
	if (journal.Load(path.String(), &error) == B_OK && !journal.IsFinished())
		remove_left_overs(journal);
	return 0;
}

thread_id
UndoWork::StartRemovingLeftOvers()
{
	thread_id thread =
	    spawn_thread(remove_left_overs_of_latest, "LeftOverCopies", B_LOW_PRIORITY, NULL);
	if (thread >= 0 && resume_thread(thread) != B_OK)
		return -1;
	return thread;
}

typedef std::pair<uint64, uint64> node_key;

// The names and nodes a file of a journal had or was given, each once.
static void
keys_of(const JournalFormat::FileRecord& record, std::vector<std::string>* names,
        std::vector<node_key>* nodes)
{
	names->assign(1, record.folder + "/" + record.leaf);
	if (record.LeafAfter() != record.leaf)
		names->push_back(record.folder + "/" + record.LeafAfter());
	nodes->assign(1, node_key(record.device, record.node));
	node_key after(record.deviceAfter, record.nodeAfter);
	if ((after.first != 0 || after.second != 0) && after != nodes->front())
		nodes->push_back(after);
}

// Which files of the journal may be restored side by side: those that share no name and no
// node with another file of it, so that no other's undo can come between, and that have no
// tags of other formats, which go through a library that is not known to be thread safe.
static std::vector<bool>
restorable_side_by_side(const JournalReader& journal)
{
	int32 count = journal.CountFiles();
	std::unordered_map<std::string, int32> nameCounts;
	std::map<node_key, int32> nodeCounts;
	std::vector<std::string> names;
	std::vector<node_key> nodes;
	for (int32 i = 0; i < count; i++) {
		keys_of(journal.FileAt(i), &names, &nodes);
		for (const std::string& name : names)
			nameCounts[name]++;
		for (const node_key& node : nodes)
			nodeCounts[node]++;
	}
	std::vector<bool> alone(count, false);
	for (int32 i = 0; i < count; i++) {
		const JournalFormat::FileRecord& record = journal.FileAt(i);
		bool fields = std::any_of(record.changes.begin(), record.changes.end(),
		                          [](const JournalFormat::Change& change) {
			                          return change.kind == JournalFormat::kFieldChange;
		                          });
		if (fields)
			continue;
		keys_of(record, &names, &nodes);
		alone[i] = std::all_of(names.begin(), names.end(),
		                       [&](const std::string& name) { return nameCounts[name] == 1; }) &&
		           std::all_of(nodes.begin(), nodes.end(),
		                       [&](const node_key& node) { return nodeCounts[node] == 1; });
	}
	return alone;
}

static void
add_refs(const BMessage& from, BMessage* to)
{
	const char* const fields[] = {kChangedField, kFromField, kRefField};
	for (const char* field : fields) {
		entry_ref ref;
		for (int32 i = 0; from.FindRef(field, i, &ref) == B_OK; i++)
			to->AddRef(field, &ref);
	}
}

typedef std::map<std::string, node_ref> folder_map;

// The journal's folders, each looked up once; those gone are left out.
static folder_map
find_folders(const JournalReader& journal)
{
	folder_map folders;
	std::set<std::string> asked;
	for (int32 i = 0; i < journal.CountFiles(); i++) {
		const std::string& path = journal.FileAt(i).folder;
		node_ref folder;
		if (asked.insert(path).second && UndoWork::FindFolder(path, &folder) == B_OK)
			folders[path] = folder;
	}
	return folders;
}

static UndoWork::file_outcome
undo_file(const JournalFormat::FileRecord& record, const folder_map& folders, BMessage* renamed)
{
	auto found = folders.find(record.folder);
	return UndoWork::UndoFile(record, renamed, found != folders.end() ? &found->second : NULL);
}

// Restores the files of the journal from first up to end: those that stand alone side by
// side, then the others one by one, the last first. Each file's outcome and references by
// its place in the slice.
static void
undo_slice(HelperThreads* helpers, const JournalReader& journal, const folder_map& folders,
           const std::vector<bool>& alone, int32 first, int32 end,
           std::vector<UndoWork::file_outcome>* outcomes, std::vector<BMessage>* renamed)
{
	int32 together = (int32)std::count(alone.begin() + first, alone.begin() + end, true);
	// A small journal wakes no more threads than it has files for.
	helpers->ShareOut(
	    size_t(end - first),
	    [&](size_t k) {
		    int32 i = end - 1 - int32(k);
		    if (alone[i])
			    (*outcomes)[i - first] =
			        undo_file(journal.FileAt(i), folders, &(*renamed)[i - first]);
	    },
	    std::min(helpers->Count(), together - 1));
	for (int32 i = end; i-- > first;) {
		if (!alone[i])
			(*outcomes)[i - first] = undo_file(journal.FileAt(i), folders, &(*renamed)[i - first]);
	}
}

void
UndoWork::Run()
{
	Send(MSG_WORK_STARTED);
	JournalReader journal;
	BString error;
	fStatus = journal.Load(fJournalPath.String(), &error);
	status_t status = fStatus;
	int32 count = status == B_OK ? journal.CountFiles() : 0;
	BMessage max(MSG_PROGRESS_MAX);
	max.AddInt32(kMaxValueField, count);
	Send(&max);

	BMessage report(MSG_UNDO_FINISHED);
	int32* counts = fCounts;
	// The window hears of the files in the reverse order, slice by slice.
	std::vector<bool> alone = restorable_side_by_side(journal);
	folder_map folders = find_folders(journal);
	HelperThreads helpers(kUndoHelperThreadName, kHelperCount);
	std::vector<file_outcome> outcomes(kSliceSize);
	std::vector<BMessage> renamed(kSliceSize);
	for (int32 end = count; end > 0; end -= kSliceSize) {
		int32 first = std::max((int32)0, end - kSliceSize);
		undo_slice(&helpers, journal, folders, alone, first, end, &outcomes, &renamed);
		for (int32 i = end; i-- > first;) {
			counts[outcomes[i - first]]++;
			add_refs(renamed[i - first], &report);
			renamed[i - first].MakeEmpty();
			SendStep();
		}
	}

	if (status == B_OK) {
		remove_left_overs(journal);
		BString text;
		if (!journal.IsFinished()) {
			text = cut_short_text(journal);
			text += "\n\n";
		}
		text += ReportText(counts);
		text += drop_journal(fJournalPath.String(), journal);
		fText = text;
	} else {
		// Put aside, so that the next undo steps back past it; in a folder that cannot be
		// trusted nothing is touched.
		BPath path(fJournalPath.String());
		BPath folder;
		path.GetParent(&folder);
		BString aside(path.Leaf());
		aside += kRefusedSuffix;
		BString untrusted;
		if (JournalFolder::Check(folder.Path(), &untrusted) != B_OK ||
		    BEntry(fJournalPath.String()).Rename(aside.String(), false) != B_OK)
			JournalFolder::ForgetJournal(fJournalPath.String());
		error += B_TRANSLATE(" It was not acted on, and no file was changed.");
		fText = error;
	}
	report.AddString(kTextField, fText.String());
	report.AddInt32(kRestoredField, counts[kRestored]);
	report.AddInt32(kLeftAloneField, LeftAlone());
	report.AddInt32(kMissingField, counts[kMissing]);
	Send(&report);
	SendEnd(0);
}
