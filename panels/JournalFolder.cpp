#include "panels/JournalFolder.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <String.h>

#include "settings/SettingsFile.h"

static const char* kFolderName = "journals";
static const char* kPrefix = "batch-";
static const char* kSuffix = ".journal";
// The journals hold the user's values: only the user reads them.
static const mode_t kFolderMode = 0700;

namespace {

struct JournalName
{
	int64 number;
	std::string path;
};

} // namespace

// The journals of a folder, oldest first.
static std::vector<JournalName>
list_journals(const char* folder)
{
	std::vector<JournalName> journals;
	BDirectory directory(folder);
	entry_ref ref;
	while (directory.InitCheck() == B_OK && directory.GetNextRef(&ref) == B_OK) {
		long long number = 0;
		int length = 0;
		std::string format = std::string(kPrefix) + "%lld" + kSuffix + "%n";
		if (sscanf(ref.name, format.c_str(), &number, &length) != 1 ||
		    (size_t)length != strlen(ref.name) || number < 0)
			continue;
		journals.push_back(JournalName{number, std::string(folder) + "/" + ref.name});
	}
	std::sort(journals.begin(), journals.end(),
	          [](const JournalName& a, const JournalName& b) { return a.number < b.number; });
	return journals;
}

status_t
JournalFolder::GetFolder(BPath* path)
{
	status_t status = SettingsFile::GetFolder(path);
	if (status != B_OK)
		return status;
	return path->Append(kFolderName);
}

status_t
JournalFolder::FindLatest(const char* folder, BString* path)
{
	std::vector<JournalName> journals = list_journals(folder);
	if (journals.empty())
		return B_ENTRY_NOT_FOUND;
	*path = journals.back().path.c_str();
	return B_OK;
}

bool
JournalFolder::HasJournal()
{
	BPath folder;
	BString path;
	return GetFolder(&folder) == B_OK && FindLatest(folder.Path(), &path) == B_OK;
}

void
JournalFolder::GetNewPath(const char* folder, BString* path)
{
	create_directory(folder, kFolderMode);
	std::vector<JournalName> journals = list_journals(folder);
	int64 number = journals.empty() ? 1 : journals.back().number + 1;
	char leaf[64];
	snprintf(leaf, sizeof(leaf), "%s%08lld%s", kPrefix, (long long)number, kSuffix);
	*path = (std::string(folder) + "/" + leaf).c_str();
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
	while (journals.size() - oldest > 1 &&
	       ((int32)(journals.size() - oldest) > kMaxJournals || total > kMaxTotalSize)) {
		BEntry(journals[oldest].path.c_str()).Remove();
		total -= sizes[oldest];
		oldest++;
	}
}
