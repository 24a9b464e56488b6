#ifndef _MIME_DATABASE_H
#define _MIME_DATABASE_H

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include <Message.h>
#include <SupportDefs.h>

#include "ChangeWatcher.h"

#include <sys/types.h>

namespace BPrivate {

// The fields of a type's record.
extern const char kMimeRecordType[];
extern const char kMimeRecordShortDescription[];
extern const char kMimeRecordLongDescription[];
extern const char kMimeRecordExtensions[];
extern const char kMimeRecordAttrInfo[];
extern const char kMimeRecordLargeIcon[];
extern const char kMimeRecordMiniIcon[];
extern const char kMimeRecordPreferredApp[];

// The file type database: the folder "beos_mime" in the user settings folder, one file per
// type holding one flattened record. It is read once and kept in memory, read again when
// a folder of it changes. The common audio types are seeded and always known: a seed that
// is missing or damaged is written afresh (what was damaged is moved aside), or held in
// memory where the folder cannot be written.
// Changes are learnt from inotify events on a watching thread, so that a look-up costs no
// system call while nothing changed; where inotify is not at hand, the folders' times are
// compared instead.
// Every write goes to a temporary file that is renamed into place.
class MimeDatabase
{
public:
	static MimeDatabase& Default();

	bool IsInstalled(const char* type);
	status_t Install(const char* type);
	status_t Delete(const char* type);

	status_t Get(const char* type, BMessage* record);
	// One message field of the record, without copying the rest (icons and all); an empty
	// message when the record has no such field.
	status_t GetMessage(const char* type, const char* field, BMessage* message);
	// Runs edit on a copy of the record and stores the result when edit returns B_OK.
	status_t Change(const char* type, const std::function<status_t(BMessage*)>& edit);

	status_t TypeForExtension(const char* extension, std::string* type);
	// The first of names that is installed, itself or through an alias, by the name the
	// database gives it.
	bool FindInstalled(const std::vector<std::string>& names, std::string* type);
	// The database's own name for name when name is exactly an alias of an installed type
	// (audio/mpeg is audio/x-mpeg); otherwise name as it is.
	std::string DatabaseName(const char* name);

private:
	struct Entry
	{
		BMessage record;
		bool corrupt = false;
		// The record's message fields as GetMessage() has given them, unflattened once
		// for the many stores that ask for the same type's attribute information; dropped
		// whenever the record is set.
		std::map<std::string, BMessage> messages;
	};
	struct Stamp
	{
		long long seconds = 0;
		long nanoseconds = 0;
		unsigned long long inode = 0;
		// A folder changed within the file system's clock step of the look may change
		// again without a new time, so it is read again on the next call.
		bool settled = false;
		bool Matches(const Stamp& other) const;
	};

	MimeDatabase() = default;

	void _Refresh();
	bool _RootUnchanged() const;
	bool _SameRoot();
	// Whether _Refresh() would find nothing to do; only reads.
	bool _Fresh() const;
	status_t _TypeForExtension(const std::string& key, std::string* type) const;
	void _RefreshByEvents();
	void _RefreshByStamps();
	void _StartWatching();
	void _StopWatching();
	void _Watch(const std::string& supertype, const std::string& folder);
	void _LoadAll();
	void _LoadSupertype(const std::string& supertype);
	void _LoadType(const std::string& supertype, const char* leaf);
	void _Loaded();
	void _EnsureSeeds();
	bool _InstalledName(const std::string& name, std::string* type) const;
	void _IndexExtensions();
	bool _Stat(const std::string& folder, Stamp* stamp) const;
	void _Restamp(const std::string& supertype);
	status_t _Write(const std::string& type, const BMessage& record);
	status_t _WriteFile(const std::string& type, const BMessage& record);
	std::string _FileFor(const std::string& type) const;

	// Looked up by every file a batch plans, on several threads at once: a look-up that
	// needs no refresh only reads, beside the others.
	std::shared_mutex fLock;
	std::string fRoot;
	bool fLoaded = false;
	bool fWritable = false;
	std::map<std::string, Entry> fTypes;
	// The records whose writes failed, held in memory for the run.
	std::map<std::string, BMessage> fUnsaved;
	std::map<std::string, std::string> fExtensions;
	// "" is the database folder itself; the others are its supertype folders.
	std::map<std::string, Stamp> fStamps;
	// Folders are watched, keyed as fStamps, while fWatching; otherwise the stamps are
	// compared. A forked child starts a watcher of its own.
	ChangeWatcher fWatcher;
	bool fWatching = false;
	// The settings folder's variables that fRoot was found from.
	bool fRootKnown = false;
	std::optional<std::string> fConfigHome;
	std::optional<std::string> fHome;
};

} // namespace BPrivate

#endif // _MIME_DATABASE_H
