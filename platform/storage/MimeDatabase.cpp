/*
 * Keeps type records in memory, keyed by lower-case name, and mirrors each to a file below fRoot.
 * Look-ups refresh fTypes under fLock first, or only read under a shared lock when _Fresh() finds
 * nothing pending. A refresh reloads everything or just the changed supertype folders, then
 * _Loaded() lays unsaved records over them, restores the seeds and rebuilds the extension index.
 * Edits go through _Write(), which updates memory even when the disk write fails. The private
 * methods that change state expect fLock to be held exclusively by the caller.
 */
#include "MimeDatabase.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <Debug.h>
#include <Directory.h>
#include <FindDirectory.h>
#include <Path.h>

#include "NoReplaceRename.h"
#include "RegularFile.h"
#include "StorageErrors.h"

namespace BPrivate {

const char kMimeRecordType[] = "type";
const char kMimeRecordShortDescription[] = "short_desc";
const char kMimeRecordLongDescription[] = "long_desc";
const char kMimeRecordExtensions[] = "extensions";
const char kMimeRecordAttrInfo[] = "attr_info";
const char kMimeRecordLargeIcon[] = "icon:large";
const char kMimeRecordMiniIcon[] = "icon:mini";
const char kMimeRecordPreferredApp[] = "app:open";

namespace {

const uint32 kRecordWhat = 'MIMT';
// The coarsest step of file system clocks, in nanoseconds.
const long long kClockStep = 50 * 1000000LL;
// A record larger than this is not a type record.
const off_t kMaxRecordSize = 4 * 1024 * 1024;

struct SeedType
{
	const char* type;
	const char* shortDescription;
	const char* longDescription;
	// Ends with nullptr, where seed_record() stops, so at most two extensions fit.
	const char* extensions[3];
};

// Types must be spelled in lower case here: _EnsureSeeds() uses them as keys without folding them.
const SeedType kSeedTypes[] = {
    {"audio/x-mpeg", "MP3 Audio", "MPEG Layer 3 Audio File", {"mp3", nullptr}},
    {"audio/x-wav", "WAV Audio", "Waveform Audio File", {"wav", nullptr}},
    {"audio/x-aiff", "AIFF Audio", "Audio Interchange File", {"aif", "aiff", nullptr}},
    {"audio/x-flac", "FLAC Audio", "Free Lossless Audio Codec File", {"flac", nullptr}},
    // The rest of the audio the desktop entries offer the program for, so that a file
    // opened from a file manager is listed.
    {"audio/x-opus+ogg", "Opus Audio", "Opus Audio in Ogg File", {"opus", nullptr}},
    {"audio/mp4", "MP4 Audio", "MPEG-4 Audio File", {"m4a", nullptr}},
    {"audio/aac", "AAC Audio", "Advanced Audio Coding File", {"aac", nullptr}},
    {"audio/x-ape", "APE Audio", "APE Lossless Audio File", {"ape", nullptr}},
    {"audio/x-wavpack", "WavPack Audio", "WavPack Audio File", {"wv", nullptr}},
    {"audio/x-musepack", "Musepack Audio", "Musepack Audio File", {"mpc", nullptr}},
    {"audio/x-ms-wma", "WMA Audio", "Windows Media Audio File", {"wma", nullptr}},
};

// Other names of the audio types, as the desktop's shared MIME database gives them.
struct TypeAlias
{
	const char* alias;
	const char* type;
};

// Both columns are in lower case, because _InstalledName() compares the alias with a folded key
// and then looks the type up as a key.
const TypeAlias kAliases[] = {
    {"audio/mpeg", "audio/x-mpeg"},    {"audio/x-vorbis+ogg", "audio/x-vorbis"},
    {"audio/ogg", "audio/x-vorbis"},   {"audio/vorbis", "audio/x-vorbis"},
    {"audio/flac", "audio/x-flac"},    {"audio/wav", "audio/x-wav"},
    {"audio/vnd.wave", "audio/x-wav"}, {"audio/aiff", "audio/x-aiff"},
};

const char kDamagedSuffix[] = ".damaged";

// Folds ASCII letters only, whatever the locale, so that "Audio/MP4" and "audio/mp4" share one
// key.
std::string
lower(const char* text)
{
	std::string result = text;
	for (char& c : result) {
		if (c >= 'A' && c <= 'Z')
			c = (char)(c - 'A' + 'a');
	}
	return result;
}

// Asks for the settings folder without creating it. An empty result makes _LoadAll() treat the
// database as not writable.
std::string
database_root()
{
	BPath settings;
	if (find_directory(B_USER_SETTINGS_DIRECTORY, &settings) != B_OK)
		return std::string();
	return std::string(settings.Path()) + "/beos_mime";
}

std::string
supertype_of(const std::string& type)
{
	return type.substr(0, type.find('/'));
}

// Only "super/sub" with plain names reaches the disk.
bool
storable(const std::string& type)
{
	size_t slash = type.find('/');
	if (slash == std::string::npos || type.find('/', slash + 1) != std::string::npos)
		return false;
	std::string super = type.substr(0, slash);
	std::string sub = type.substr(slash + 1);
	// A leading dot is refused in either half: that rules out ".." as a path step and names that
	// ignored_name() would skip when the folder is read back.
	return !super.empty() && !sub.empty() && super[0] != '.' && sub[0] != '.';
}

// Whatever stands where a record or a folder of the database belongs and cannot serve is
// moved aside as "<name>.damaged" (then ".damaged.2", ...), never deleted.
bool
move_aside(const std::string& path)
{
	// Tries at most 99 names, the last being "<name>.damaged.99". Only a name already taken leads
	// to the next one; any other error ends the loop.
	for (int attempt = 1; attempt < 100; attempt++) {
		std::string target = path + kDamagedSuffix;
		if (attempt > 1)
			target += "." + std::to_string(attempt);
		status_t status = rename_no_replace(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str());
		if (status == B_OK) {
			_debugPrintf("MimeDatabase: moved the damaged %s aside as %s\n", path.c_str(),
			             target.c_str());
			return true;
		}
		if (status != B_FILE_EXISTS)
			break;
	}
	_debugPrintf("MimeDatabase: cannot move the damaged %s aside\n", path.c_str());
	return false;
}

bool
is_folder(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder at path, made when missing; anything else found there is moved aside first.
bool
make_folder(const std::string& path)
{
	struct stat st;
	if (is_folder(path))
		return true;
	// is_folder() follows links and lstat() does not, so a link to a folder is accepted, while a
	// dangling link is found here and moved aside.
	if (lstat(path.c_str(), &st) == 0 && !move_aside(path))
		return false;
	return create_directory(path.c_str(), 0700) == B_OK && is_folder(path);
}

// Names that are not records: temporary files of a write in progress and what was moved
// aside.
bool
ignored_name(const char* leaf)
{
	// The suffix is searched for anywhere in the name, so that "mp4.damaged.2" is skipped as well
	// as "mp4.damaged".
	return leaf[0] == '.' || strstr(leaf, kDamagedSuffix) != nullptr;
}

BMessage
seed_record(const SeedType& seed)
{
	BMessage record(kRecordWhat);
	record.AddString(kMimeRecordType, seed.type);
	record.AddString(kMimeRecordShortDescription, seed.shortDescription);
	record.AddString(kMimeRecordLongDescription, seed.longDescription);
	for (const char* const* extension = seed.extensions; *extension != nullptr; extension++)
		record.AddString(kMimeRecordExtensions, *extension);
	return record;
}

// Loops because write() may take only part of the data or be interrupted by a signal. The closing
// fsync() means B_OK is returned only once the contents have been flushed, before _WriteFile()
// renames the file into place.
status_t
write_all(int fd, const char* data, size_t size)
{
	while (size > 0) {
		ssize_t written = write(fd, data, size);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return status_for_errno(errno);
		data += written;
		size -= (size_t)written;
	}
	return fsync(fd) == 0 ? B_OK : status_for_errno(errno);
}

} // namespace

MimeDatabase&
MimeDatabase::Default()
{
	// Never deleted, so the object stays usable while static destructors run at exit.
	static MimeDatabase* sDatabase = new MimeDatabase;
	return *sDatabase;
}

// A corrupt entry still counts as installed here, unlike in FindInstalled().
bool
MimeDatabase::IsInstalled(const char* type)
{
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	return fTypes.count(lower(type)) > 0;
}

// The key is folded but the record keeps the spelling given, which _InstalledName() and the
// extension index hand back. When the disk write fails its error is returned, yet the type is
// known for the run and a second call gives B_FILE_EXISTS.
status_t
MimeDatabase::Install(const char* type)
{
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	std::string key = lower(type);
	if (fTypes.count(key) > 0)
		return B_FILE_EXISTS;
	BMessage record(kRecordWhat);
	record.AddString(kMimeRecordType, type);
	return _Write(key, record);
}

status_t
MimeDatabase::Delete(const char* type)
{
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	std::string key = lower(type);
	if (fTypes.count(key) == 0)
		return B_ENTRY_NOT_FOUND;
	// A file already gone is no error, and a record in fUnsaved may exist in memory alone, so a
	// failed unlink() does not stop its removal. Memory is changed only after this test.
	if (unlink(_FileFor(key).c_str()) != 0 && errno != ENOENT && fUnsaved.count(key) == 0)
		return status_for_errno(errno);
	fUnsaved.erase(key);
	fTypes.erase(key);
	_Restamp(supertype_of(key));
	// Rebuilds the extension index without the type. A deleted seed comes back here with its
	// original values.
	_Loaded();
	return B_OK;
}

status_t
MimeDatabase::Get(const char* type, BMessage* record)
{
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	auto found = fTypes.find(lower(type));
	if (found == fTypes.end())
		return B_ENTRY_NOT_FOUND;
	if (found->second.corrupt) {
		_debugPrintf("MimeDatabase: the entry of %s is corrupt\n", type);
		return B_BAD_DATA;
	}
	*record = found->second.record;
	return B_OK;
}

status_t
MimeDatabase::GetMessage(const char* type, const char* field, BMessage* message)
{
	{
		// The quick path only reads, so several threads can take it together. It can report an
		// unknown type at once, but a field not asked for before has to be added to messages,
		// which needs the exclusive lock below.
		std::shared_lock<std::shared_mutex> reading(fLock);
		if (_Fresh()) {
			auto found = fTypes.find(lower(type));
			if (found == fTypes.end())
				return B_ENTRY_NOT_FOUND;
			auto known = found->second.messages.find(field);
			if (!found->second.corrupt && known != found->second.messages.end()) {
				*message = known->second;
				return B_OK;
			}
		}
	}
	// The shared lock is gone by now and another thread may have changed the types before this one
	// is granted, so the refresh and the look-up are done from the start.
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	auto found = fTypes.find(lower(type));
	if (found == fTypes.end())
		return B_ENTRY_NOT_FOUND;
	if (found->second.corrupt) {
		_debugPrintf("MimeDatabase: the entry of %s is corrupt\n", type);
		return B_BAD_DATA;
	}
	auto known = found->second.messages.find(field);
	if (known == found->second.messages.end()) {
		// A field the record lacks leaves this message empty, and the empty message is remembered
		// too, so that the next call for it can take the quick path.
		BMessage unflattened;
		found->second.record.FindMessage(field, &unflattened);
		known = found->second.messages.emplace(field, unflattened).first;
	}
	*message = known->second;
	return B_OK;
}

// edit runs with fLock held exclusively, so it must not call back into the database: the lock is
// not recursive and the call would block. An error from edit is returned with the stored record
// unchanged.
status_t
MimeDatabase::Change(const char* type, const std::function<status_t(BMessage*)>& edit)
{
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	std::string key = lower(type);
	auto found = fTypes.find(key);
	if (found == fTypes.end())
		return B_ENTRY_NOT_FOUND;
	if (found->second.corrupt) {
		_debugPrintf("MimeDatabase: the entry of %s is corrupt; left as it is\n", type);
		return B_BAD_DATA;
	}
	BMessage record(found->second.record);
	status_t status = edit(&record);
	if (status != B_OK)
		return status;
	return _Write(key, record);
}

status_t
MimeDatabase::TypeForExtension(const char* extension, std::string* type)
{
	std::string key = lower(extension);
	std::shared_lock<std::shared_mutex> reading(fLock);
	if (!_Fresh()) {
		// A shared lock cannot be turned into an exclusive one, so it is released first. The
		// look-up then stays under the exclusive lock and sees the state just refreshed.
		reading.unlock();
		std::lock_guard<std::shared_mutex> guard(fLock);
		_Refresh();
		return _TypeForExtension(key, type);
	}
	return _TypeForExtension(key, type);
}

status_t
MimeDatabase::_TypeForExtension(const std::string& key, std::string* type) const
{
	auto found = fExtensions.find(key);
	if (found == fExtensions.end())
		return B_ENTRY_NOT_FOUND;
	*type = found->second;
	return B_OK;
}

bool
MimeDatabase::FindInstalled(const std::vector<std::string>& names, std::string* type)
{
	// One lock and one refresh cover the whole list, so every name is judged against the same
	// state.
	std::lock_guard<std::shared_mutex> guard(fLock);
	_Refresh();
	for (const std::string& name : names) {
		if (_InstalledName(name, type))
			return true;
	}
	return false;
}

std::string
MimeDatabase::DatabaseName(const char* name)
{
	// Only a name given exactly is an alias: the audio test of the list compares types
	// case-sensitively, so "Audio/mpeg" must stay what it says.
	for (const TypeAlias& alias : kAliases) {
		if (strcmp(name, alias.alias) != 0)
			continue;
		// Taken only after a match, so that a name that is no alias costs neither lock nor
		// refresh.
		std::lock_guard<std::shared_mutex> guard(fLock);
		_Refresh();
		std::string type;
		// The alias counts only while its target is installed: audio/x-vorbis is not seeded, so
		// "audio/ogg" stays as it is until that type is registered.
		if (_InstalledName(alias.type, &type))
			return type;
	}
	return name;
}

// Matches aliases after folding, unlike DatabaseName(): "Audio/FLAC" leads to "audio/x-flac". The
// result is the spelling stored in the record, or the key when the record has no type field; on
// false, type is left untouched.
bool
MimeDatabase::_InstalledName(const std::string& name, std::string* type) const
{
	std::string key = lower(name.c_str());
	for (const TypeAlias& alias : kAliases) {
		if (key == alias.alias)
			key = alias.type;
	}
	auto found = fTypes.find(key);
	if (found == fTypes.end() || found->second.corrupt)
		return false;
	const char* stored = nullptr;
	found->second.record.FindString(kMimeRecordType, &stored);
	*type = stored != nullptr ? stored : found->first;
	return true;
}

void
MimeDatabase::_Refresh()
{
	// Unsaved records belong to the old root, so they are dropped when the variables change and do
	// not appear in the new database.
	if (!_SameRoot()) {
		fRoot = database_root();
		fLoaded = false;
		fUnsaved.clear();
	}
	// A watcher that should be running but is not may have missed changes, so everything is read
	// again and _LoadAll() starts it anew.
	if (!fLoaded || (fWatching && !fWatcher.IsRunning()))
		_LoadAll();
	else if (fWatching)
		_RefreshByEvents();
	else
		_RefreshByStamps();
}

// False whenever stamps are in use, since only a stat() of the folders could tell; each look-up
// then takes the exclusive lock.
bool
MimeDatabase::_Fresh() const
{
	return _RootUnchanged() && fLoaded && fWatching && fWatcher.IsRunning() && !fWatcher.Pending();
}

// Whether the settings folder's variables still say what they said when the root was
// found; no system call.
bool
MimeDatabase::_RootUnchanged() const
{
	// An unset variable and an empty one count as different values.
	auto matches = [](const char* value, const std::optional<std::string>& known) {
		return value != nullptr ? known.has_value() && *known == value : !known.has_value();
	};
	return fRootKnown && matches(getenv("XDG_CONFIG_HOME"), fConfigHome) &&
	       matches(getenv("HOME"), fHome);
}

// The same, and what they say now remembered when it changed.
bool
MimeDatabase::_SameRoot()
{
	if (_RootUnchanged())
		return true;
	auto remember = [](const char* value, std::optional<std::string>* known) {
		if (value != nullptr)
			*known = value;
		else
			known->reset();
	};
	fRootKnown = true;
	remember(getenv("XDG_CONFIG_HOME"), &fConfigHome);
	remember(getenv("HOME"), &fHome);
	return false;
}

void
MimeDatabase::_RefreshByEvents()
{
	if (!fWatcher.Pending())
		return;
	std::vector<std::string> changed;
	bool all = false;
	fWatcher.Drain(&changed, &all);
	if (all) {
		_LoadAll();
		return;
	}
	// _LoadAll() calls _Loaded() itself; here it is called once, after the last folder, so that
	// seeds and index are worked out from the complete set.
	for (const std::string& folder : changed)
		_LoadSupertype(folder);
	if (!changed.empty())
		_Loaded();
}

void
MimeDatabase::_RefreshByStamps()
{
	Stamp stamp;
	bool present = _Stat(fRoot, &stamp);
	// Still no database folder: the seeds in memory hold.
	if (!present && !fWritable)
		return;
	if (!present || !stamp.Matches(fStamps[""])) {
		_LoadAll();
		return;
	}
	// Names are collected first because _LoadSupertype() adds and erases entries of fStamps, which
	// must not happen while the map is being walked.
	std::vector<std::string> changed;
	for (const auto& [folder, known] : fStamps) {
		if (!folder.empty() && !(_Stat(fRoot + "/" + folder, &stamp) && stamp.Matches(known)))
			changed.push_back(folder);
	}
	for (const std::string& folder : changed)
		_LoadSupertype(folder);
	if (!changed.empty())
		_Loaded();
}

void
MimeDatabase::_StartWatching()
{
	_StopWatching();
	if (!fWritable)
		return;
	// The callback takes fLock itself, so it must not run on the calling thread inside Start():
	// the caller already holds the lock.
	fWatching = fWatcher.Start([this] {
		std::lock_guard<std::shared_mutex> guard(fLock);
		_StopWatching();
	});
	if (!fWatching)
		_debugPrintf("MimeDatabase: folder times are compared\n");
	_Watch("", fRoot);
}

void
MimeDatabase::_StopWatching()
{
	fWatcher.Stop();
	fWatching = false;
}

// One folder that cannot be watched ends the watching of all of them, since its changes would go
// unnoticed; refreshes compare stamps from then on.
void
MimeDatabase::_Watch(const std::string& supertype, const std::string& folder)
{
	if (fWatching && !fWatcher.Watch(supertype, folder))
		_StopWatching();
}

void
MimeDatabase::_LoadAll()
{
	fLoaded = true;
	fTypes.clear();
	fStamps.clear();
	// Without a usable root no folder is read, and _Loaded() fills the types from fUnsaved and the
	// seeds alone.
	fWritable = !fRoot.empty() && make_folder(fRoot);
	// The watch and the root's stamp are set before the names are read, so that a change made
	// during the reading shows up at the next refresh.
	_StartWatching();
	_Stat(fRoot, &fStamps[""]);
	DIR* dir = fWritable ? opendir(fRoot.c_str()) : nullptr;
	std::vector<std::string> supertypes;
	while (dir != nullptr) {
		struct dirent* entry = readdir(dir);
		if (entry == nullptr)
			break;
		if (!ignored_name(entry->d_name))
			supertypes.push_back(entry->d_name);
	}
	if (dir != nullptr)
		closedir(dir);
	for (const std::string& supertype : supertypes)
		_LoadSupertype(supertype);
	_Loaded();
}

void
MimeDatabase::_Loaded()
{
	// Unsaved records go in before the seeds are checked, so that a seeded type whose changed
	// record could not be written keeps its changes. The index comes last, as it needs the final
	// set.
	for (const auto& [type, record] : fUnsaved) {
		Entry& entry = fTypes[type];
		entry.record = record;
		entry.corrupt = false;
		entry.messages.clear();
	}
	_EnsureSeeds();
	_IndexExtensions();
}

void
MimeDatabase::_LoadSupertype(const std::string& supertype)
{
	std::string prefix = supertype + "/";
	// The map is ordered, so keys with one prefix stand together: "audio/" covers "audio/mp4" and
	// "audio/aac" and stops at the first key without it. Clearing them first makes records deleted
	// on disk disappear.
	for (auto it = fTypes.lower_bound(prefix);
	     it != fTypes.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
		it = fTypes.erase(it);
	}
	std::string folder = fRoot + "/" + supertype;
	_Watch(supertype, folder);
	// Indexing fStamps has already created an entry, so it is erased again for a folder that is
	// gone. Should the folder return, the root's own time changes and leads to a full load.
	if (!_Stat(folder, &fStamps[supertype])) {
		fStamps.erase(supertype);
		return;
	}
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return;
	while (struct dirent* entry = readdir(dir)) {
		if (!ignored_name(entry->d_name))
			_LoadType(supertype, entry->d_name);
	}
	closedir(dir);
}

void
MimeDatabase::_LoadType(const std::string& supertype, const char* leaf)
{
	std::string key = lower((supertype + "/" + leaf).c_str());
	std::string data;
	Entry& entry = fTypes[key];
	entry.messages.clear();
	// A link, an oversized file or data that does not unflatten leaves an entry marked corrupt
	// instead of none, so that Get() can report B_BAD_DATA and Change() refuses to overwrite it.
	if (read_regular_file(fRoot + "/" + supertype + "/" + leaf, kMaxRecordSize, LinkPolicy::kRefuse,
	                      &data) != B_OK ||
	    entry.record.Unflatten(data.data(), (ssize_t)data.size()) != B_OK) {
		_debugPrintf("MimeDatabase: the entry of %s is corrupt\n", key.c_str());
		entry.record.MakeEmpty();
		entry.corrupt = true;
	}
}

// The seeded types are always known: a record that is missing or cannot be read is
// written afresh, and where that fails the seed still holds in memory for this run.
void
MimeDatabase::_EnsureSeeds()
{
	for (const SeedType& seed : kSeedTypes) {
		auto found = fTypes.find(seed.type);
		if (found != fTypes.end() && !found->second.corrupt)
			continue;
		BMessage record = seed_record(seed);
		if (fWritable) {
			std::string file = _FileFor(seed.type);
			struct stat st;
			// The rename in _WriteFile() would replace an unreadable record, so it is moved aside
			// beforehand. lstat() also finds a dangling link.
			if (lstat(file.c_str(), &st) == 0)
				move_aside(file);
			if (_Write(seed.type, record) == B_OK)
				continue;
		}
		_debugPrintf("MimeDatabase: %s is kept in memory for this run\n", seed.type);
		Entry& entry = fTypes[seed.type];
		entry.record = record;
		entry.corrupt = false;
		entry.messages.clear();
	}
}

void
MimeDatabase::_IndexExtensions()
{
	fExtensions.clear();
	for (const auto& [key, entry] : fTypes) {
		if (entry.corrupt)
			continue;
		const char* type = nullptr;
		if (entry.record.FindString(kMimeRecordType, &type) != B_OK)
			type = key.c_str();
		const char* extension;
		for (int32 i = 0; entry.record.FindString(kMimeRecordExtensions, i, &extension) == B_OK;
		     i++) {
			// Drops one leading dot, so ".mp3" and "mp3" are indexed alike. TypeForExtension()
			// only folds case, so its callers pass the extension without the dot.
			if (extension[0] == '.')
				extension++;
			// Types are visited in name order; the first to claim an extension keeps it.
			fExtensions.emplace(lower(extension), type);
		}
	}
}

bool
MimeDatabase::_Stat(const std::string& folder, Stamp* stamp) const
{
	struct stat st;
	if (folder.empty() || stat(folder.c_str(), &st) != 0)
		return false;
	stamp->seconds = st.st_mtim.tv_sec;
	stamp->nanoseconds = st.st_mtim.tv_nsec;
	stamp->inode = st.st_ino;
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	long long age =
	    (now.tv_sec - st.st_mtim.tv_sec) * 1000000000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
	// With the 50 ms step, a folder changed 30 ms ago is unsettled and one changed 80 ms ago is
	// settled. A time in the future gives a negative age and is unsettled too.
	stamp->settled = age > kClockStep;
	return true;
}

// An unsettled stamp matches nothing, not even itself, which forces another read. The inode tells
// apart a folder that was replaced by another with the same time.
bool
MimeDatabase::Stamp::Matches(const Stamp& other) const
{
	return settled && other.settled && seconds == other.seconds &&
	       nanoseconds == other.nanoseconds && inode == other.inode;
}

// Takes in the times left by the program's own change, the root's included because a supertype
// folder may just have been made. Such stamps are usually still unsettled, so a refresh by stamps
// reads the folders once more.
void
MimeDatabase::_Restamp(const std::string& supertype)
{
	_Stat(fRoot, &fStamps[""]);
	_Stat(fRoot + "/" + supertype, &fStamps[supertype]);
}

// A name that cannot be stored is refused before anything is remembered. Otherwise memory and
// index take the record in either case, and the status tells only whether it reached the disk.
status_t
MimeDatabase::_Write(const std::string& type, const BMessage& record)
{
	if (!storable(type))
		return B_BAD_VALUE;
	status_t status = _WriteFile(type, record);
	// What the program registers is known for this run whatever the disk says: a full disk
	// must not make its types unknown.
	if (status == B_OK)
		fUnsaved.erase(type);
	else
		fUnsaved[type] = record;
	Entry& entry = fTypes[type];
	entry.record = record;
	entry.corrupt = false;
	entry.messages.clear();
	_IndexExtensions();
	return status;
}

status_t
MimeDatabase::_WriteFile(const std::string& type, const BMessage& record)
{
	if (!fWritable)
		return B_NOT_ALLOWED;
	std::string supertype = supertype_of(type);
	if (!make_folder(fRoot + "/" + supertype))
		return B_NOT_A_DIRECTORY;
	ssize_t size = record.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::string data((size_t)size, '\0');
	status_t status = record.Flatten(data.data(), size);
	if (status != B_OK)
		return status;

	std::string file = _FileFor(type);
	// For "audio/mp4" this is "audio/.mp4.XXXXXX" below the root, with the X's filled in by
	// mkostemp(). The leading dot makes ignored_name() skip it, and standing in the target's
	// folder keeps the rename within one file system.
	std::string temporary =
	    fRoot + "/" + supertype + "/." + type.substr(supertype.size() + 1) + ".XXXXXX";
	// Made 0600, as the user's other settings: the record is never open to others.
	int fd = mkostemp(temporary.data(), O_CLOEXEC);
	if (fd < 0)
		return status_for_errno(errno);
	status = write_all(fd, data.data(), data.size());
	close(fd);
	// Renamed only after a complete write, so a reader finds either the old record or the whole
	// new one. On failure the temporary file is removed and the old record stays.
	if (status == B_OK && rename(temporary.c_str(), file.c_str()) != 0)
		status = status_for_errno(errno);
	if (status != B_OK) {
		_debugPrintf("MimeDatabase: cannot write %s (status %d)\n", file.c_str(), (int)status);
		unlink(temporary.c_str());
		return status;
	}
	_Restamp(supertype);
	return B_OK;
}

// The slash in the type doubles as the path separator, so "audio/mp4" is the file mp4 in the
// folder audio.
std::string
MimeDatabase::_FileFor(const std::string& type) const
{
	return fRoot + "/" + type;
}

} // namespace BPrivate
