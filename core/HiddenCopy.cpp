#include "core/HiddenCopy.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <random>

#include <Debug.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

static const int kNameTries = 8;
static const char kSuffix[] = ".tmp";
static const size_t kRandomDigits = 8;
// The tag writers keep this much of the original's name.
static const size_t kNameKept = 200;

HiddenCopy::HiddenCopy(const char* path, BFile* original)
    : fPermissions(0), fStatus(B_NO_INIT), fReplaced(false)
{
	struct stat st;
	if (original == nullptr || original->GetStat(&st) != B_OK) {
		fStatus = B_BAD_VALUE;
		return;
	}
	if (st.st_nlink > 1) {
		_debugPrintf("HiddenCopy: %s has %u names; a copy would keep only one\n", path,
		             (unsigned int)st.st_nlink);
		fStatus = B_NOT_ALLOWED;
		return;
	}
	fStatus = _Create(path);
	if (fStatus == B_OK)
		fStatus = _MakeLike(original);
}

HiddenCopy::~HiddenCopy()
{
	if (fFile != nullptr && !fReplaced)
		BEntry(fCopyPath.c_str()).Remove();
}

status_t
HiddenCopy::Replace()
{
	if (fStatus != B_OK)
		return fStatus;
	// A write by anyone but root takes the set-user and set-group bits away.
	status_t status = B_OK;
	if ((fPermissions & (S_ISUID | S_ISGID)) != 0)
		status = fFile->SetPermissions(fPermissions);
	if (status == B_OK)
		status = fFile->Sync();
	if (status == B_OK)
		status = BEntry(fCopyPath.c_str()).Rename(fLeaf.c_str(), true);
	fReplaced = status == B_OK;
	return status;
}

std::unique_ptr<BFile>
HiddenCopy::Detach()
{
	return std::move(fFile);
}

status_t
HiddenCopy::_Create(const char* path)
{
	BPath original(path);
	BPath folder;
	if (original.InitCheck() != B_OK || original.GetParent(&folder) != B_OK)
		return B_BAD_VALUE;
	fLeaf = original.Leaf();

	// Seeded once: a device read for every file would cost more than the name is worth.
	thread_local std::minstd_rand random(std::random_device{}());
	for (int attempt = 0; attempt < kNameTries; attempt++) {
		char name[B_FILE_NAME_LENGTH];
		snprintf(name, sizeof(name), ".%.*s.%08x%s", (int)kNameKept, fLeaf.c_str(),
		         (unsigned int)random(), kSuffix);
		BPath copyPath(folder.Path(), name);
		std::unique_ptr<BFile> copy(
		    new BFile(copyPath.Path(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS));
		status_t status = copy->InitCheck();
		if (status == B_FILE_EXISTS)
			continue;
		if (status != B_OK)
			return status;
		fCopyPath = copyPath.Path();
		fFile = std::move(copy);
		return B_OK;
	}
	return B_FILE_EXISTS;
}

// The copy is to be the same file to everyone: its attributes, group, owner, mode and
// access list. A file of another owner that cannot be given back to them is not replaced.
// The owner goes before the mode, whose set-user bit a change of owner takes away, and the
// access list last, as it sets the mode's group bits.
status_t
HiddenCopy::_MakeLike(BFile* original)
{
	status_t status = original->CopyAttrsTo(fFile.get());
	if (status != B_OK)
		return status;
	uid_t owner;
	gid_t group;
	if (original->GetOwner(&owner) != B_OK || original->GetGroup(&group) != B_OK ||
	    original->GetPermissions(&fPermissions) != B_OK) {
		return B_IO_ERROR;
	}
	uid_t copyOwner;
	gid_t copyGroup;
	if (fFile->GetOwner(&copyOwner) != B_OK || fFile->GetGroup(&copyGroup) != B_OK)
		return B_IO_ERROR;
	if (copyGroup != group && (status = fFile->SetGroup(group)) != B_OK)
		return status;
	if (copyOwner != owner && (status = fFile->SetOwner(owner)) != B_OK)
		return status;
	if ((status = fFile->SetPermissions(fPermissions)) != B_OK)
		return status;
	return original->CopyAccessListTo(fFile.get());
}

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
