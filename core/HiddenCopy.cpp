#include "core/HiddenCopy.h"

#include <string.h>
#include <sys/stat.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

static const char kSuffix[] = ".tmp";
static const size_t kRandomDigits = 8;
// The tag writers keep this much of the original's name.
static const size_t kNameKept = 200;

bool
HiddenCopy::IsCopyName(const char* leaf, std::string* original)
{
	size_t length = strlen(leaf);
	size_t tail = 1 + kRandomDigits + strlen(kSuffix);
	if (length < 1 + 1 + tail || leaf[0] != '.' || strcmp(leaf + length - strlen(kSuffix), kSuffix))
		return false;
	const char* random = leaf + length - tail;
	if (random[0] != '.')
		return false;
	for (size_t i = 1; i <= kRandomDigits; i++) {
		char c = random[i];
		if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
			return false;
	}
	size_t nameLength = (size_t)(random - leaf) - 1;
	if (nameLength > kNameKept)
		return false;
	if (original != NULL)
		original->assign(leaf + 1, nameLength);
	return true;
}

bool
HiddenCopy::IsCopyOf(const char* copyLeaf, const char* leaf)
{
	std::string original;
	return IsCopyName(copyLeaf, &original) && original == std::string(leaf).substr(0, kNameKept);
}

int32
HiddenCopy::RemoveLeftOvers(const char* folder, const std::set<std::string>& leaves)
{
	// By the names they keep: a name of more than 200 bytes shares its copies' with others.
	std::set<std::string> kept;
	for (const std::string& leaf : leaves)
		kept.insert(leaf.substr(0, kNameKept));
	BDirectory directory(folder);
	entry_ref ref;
	int32 removed = 0;
	while (directory.InitCheck() == B_OK && directory.GetNextRef(&ref) == B_OK) {
		std::string original;
		if (!IsCopyName(ref.name, &original) || kept.count(original) == 0)
			continue;
		// The file it was made for, whole beside it; never the copy's only likeness.
		bool whole = false;
		for (const std::string& leaf : leaves) {
			struct stat st;
			BEntry entry((std::string(folder) + "/" + leaf).c_str(), false);
			if (IsCopyOf(ref.name, leaf.c_str()) && entry.GetStat(&st) == B_OK &&
			    S_ISREG(st.st_mode)) {
				whole = true;
				break;
			}
		}
		struct stat copy;
		BEntry entry(&ref, false);
		if (whole && entry.GetStat(&copy) == B_OK && S_ISREG(copy.st_mode) &&
		    entry.Remove() == B_OK)
			removed++;
	}
	return removed;
}
