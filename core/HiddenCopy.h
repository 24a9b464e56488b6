#ifndef HIDDEN_COPY_H
#define HIDDEN_COPY_H

#include <memory>
#include <set>
#include <string>

#include <SupportDefs.h>

class BFile;

// A new file made whole beside an old one under a hidden name (".NAME.XXXXXXXX.tmp"), that
// then takes the old one's name in one rename: a reader, or the file after a crash, has the
// old file or the new one, never a mixture. The copy is the same file to everyone before its
// first byte: only its owner can open it until it has the original's attributes, access
// list, group, owner and mode. A file with other names (hard links) is not copied: the copy
// would take only one of them. A copy that has not replaced the old file is removed with
// the object. A copy left by a kill is never a song of the user's, and goes once the file
// it was made for is whole beside it.
class HiddenCopy
{
public:
	// Whether leaf is exactly a copy's name (NAME the file's name cut to 200 bytes,
	// XXXXXXXX eight lowercase hex digits); what it holds of the original's name.
	static bool IsCopyName(const char* leaf, std::string* original = NULL);
	// Whether the copy named copyLeaf was made for the file named leaf.
	static bool IsCopyOf(const char* copyLeaf, const char* leaf);
	// Removes in folder the copies made for the files named in leaves where that file is
	// there, a regular file; how many went.
	static int32 RemoveLeftOvers(const char* folder, const std::set<std::string>& leaves);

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
