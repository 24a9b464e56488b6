#include "panels/JournalValues.h"

#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>

#include <File.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include "core/AudioFields.h"
#include "core/FormatTags.h"
#include "core/ID3Tags.h"

// Values up to this size are read in one call; the program writes none longer.
static const size_t kQuickReadSize = 1024;

static const char* const kOwnNames[AudioFields::kCount] = {
    "Own Artist", "Own Album", "Own Title", "Own Year", "Own Comment", "Own Track", "Own Genre"};
static const int32 kOwnTag = AudioFields::kCount;
static const int32 kTagBytes = AudioFields::kCount + 1;
static const int32 kMovieBytes = AudioFields::kCount + 2;
// The tag's bytes are not kept beyond a size, not to swell the journal with pictures.
static const size_t kMaxTagBytes = 256 * 1024;

const char*
JournalValues::OwnName(int32 field)
{
	return kOwnNames[field];
}

status_t
JournalValues::ReadAttribute(BNode* node, const char* name, JournalFormat::Value* value)
{
	*value = JournalFormat::Value();
	attr_info info;
	status_t status = node->GetAttrInfo(name, &info);
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;
	value->present = true;
	value->type = info.type;
	value->data.resize((size_t)info.size);
	ssize_t read = node->ReadAttr(name, info.type, 0, value->data.data(), value->data.size());
	if (read < 0)
		return (status_t)read;
	value->data.resize((size_t)read);
	return B_OK;
}

status_t
JournalValues::ReadAttributeData(BNode* node, const char* name, JournalFormat::Value* value)
{
	*value = JournalFormat::Value();
	char buffer[kQuickReadSize];
	ssize_t read = node->ReadAttr(name, 0, 0, buffer, sizeof(buffer));
	if (read == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (read < 0)
		return (status_t)read;
	if (read == (ssize_t)sizeof(buffer)) {
		status_t status = ReadAttribute(node, name, value);
		value->type = 0;
		return status;
	}
	value->present = true;
	value->data.assign(buffer, (size_t)read);
	return B_OK;
}

status_t
JournalValues::ReadTag(BFile* file, JournalFormat::Value* value, off_t sizeHint)
{
	*value = JournalFormat::Value();
	char lastBytes[ID3Tags::kTagSize];
	off_t end = 0;
	if (ID3Tags::ReadEnd(file, sizeHint, &end, lastBytes)) {
		*value = TagValue(end, lastBytes);
		return B_OK;
	}
	off_t size = 0;
	status_t status = file->GetSize(&size);
	if (status != B_OK)
		return status;
	if (size >= ID3Tags::kTagSize &&
	    file->ReadAt(size - ID3Tags::kTagSize, lastBytes, ID3Tags::kTagSize) != ID3Tags::kTagSize)
		return B_IO_ERROR;
	*value = TagValue(size, lastBytes);
	return B_OK;
}

JournalFormat::Value
JournalValues::TagValue(off_t size, const char* lastBytes)
{
	JournalFormat::Value value;
	value.size = size;
	if (lastBytes != NULL && size >= ID3Tags::kTagSize && memcmp(lastBytes, "TAG", 3) == 0) {
		value.present = true;
		value.data.assign(lastBytes, ID3Tags::kTagSize);
	}
	return value;
}

// The field of a name, and whether the name is one of the own tag's.
static int32
field_for_label(const char* name, bool* own)
{
	*own = name != NULL && strcmp(name, JournalValues::kOwnTagName) == 0;
	if (*own)
		return kOwnTag;
	*own = name != NULL && strcmp(name, JournalValues::kTagBytesName) == 0;
	if (*own)
		return kTagBytes;
	*own = name != NULL && strcmp(name, JournalValues::kMovieBytesName) == 0;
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

// The length of the bytes without the zeros that end them, a word at a time: a FLAC file's
// padding runs to kilobytes.
static size_t
unpadded_length(const std::string& bytes)
{
	size_t length = bytes.size();
	uint64 word;
	while (length >= sizeof(word)) {
		memcpy(&word, bytes.data() + length - sizeof(word), sizeof(word));
		if (word != 0)
			break;
		length -= sizeof(word);
	}
	while (length > 0 && bytes[length - 1] == '\0')
		length--;
	return length;
}

namespace {

// The fields of the file last read for the journal, which asks for them one by one before
// a file is written and again after: one reading of the tags serves them all. Every write
// of such tags by the program forgets them. A node is known by its size and time of change
// too: a node freed by a copy renamed over it is soon another file's.
struct FieldCache
{
	std::mutex lock;
	bool valid = false;
	dev_t device = 0;
	ino_t node = 0;
	off_t size = 0;
	struct timespec changed = {};
	status_t status = B_OK;
	bool present[AudioFields::kCount] = {};
	std::string values[AudioFields::kCount];
	// The own tag's, then for the tag itself, for its bytes and for an MP4 file's.
	bool ownPresent[AudioFields::kCount + 3] = {};
	std::string ownValues[AudioFields::kCount + 3];
};

} // namespace

static FieldCache sFieldCache;

void
JournalValues::ForgetFields()
{
	std::lock_guard<std::mutex> guard(sFieldCache.lock);
	sFieldCache.valid = false;
}

// Whether the cache holds the fields of the node as it is now.
static bool
cache_holds(const FieldCache& cache, const struct stat& st)
{
	return cache.valid && cache.device == st.st_dev && cache.node == st.st_ino &&
	       cache.size == st.st_size && cache.changed.tv_sec == st.st_ctim.tv_sec &&
	       cache.changed.tv_nsec == st.st_ctim.tv_nsec;
}

static void
keep_fields(FieldCache& cache, FormatTags* tags, const struct stat& st)
{
	cache.status = tags->InitCheck() == B_OK ? B_OK : B_NOT_SUPPORTED;
	for (int32 index = 0; index < AudioFields::kCount; index++) {
		const char* text = AudioFields::Get(tags, index);
		cache.present[index] = text != NULL;
		cache.values[index] = text != NULL ? text : "";
		text = tags->OwnText(index);
		cache.ownPresent[index] = text != NULL;
		cache.ownValues[index] = text != NULL ? text : "";
	}
	cache.ownPresent[kOwnTag] = tags->HasOwnTag();
	bool movie = tags->KeepsTagInMovie();
	std::string bytes;
	bool got = tags->GetTagBytes(&bytes, kMaxTagBytes) == B_OK;
	cache.ownPresent[kTagBytes] = got && !movie;
	cache.ownPresent[kMovieBytes] = got && movie;
	cache.ownValues[kTagBytes] = movie ? std::string() : std::move(bytes);
	cache.ownValues[kMovieBytes] = movie ? std::move(bytes) : std::string();
	cache.valid = true;
	cache.device = st.st_dev;
	cache.node = st.st_ino;
	cache.size = st.st_size;
	cache.changed = st.st_ctim;
}

// Known by the node as it was before the store read it: a change since makes it another.
void
JournalValues::KeepFields(FormatTags* tags, const struct stat& read)
{
	std::lock_guard<std::mutex> guard(sFieldCache.lock);
	if (!cache_holds(sFieldCache, read))
		keep_fields(sFieldCache, tags, read);
}

void
JournalValues::KeepWritten(FormatTags* tags)
{
	struct stat written;
	std::lock_guard<std::mutex> guard(sFieldCache.lock);
	sFieldCache.valid = false;
	if (tags->ShowWritten(&written))
		keep_fields(sFieldCache, tags, written);
}

status_t
JournalValues::ReadField(BFile* file, const char* name, JournalFormat::Value* value)
{
	bool own;
	int32 field = field_for_label(name, &own);
	struct stat st;
	if (field < 0 || file->GetStat(&st) != B_OK)
		return B_NOT_SUPPORTED;
	std::lock_guard<std::mutex> guard(sFieldCache.lock);
	FieldCache& cache = sFieldCache;
	if (!cache_holds(cache, st)) {
		FormatTags tags(file);
		keep_fields(cache, &tags, st);
	}
	if (cache.status != B_OK)
		return cache.status;
	*value = JournalFormat::Value();
	value->present = own ? cache.ownPresent[field] : cache.present[field];
	value->type = B_STRING_TYPE;
	if (!value->present || field == kOwnTag)
		return B_OK;
	const std::string& data = own ? cache.ownValues[field] : cache.values[field];
	value->size = (int64)data.size();
	// The padding that ends most tags is kept as its length alone.
	if (field == kTagBytes || field == kMovieBytes)
		value->data.assign(data, 0, unpadded_length(data));
	else
		value->data = data;
	return B_OK;
}

// The padding left out is put back; a length beyond what is ever kept is not ours.
static status_t
restore_tag_bytes(FormatTags* tags, const JournalFormat::Value& value)
{
	if (!value.present)
		return B_OK;
	if (value.size > (int64)kMaxTagBytes || value.size < (int64)value.data.size())
		return B_BAD_VALUE;
	std::string bytes = value.data;
	bytes.append((size_t)(value.size - (int64)bytes.size()), '\0');
	return tags->RestoreTagBytes(bytes);
}

// The tag's bytes, where they were kept, bring back every field at once and exactly; the
// fields go back by their values only where the bytes could not.
status_t
JournalValues::WriteFields(const char* path,
                           const std::vector<const JournalFormat::Change*>& fields)
{
	ForgetFields();
	// By its path, so that a tag that no longer fits in place can go into a new file.
	FormatTags tags(path);
	if (tags.InitCheck() != B_OK)
		return B_NOT_SUPPORTED;
	bool own;
	for (const JournalFormat::Change* change : fields) {
		int32 field = field_for_label(change->name.c_str(), &own);
		if (field != kTagBytes && field != kMovieBytes)
			continue;
		status_t status = restore_tag_bytes(&tags, change->before);
		if (status != B_OK)
			return status;
	}
	for (const JournalFormat::Change* change : fields) {
		int32 field = field_for_label(change->name.c_str(), &own);
		if (field < 0)
			return B_NOT_SUPPORTED;
		if (field == kTagBytes || field == kMovieBytes)
			continue;
		const JournalFormat::Value& value = change->before;
		status_t status = B_OK;
		if (field == kOwnTag) {
			// Removed once its fields are back, as a tag the batch made.
			if (!value.present && tags.HasOwnTag())
				status = tags.RemoveOwnTag();
		} else {
			const char* text = value.present ? value.data.c_str() : NULL;
			const char* now = own ? tags.OwnText(field) : AudioFields::Get(&tags, field);
			if (text == NULL ? now == NULL : now != NULL && strcmp(now, text) == 0)
				continue;
			status = own ? tags.RestoreOwnText(field, text)
			             : AudioFields::SetAndWrite(&tags, field, text);
		}
		if (status != B_OK)
			return status;
	}
	return tags.Commit();
}
