#ifndef HIDDEN_COPY_H
#define HIDDEN_COPY_H

#include <memory>
#include <string>

#include <SupportDefs.h>

class BFile;

// A new file made whole beside an old one under a hidden name (".NAME.XXXXXXXX.tmp"), that
// then takes the old one's name in one rename: a reader, or the file after a crash, has the
// old file or the new one, never a mixture. The copy is the same file to everyone before its
// first byte: only its owner can open it until it has the original's attributes, access
// list, group, owner and mode. A file with other names (hard links) is not copied: the copy
// would take only one of them. A copy that has not replaced the old file is removed with
// the object.
class HiddenCopy
{
public:
	HiddenCopy(const char* path, BFile* original);
	~HiddenCopy();

	status_t InitCheck() const { return fStatus; }
	BFile* File() const { return fFile.get(); }
	// Puts the copy on the disk and renames it over the original.
	status_t Replace();
	// The copy, the file at the original's path once Replace() succeeded.
	std::unique_ptr<BFile> Detach();

private:
	HiddenCopy(const HiddenCopy&) = delete;
	HiddenCopy& operator=(const HiddenCopy&) = delete;

	status_t _Create(const char* path);
	status_t _MakeLike(BFile* original);

	std::string fLeaf;
	std::string fCopyPath;
	std::unique_ptr<BFile> fFile;
	mode_t fPermissions;
	status_t fStatus;
	bool fReplaced;
};

#endif // HIDDEN_COPY_H
