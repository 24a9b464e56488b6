/*
 * Hands out the key that signs the journals from a file in the state folder. Get() tries
 * read_key() first, calls make_key() only when that finds no file, and then reads again, so that
 * the key returned is the one on the disk, whichever instance made it. A file that fails the
 * checks is refused, not replaced.
 */
#include "panels/JournalKey.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Catalog.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <String.h>

#include "panels/JournalFolder.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "JournalKey"

static status_t
make_key(const char* path)
{
	char bytes[JournalKey::kKeySize];
	size_t got = 0;
	while (got < sizeof(bytes)) {
		// getrandom() may give fewer bytes than asked for, hence the loop.
		ssize_t read = getrandom(bytes + got, sizeof(bytes) - got, 0);
		if (read <= 0)
			return B_ERROR;
		got += (size_t)read;
	}
	BFile file;
	// Failing on an existing file keeps a key that journals are already signed with. The mode is
	// given at creation, so others cannot open the file even for a moment.
	status_t status = file.SetTo(path, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, 0600);
	if (status != B_OK)
		return status;
	if (file.Write(bytes, sizeof(bytes)) != (ssize_t)sizeof(bytes) || file.Sync() != B_OK) {
		// A file of the wrong size would be refused by read_key() from then on and never made
		// anew.
		BEntry(path).Remove();
		return B_IO_ERROR;
	}
	return B_OK;
}

// Only a regular file of the user's that nobody else can read or change holds the key.
static status_t
read_key(const char* path, std::string* key)
{
	struct stat st;
	// The link itself is looked at, not its target, so a link fails the test for a regular file.
	BEntry entry(path, false);
	if (entry.GetStat(&st) != B_OK)
		return B_ENTRY_NOT_FOUND;
	if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0 ||
	    st.st_size != (off_t)JournalKey::kKeySize)
		return B_NOT_ALLOWED;
	BFile file(path, B_READ_ONLY);
	struct stat opened;
	// The checks above were made on the path; the same inode and device show that they hold for
	// the file now open.
	if (file.InitCheck() != B_OK || file.GetStat(&opened) != B_OK || opened.st_ino != st.st_ino ||
	    opened.st_dev != st.st_dev)
		return B_NOT_ALLOWED;
	key->assign(JournalKey::kKeySize, '\0');
	return file.ReadAt(0, key->data(), key->size()) == (ssize_t)key->size() ? B_OK : B_IO_ERROR;
}

status_t
JournalKey::Get(std::string* key, BString* error)
{
	BPath folder;
	status_t status = JournalFolder::GetStateFolder(&folder);
	if (status == B_OK)
		status = folder.Append(kFileName);
	if (status != B_OK) {
		*error = B_TRANSLATE("The program's state folder cannot be found.");
		return status;
	}
	// Read each time: a few system calls a batch, and a key changed since is never trusted.
	status = read_key(folder.Path(), key);
	if (status == B_ENTRY_NOT_FOUND) {
		status = make_key(folder.Path());
		// Another instance may have made it meanwhile.
		if (status == B_OK || status == B_FILE_EXISTS)
			status = read_key(folder.Path(), key);
	}
	if (status == B_NOT_ALLOWED) {
		*error = JournalFolder::AboutFolder(B_TRANSLATE("The key that signs the journals, %s, is "
		                                                "not a file of your own that only you "
		                                                "can read."),
		                                    folder.Path());
		return status;
	}
	if (status != B_OK) {
		*error = JournalFolder::AboutFolder(
		    B_TRANSLATE("The key that signs the journals cannot be made in %s."), folder.Path());
		return status;
	}
	return B_OK;
}
