#include "panels/TagStores.h"

#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>

#include <File.h>
#include <Mime.h>
#include <NodeInfo.h>
#include <Path.h>
#include <TypeConstants.h>

#include "core/AudioFields.h"
#include "core/AudioInfo.h"
#include "core/FormatTags.h"
#include "core/ID3Tags.h"
#include "panels/BatchJournal.h"
#include "settings/Preferences.h"

static void forget_fields();

// The journal reads and restores the fields of a file's own tags by these names, as the
// tag holds them, and by the name of the tag itself whether it exists. Journals made before
// name the fields by their labels, and hold the values as the store shows them.
static const char* const kOwnNames[AudioFields::kCount] = {
    "Own Artist", "Own Album", "Own Title", "Own Year", "Own Comment", "Own Track", "Own Genre"};
static const char* const kOwnTagName = "Own Tag";
static const int32 kOwnTag = AudioFields::kCount;
// And by this one the bytes that hold the tag, where the format allows: put back last,
// they make the file as it was to the byte. Not kept beyond a size, not to swell the
// journal with pictures.
static const char* const kTagBytesName = "Own Tag Bytes";
static const int32 kTagBytes = AudioFields::kCount + 1;
// An MP4 file's under a name of their own: journals made before hold none for it, and
// their undo must not take the bytes it has now for a change made since.
static const char* const kMovieBytesName = "Own Movie Bytes";
static const int32 kMovieBytes = AudioFields::kCount + 2;
static const size_t kMaxTagBytes = 256 * 1024;

void
TagStores::GetFileType(BNode* node, char* type)
{
	BNodeInfo info(node);
	if (info.InitCheck() != B_OK || info.GetType(type) != B_OK)
		type[0] = '\0';
}

bool
TagStores::IsMpeg(const char* fileType)
{
	return strcmp(fileType, "audio/x-mpeg") == 0;
}

bool
TagStores::UsesFormatTags()
{
	bool uses = false;
	if (prefs != NULL && prefs->Lock()) {
		uses = prefs->GetPrefFormatTags();
		prefs->Unlock();
	}
	return uses;
}

AudioInfo*
TagStores::NewTagStore(BFile* file, const entry_ref* ref, const char* fileType, bool formatTags,
                       bool readOnly, off_t sizeHint)
{
	if (formatTags) {
		// Only a write may need the path, to put a whole new copy in the file's place.
		BPath path;
		FormatTags* tags = NULL;
		if (readOnly)
			tags = new FormatTags(file);
		else if (path.SetTo(ref) == B_OK)
			tags = new FormatTags(path.Path());
		if (tags != NULL && tags->InitCheck() == B_OK)
			return tags;
		delete tags;
	}
	if (!IsMpeg(fileType))
		return NULL;
	return new ID3Tags(file, sizeHint);
}

void
TagStores::JournalAttributes(BatchJournal* journal, int32 index,
                             const bool chosen[AudioFields::kCount])
{
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (chosen[field])
			journal->AddAttribute(index, AudioFields::AttributeName(field));
	}
}

// The ID3v1 tag is kept for every file without looking at its type: only an MPEG file's
// tag changes, and the others' last bytes are found as they were.
void
TagStores::JournalTags(BatchJournal* journal, int32 index, BFile* file,
                       const bool chosen[AudioFields::kCount], bool formatTags)
{
	journal->AddTag(index);
	if (formatTags)
		JournalFormatFields(journal, index, file, chosen);
}

void
TagStores::JournalFormatFields(BatchJournal* journal, int32 index, BFile* file,
                               const bool chosen[AudioFields::kCount])
{
	BatchJournal::Value value;
	if (BatchJournal::ReadField(file, AudioFields::Label(AudioFields::kArtist), &value) != B_OK)
		return;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (chosen[field])
			journal->AddField(index, kOwnNames[field]);
	}
	// Last, so that the undo removes a tag the batch made once its fields are back, and
	// then puts back the tag's bytes as they were.
	journal->AddField(index, kOwnTagName);
	journal->AddField(index, kTagBytesName);
	if (BatchJournal::ReadField(file, kMovieBytesName, &value) == B_OK && value.present)
		journal->AddField(index, kMovieBytesName);
}

status_t
TagStores::DeleteTagStore(AudioInfo* store)
{
	FormatTags* tags = dynamic_cast<FormatTags*>(store);
	if (tags != NULL)
		forget_fields();
	status_t status = tags != NULL ? tags->Commit() : B_OK;
	delete store;
	return status;
}

bool
TagStores::HasTag(AudioInfo* store)
{
	ID3Tags* id3v1 = dynamic_cast<ID3Tags*>(store);
	if (id3v1 != NULL)
		return id3v1->HasID3Tags();
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (AudioFields::Get(store, field) != NULL)
			return true;
	}
	return false;
}

// The field of a name, and whether the name is one of the own tag's.
static int32
field_for_label(const char* name, bool* own)
{
	*own = name != NULL && strcmp(name, kOwnTagName) == 0;
	if (*own)
		return kOwnTag;
	*own = name != NULL && strcmp(name, kTagBytesName) == 0;
	if (*own)
		return kTagBytes;
	*own = name != NULL && strcmp(name, kMovieBytesName) == 0;
	if (*own)
		return kMovieBytes;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (name == NULL)
			break;
		*own = strcmp(name, kOwnNames[field]) == 0;
		if (*own || strcmp(name, AudioFields::Label(field)) == 0)
			return field;
	}
	return -1;
}

namespace {

// The fields of the file last read for the journal, which asks for them one by one before
// a file is written and again after: one reading of the tags serves them all. Every write
// of such tags through this class forgets them.
struct FieldCache
{
	std::mutex lock;
	bool valid = false;
	dev_t device = 0;
	ino_t node = 0;
	status_t status = B_OK;
	bool present[AudioFields::kCount] = {};
	std::string values[AudioFields::kCount];
	// The own tag's, then for the tag itself, for its bytes and for an MP4 file's.
	bool ownPresent[AudioFields::kCount + 3] = {};
	std::string ownValues[AudioFields::kCount + 3];
};

} // namespace

static FieldCache sFieldCache;

static void
forget_fields()
{
	std::lock_guard<std::mutex> guard(sFieldCache.lock);
	sFieldCache.valid = false;
}

static status_t
read_format_field(BFile* file, const char* name, BatchJournal::Value* value)
{
	bool own;
	int32 field = field_for_label(name, &own);
	struct stat st;
	if (field < 0 || file->GetStat(&st) != B_OK)
		return B_NOT_SUPPORTED;
	std::lock_guard<std::mutex> guard(sFieldCache.lock);
	FieldCache& cache = sFieldCache;
	if (!cache.valid || cache.device != st.st_dev || cache.node != st.st_ino) {
		FormatTags tags(file);
		cache.status = tags.InitCheck() == B_OK ? B_OK : B_NOT_SUPPORTED;
		for (int32 index = 0; index < AudioFields::kCount; index++) {
			const char* text = AudioFields::Get(&tags, index);
			cache.present[index] = text != NULL;
			cache.values[index] = text != NULL ? text : "";
			text = tags.OwnText(index);
			cache.ownPresent[index] = text != NULL;
			cache.ownValues[index] = text != NULL ? text : "";
		}
		cache.ownPresent[kOwnTag] = tags.HasOwnTag();
		bool movie = tags.KeepsTagInMovie();
		std::string bytes;
		bool got = tags.GetTagBytes(&bytes, kMaxTagBytes) == B_OK;
		cache.ownPresent[kTagBytes] = got && !movie;
		cache.ownPresent[kMovieBytes] = got && movie;
		cache.ownValues[kTagBytes] = movie ? std::string() : std::move(bytes);
		cache.ownValues[kMovieBytes] = movie ? std::move(bytes) : std::string();
		cache.valid = true;
		cache.device = st.st_dev;
		cache.node = st.st_ino;
	}
	if (cache.status != B_OK)
		return cache.status;
	*value = BatchJournal::Value();
	value->present = own ? cache.ownPresent[field] : cache.present[field];
	value->type = B_STRING_TYPE;
	if (field != kOwnTag)
		value->data = own ? cache.ownValues[field] : cache.values[field];
	if (!value->present)
		value->data.clear();
	value->size = (int64)value->data.size();
	// The padding that ends most tags is kept as its length alone.
	if (field == kTagBytes || field == kMovieBytes)
		value->data.erase(value->data.find_last_not_of('\0') + 1);
	return B_OK;
}

// The padding left out is put back; a length beyond what is ever kept is not ours.
static status_t
restore_tag_bytes(FormatTags* tags, const BatchJournal::Value& value)
{
	if (!value.present)
		return B_OK;
	if (value.size > (int64)kMaxTagBytes || value.size < (int64)value.data.size())
		return B_BAD_VALUE;
	std::string bytes = value.data;
	bytes.append((size_t)(value.size - (int64)bytes.size()), '\0');
	return tags->RestoreTagBytes(bytes);
}

static status_t
write_format_field(const char* path, const char* name, const BatchJournal::Value& value)
{
	bool own;
	int32 field = field_for_label(name, &own);
	forget_fields();
	// By its path, so that a tag that no longer fits in place can go into a new file.
	FormatTags tags(path);
	if (field < 0 || tags.InitCheck() != B_OK)
		return B_NOT_SUPPORTED;
	const char* text = value.present ? value.data.c_str() : NULL;
	status_t status;
	if (field == kOwnTag)
		status = value.present ? B_OK : tags.RemoveOwnTag();
	else if (field == kTagBytes || field == kMovieBytes)
		status = restore_tag_bytes(&tags, value);
	else if (own)
		status = tags.RestoreOwnText(field, text);
	else
		status = AudioFields::SetAndWrite(&tags, field, text);
	status_t written = tags.Commit();
	return status != B_OK ? status : written;
}

static const bool sFormatFieldAccess =
    (BatchJournal::SetFieldAccess(read_format_field, write_format_field), true);
