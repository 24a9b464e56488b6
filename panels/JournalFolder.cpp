/*
 * Finds, names, orders and clears away the batch journals kept in one private folder. Prepare()
 * makes the folder, brings in journals from the settings folder when it is new, and has Check()
 * look at its ownership and mode. A journal's age comes from its name alone: CreateJournal()
 * writes a time stamp into it and list_journals() parses and sorts by it, while FindLatest() and
 * Prune() start from the newest and the oldest end of that list.
 */
#include "panels/JournalFolder.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <Catalog.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Path.h>
#include <String.h>

#include "panels/JournalReader.h"
#include "settings/SettingsFile.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "JournalFolder"

static const char* kProgramFolder = "quorvane";
static const char* kFolderName = "journals";
static const char* kPrefix = "batch-";
static const char* kSuffix = ".journal";
// The journals hold every path and old value of a batch: only the user reads them.
static const mode_t kFolderMode = 0700;
static const mode_t kJournalMode = 0600;
// A name's time is in microseconds, in 16 hex digits, then 8 random ones. A time further
// ahead than this is no journal of ours: its successor's time could run out.
static const int kStampDigits = 16;
static const int kRandomDigits = 8;
static const uint64 kFutureBound = 366ULL * 24 * 3600 * 1000000;
// Earlier versions numbered their journals in decimal.
static const size_t kMaxNumberDigits = 18;

// The journals undone in this run that could be neither removed nor marked.
static std::mutex sForgottenLock;
// Keyed by the path as list_journals() spells it, folder, slash and name; another spelling of the
// same file would not be found.
static std::set<std::string> sForgotten;

namespace {

struct JournalName
{
	// Numbered journals of earlier versions are older than all others.
	bool numbered = false;
	uint64 order = 0;
	std::string leaf;
	std::string path;

	bool operator<(const JournalName& other) const
	{
		if (numbered != other.numbered)
			return numbered;
		// The name decides between equal orders, such as the numbers 7 and 007, so that the
		// sorting always comes out the same.
		return order != other.order ? order < other.order : leaf < other.leaf;
	}
};

} // namespace

static uint64
now_micros()
{
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return (uint64)now.tv_sec * 1000000 + (uint64)now.tv_nsec / 1000;
}

static bool
all_of(const std::string& text, const char* characters)
{
	return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}

// Whether leaf is a journal's name, and its place in the order.
static bool
parse_name(const char* leaf, JournalName* name)
{
	std::string text = leaf;
	size_t prefix = strlen(kPrefix);
	size_t suffix = strlen(kSuffix);
	// The middle has to hold something: batch-12.journal has 16 characters against 14 for both
	// ends, which leaves the two of the number.
	if (text.size() <= prefix + suffix || text.compare(0, prefix, kPrefix) != 0 ||
	    text.compare(text.size() - suffix, suffix, kSuffix) != 0)
		return false;
	std::string middle = text.substr(prefix, text.size() - prefix - suffix);
	name->leaf = text;
	// Eighteen decimal digits fit in 64 bits, so strtoull() cannot overflow. The newer form's
	// middle is 25 characters long, so the two forms cannot be confused.
	if (middle.size() <= kMaxNumberDigits && all_of(middle, "0123456789")) {
		name->numbered = true;
		name->order = strtoull(middle.c_str(), NULL, 10);
		return true;
	}
	const char* hex = "0123456789abcdef";
	if (middle.size() != (size_t)(kStampDigits + 1 + kRandomDigits) ||
	    middle[kStampDigits] != '-' || !all_of(middle.substr(0, kStampDigits), hex) ||
	    !all_of(middle.substr(kStampDigits + 1), hex))
		return false;
	name->numbered = false;
	name->order = strtoull(middle.substr(0, kStampDigits).c_str(), NULL, 16);
	return name->order <= now_micros() + kFutureBound;
}

// The journals of a folder, oldest first.
static std::vector<JournalName>
list_journals(const char* folder)
{
	std::vector<JournalName> journals;
	BDirectory directory(folder);
	entry_ref ref;
	// A folder that cannot be opened gives an empty list, the same as one without journals.
	while (directory.InitCheck() == B_OK && directory.GetNextRef(&ref) == B_OK) {
		JournalName name;
		if (!parse_name(ref.name, &name))
			continue;
		name.path = std::string(folder) + "/" + ref.name;
		journals.push_back(name);
	}
	std::sort(journals.begin(), journals.end());
	return journals;
}

static bool
forgotten(const std::string& path)
{
	std::lock_guard<std::mutex> guard(sForgottenLock);
	return sForgotten.count(path) != 0;
}

status_t
JournalFolder::GetStateFolder(BPath* path)
{
	// Only puts the path together; the folder need not exist afterwards.
	status_t status = find_directory(B_USER_STATE_DIRECTORY, path);
	return status == B_OK ? path->Append(kProgramFolder) : status;
}

status_t
JournalFolder::GetFolder(BPath* path)
{
	status_t status = GetStateFolder(path);
	return status == B_OK ? path->Append(kFolderName) : status;
}

// Moves the journals of the folder earlier versions used into folder, once: the old folder
// goes when it is empty.
static void
take_over_old_journals(const char* folder)
{
	BPath old;
	if (SettingsFile::GetFolder(&old) != B_OK || old.Append(kFolderName) != B_OK)
		return;
	// The name goes over unchanged and with it the journal's place in the order. One that cannot
	// be moved stays behind, and rmdir() then fails and leaves the old folder too.
	for (const JournalName& journal : list_journals(old.Path())) {
		std::string to = std::string(folder) + "/" + journal.leaf;
		if (rename(journal.path.c_str(), to.c_str()) == 0)
			chmod(to.c_str(), kJournalMode);
	}
	rmdir(old.Path());
}

// Makes the missing levels of path, each the user's alone.
static status_t
make_private_folder(const char* path, bool* made)
{
	*made = false;
	// Without following a link, so that a link here counts as present and is left for Check() to
	// refuse.
	BEntry entry(path, false);
	if (entry.Exists())
		return B_OK;
	BPath parent;
	BPath(path).GetParent(&parent);
	status_t status = create_directory(parent.Path(), kFolderMode);
	if (status != B_OK)
		return status;
	// Something else may have made the folder since the test above; made stays false then.
	if (mkdir(path, kFolderMode) != 0)
		return errno == EEXIST ? B_OK : B_ERROR;
	*made = true;
	return B_OK;
}

BString
JournalFolder::AboutFolder(const char* format, const char* path)
{
	// format has to hold a single %s for path. A text too long for the buffer is cut by
	// snprintf().
	char text[B_PATH_NAME_LENGTH + 256];
	snprintf(text, sizeof(text), format, path);
	return BString(text);
}

status_t
JournalFolder::Prepare(BString* error)
{
	BPath folder;
	status_t status = GetFolder(&folder);
	if (status != B_OK) {
		*error = B_TRANSLATE("There is no home folder to keep the journal in.");
		return status;
	}
	bool made = false;
	status = make_private_folder(folder.Path(), &made);
	if (status != B_OK) {
		*error = AboutFolder(B_TRANSLATE("The folder for the journal, %s, cannot be made: the "
		                                 "disk may be full, or a file may be in its place."),
		                     folder.Path());
		return status;
	}
	if (made)
		take_over_old_journals(folder.Path());
	return Check(folder.Path(), error);
}

// A folder of the user's own, not a link, that nobody else may change.
static bool
is_private_folder(const char* path)
{
	struct stat st;
	BEntry entry(path, false);
	// Octal 022 is the write permission of group and others: 0755 passes, 0775 does not.
	return entry.GetStat(&st) == B_OK && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
	       (st.st_mode & 022) == 0;
}

status_t
JournalFolder::Check(const char* folder, BString* error)
{
	BPath parent;
	if (BPath(folder).GetParent(&parent) != B_OK) {
		*error = B_TRANSLATE("The journals' folder cannot be found.");
		return B_ENTRY_NOT_FOUND;
	}
	// The parent counts as well, because whoever can write to it can put another folder in this
	// one's place.
	for (const char* path : {folder, parent.Path()}) {
		BEntry entry(path, false);
		if (!entry.Exists() || !entry.IsDirectory()) {
			*error = AboutFolder(B_TRANSLATE("The journals' folder %s is missing or is not a "
			                                 "folder: a file may be in its place."),
			                     path);
			return B_NOT_A_DIRECTORY;
		}
		if (!is_private_folder(path)) {
			*error = AboutFolder(B_TRANSLATE("The journals' folder %s is not a folder of your own "
			                                 "that only you can change, so its journals cannot "
			                                 "be trusted."),
			                     path);
			return B_NOT_ALLOWED;
		}
	}
	return B_OK;
}

status_t
JournalFolder::FindLatest(const char* folder, BString* path, bool dropEmpty)
{
	std::vector<JournalName> journals = list_journals(folder);
	// From the newest back; the test before the decrement lets an empty list end at once.
	for (size_t i = journals.size(); i-- > 0;) {
		const std::string& candidate = journals[i].path;
		if (forgotten(candidate))
			continue;
		JournalReader::peek_result peeked = JournalReader::Peek(candidate.c_str());
		// A batch killed as it began changed no file.
		if (peeked == JournalReader::kEmpty && dropEmpty)
			BEntry(candidate.c_str()).Remove();
		// Only these two are passed over; any other result makes this journal the answer, so an
		// older one does not get ahead of it.
		if (peeked == JournalReader::kUndone || peeked == JournalReader::kEmpty)
			continue;
		*path = candidate.c_str();
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

bool
JournalFolder::HasJournal()
{
	BPath folder;
	BString path;
	return GetFolder(&folder) == B_OK && FindLatest(folder.Path(), &path) == B_OK;
}

status_t
JournalFolder::CreateJournal(const char* folder, BString* path, BFile* file)
{
	std::vector<JournalName> journals = list_journals(folder);
	// Newer than any, whatever the clock did since.
	uint64 stamp = now_micros();
	// If the newest journal has 1000 and the clock was set back to 900, the new one gets 1001.
	// Numbered journals sort first anyway, and their orders are no times.
	if (!journals.empty() && !journals.back().numbered && journals.back().order >= stamp)
		stamp = journals.back().order + 1;
	status_t status = B_ERROR;
	// A new random part is drawn only when the name is taken; every other outcome, good or bad, is
	// returned at once.
	for (int attempt = 0; attempt < 8; attempt++) {
		uint32 random = 0;
		if (getrandom(&random, sizeof(random), 0) != (ssize_t)sizeof(random))
			return B_ERROR;
		char leaf[64];
		snprintf(leaf, sizeof(leaf), "%s%016llx-%08x%s", kPrefix, (unsigned long long)stamp,
		         (unsigned)random, kSuffix);
		*path = (std::string(folder) + "/" + leaf).c_str();
		status = file->SetTo(path->String(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS,
		                     kJournalMode);
		if (status != B_FILE_EXISTS)
			return status;
	}
	return status;
}

void
JournalFolder::Prune(const char* folder)
{
	std::vector<JournalName> journals = list_journals(folder);
	int64 total = 0;
	std::vector<int64> sizes;
	for (const JournalName& journal : journals) {
		off_t size = 0;
		BEntry(journal.path.c_str()).GetSize(&size);
		sizes.push_back(size);
		total += size;
	}
	size_t oldest = 0;
	// The newest journal stays even when it alone is over the size limit. With sizes 10, 10 and 20
	// and a limit of 25, the total falls from 40 to 30 to 20 and one journal remains.
	while (journals.size() - oldest > 1 &&
	       ((int32)(journals.size() - oldest) > kMaxJournals || total > kMaxTotalSize)) {
		BEntry(journals[oldest].path.c_str()).Remove();
		total -= sizes[oldest];
		oldest++;
	}
}

void
JournalFolder::ForgetJournal(const char* path)
{
	// Lasts until the program ends; FindLatest() passes the path over from now on.
	std::lock_guard<std::mutex> guard(sForgottenLock);
	sForgotten.insert(path);
}
