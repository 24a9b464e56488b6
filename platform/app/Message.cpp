/*
 * Stores a message as a list of named fields, each with one type and one or more values kept as
 * raw bytes. The typed Add, Find and Replace calls convert to and from bytes and pass through
 * MessageData, where names, types, sizes and indexes are checked. Flatten writes the fields to one
 * byte string in the order they were added. Unflatten checks each size against the bytes left and
 * changes the message only when the whole input is valid. Nested messages are kept flattened, and
 * refs in a small layout of their own.
 */
#include <Message.h>

#include <stdio.h>
#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include <DataIO.h>
#include <Debug.h>
#include <Entry.h>

namespace {

// The flattened form, every number little-endian:
//   magic 'QMSG', version, total size, what, flags, drop x, drop y, field count,
//   then per field: name length, name, type, fixed-size flag, value count,
//   and per value: size, bytes.
const uint32 kFlatMagic = 'QMSG';
// Unflatten accepts this version and no other.
const uint32 kFlatVersion = 1;
// Magic, version and total size, 3 * 4 = 12 bytes: what the stream form reads before it knows how
// much follows.
const size_t kHeaderSize = 3 * sizeof(uint32);
// The one defined flag; Unflatten rejects input with any other bit set.
const uint32 kFlagDropped = 0x1;

// Bounds for what Unflatten accepts, so corrupt input never asks for unbounded memory.
const size_t kMaxFlattenedSize = 64 * 1024 * 1024;
// Counted without a closing NUL, and applied both when adding and when unflattening.
const size_t kMaxNameLength = 255;
// The outermost message has depth 0, so up to 32 levels may lie inside it. The limit bounds the
// recursion between Unflatten and _CheckValue.
const int32 kMaxNestingDepth = 32;

// A ref flattens as device (int64), directory (int64) and the NUL-terminated name.
const size_t kRefHeaderSize = 2 * sizeof(int64);

// The size of every value of the fixed-size types; 0 for the rest.
size_t
fixed_type_size(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_CHAR_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_RGB_COLOR_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
		case B_TIME_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		// Depends on the platform, so a pointer flattened where pointers have another size is
		// rejected when read.
		case B_POINTER_TYPE:
			return sizeof(void*);
		default:
			return 0;
	}
}

// Builds the flattened form in a growing string. Numbers go out lowest byte first whatever the
// host's byte order: 0x01020304 becomes 04 03 02 01.
class FlatWriter
{
public:
	void Uint32(uint32 value)
	{
		for (int i = 0; i < 4; i++)
			fData.push_back((char)(value >> (8 * i)));
	}
	void Float(float value)
	{
		uint32 bits;
		// Copies the bit pattern without converting the number: 1.0 is written as 0x3F800000.
		memcpy(&bits, &value, sizeof(bits));
		Uint32(bits);
	}
	void Bytes(const std::string& bytes) { fData.append(bytes); }
	// Overwrites four bytes already written, for a number known only later; offset + 4 must not
	// pass the end.
	void PatchUint32(size_t offset, uint32 value)
	{
		for (int i = 0; i < 4; i++)
			fData[offset + i] = (char)(value >> (8 * i));
	}
	const std::string& Data() const { return fData; }

private:
	std::string fData;
};

// Reads in sequence from a buffer that it does not own and that must outlive it. Each read first
// checks the bytes left, and a failed one returns false without moving. fOffset therefore never
// passes fSize, and Remaining cannot wrap around.
class FlatReader
{
public:
	FlatReader(const char* data, size_t size) : fData(data), fSize(size), fOffset(0) {}

	bool Uint32(uint32* value)
	{
		if (Remaining() < 4)
			return false;
		*value = 0;
		// Goes through uint8 because char may be signed: a byte 0xFF would otherwise widen to
		// 0xFFFFFFFF and spoil the higher bytes.
		for (int i = 0; i < 4; i++)
			*value |= (uint32)(uint8)fData[fOffset + i] << (8 * i);
		fOffset += 4;
		return true;
	}
	bool Float(float* value)
	{
		uint32 bits;
		if (!Uint32(&bits))
			return false;
		memcpy(value, &bits, sizeof(bits));
		return true;
	}
	bool Bytes(size_t size, std::string* bytes)
	{
		// Compares with what is left instead of adding size to the offset, a sum that could
		// overflow.
		if (Remaining() < size)
			return false;
		bytes->assign(fData + fOffset, size);
		fOffset += size;
		return true;
	}
	size_t Remaining() const { return fSize - fOffset; }

private:
	const char* fData;
	size_t fSize;
	size_t fOffset;
};

} // namespace

namespace BPrivate {

// A message's content apart from its what code. The members are all values, so the default copy is
// a deep one, which BMessage's copying relies on. Names are unique, and a field has at least one
// value: Add creates it with one, Remove drops it with its last, and unflattening rejects a count
// of zero. Code that calls front() depends on this.
class MessageData
{
public:
	struct Field
	{
		std::string name;
		type_code type;
		// When set, all values must be as long as the first. The Add that creates the field
		// decides it; later calls cannot change it.
		bool fixedSize;
		// A deque keeps every value where it is as others are added.
		std::deque<std::string> values;
	};

	Field* FindField(const char* name);
	const Field* FindField(const char* name) const;
	status_t Add(const char* name, type_code type, const void* data, ssize_t size, bool fixed);
	status_t Find(const char* name, type_code type, int32 index, const void** data,
	              ssize_t* size) const;
	status_t Replace(const char* name, type_code type, int32 index, const void* data, ssize_t size);
	status_t Remove(const char* name, int32 index);

	std::string Flatten(uint32 what) const;
	status_t Unflatten(const char* buffer, size_t size, uint32* what, int32 depth);

	static void SetDropPoint(BMessage* message, BPoint where);

	std::vector<Field> fields;
	bool dropped = false;
	BPoint dropPoint;

private:
	// Checks one value read from flattened input; depth is that of the message holding it.
	static status_t _CheckValue(type_code type, const std::string& value, int32 depth);
	status_t _UnflattenField(FlatReader& reader, int32 depth);
};

MessageData::Field*
MessageData::FindField(const char* name)
{
	// A null name matches no field, so callers report it as not found unless they test for it
	// first.
	if (name == nullptr)
		return nullptr;
	for (Field& field : fields) {
		if (field.name == name)
			return &field;
	}
	return nullptr;
}

const MessageData::Field*
MessageData::FindField(const char* name) const
{
	// Shares the one search between both forms; the search itself changes nothing.
	return const_cast<MessageData*>(this)->FindField(name);
}

status_t
MessageData::Add(const char* name, type_code type, const void* data, ssize_t size, bool fixed)
{
	// B_ANY_TYPE is a wildcard for lookups, so no field may carry it as its own type. Null data is
	// accepted only with size 0.
	if (name == nullptr || name[0] == '\0' || strlen(name) > kMaxNameLength || size < 0 ||
	    (data == nullptr && size > 0) || type == B_ANY_TYPE)
		return B_BAD_VALUE;
	if ((size_t)size > kMaxFlattenedSize)
		return B_NO_MEMORY;
	// An int32 must come with exactly 4 bytes, for example; types without a set size give 0 and
	// skip the test.
	size_t typeSize = fixed_type_size(type);
	if (typeSize != 0 && (size_t)size != typeSize)
		return B_BAD_VALUE;

	Field* field = FindField(name);
	if (field != nullptr) {
		// One name holds one type: adding a string to an existing int32 field fails and leaves the
		// field alone.
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize && (size_t)size != field->values.front().size())
			return B_BAD_VALUE;
	} else {
		// Reached only after the checks above, so a failed Add leaves no field without values
		// behind.
		fields.push_back(Field{name, type, fixed, {}});
		field = &fields.back();
	}
	field->values.emplace_back((const char*)data, (size_t)size);
	// A string value always ends in NUL, so FindString can hand it out as it is.
	if (type == B_STRING_TYPE && (size == 0 || ((const char*)data)[size - 1] != '\0'))
		field->values.back().push_back('\0');
	return B_OK;
}

// Hands out a pointer into the stored value, not a copy. It must not be used after that value is
// replaced or removed, or the message is emptied or destroyed. The name is tested first, then the
// type, then the index, and each has its own error.
status_t
MessageData::Find(const char* name, type_code type, int32 index, const void** data,
                  ssize_t* size) const
{
	if (name == nullptr || data == nullptr)
		return B_BAD_VALUE;
	const Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || (size_t)index >= field->values.size())
		return B_BAD_INDEX;
	const std::string& value = field->values[index];
	*data = value.data();
	if (size != nullptr)
		*size = (ssize_t)value.size();
	return B_OK;
}

// Overwrites an existing value and, unlike Add, never creates a field or a value. B_ANY_TYPE does
// not work as a wildcard here, because no field has that type.
status_t
MessageData::Replace(const char* name, type_code type, int32 index, const void* data, ssize_t size)
{
	if (name == nullptr || size < 0 || (data == nullptr && size > 0))
		return B_BAD_VALUE;
	Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || (size_t)index >= field->values.size())
		return B_BAD_INDEX;
	size_t typeSize = fixed_type_size(type);
	// In a fixed-size field the new bytes must be exactly as long as the old ones; otherwise the
	// length may change.
	if ((typeSize != 0 && (size_t)size != typeSize) ||
	    (field->fixedSize && (size_t)size != field->values[index].size()))
		return B_BAD_VALUE;
	std::string& value = field->values[index];
	value.assign((const char*)data, (size_t)size);
	// Keeps the closing NUL that FindString depends on.
	if (type == B_STRING_TYPE && (size == 0 || value.back() != '\0'))
		value.push_back('\0');
	return B_OK;
}

status_t
MessageData::Remove(const char* name, int32 index)
{
	Field* field = FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || (size_t)index >= field->values.size())
		return B_BAD_INDEX;
	// Later values move down: after removing index 0 of three, the old index 1 is the new index 0.
	field->values.erase(field->values.begin() + index);
	// A field goes with its last value. The distance from the start of the array gives its index
	// for erase.
	if (field->values.empty())
		fields.erase(fields.begin() + (field - fields.data()));
	return B_OK;
}

// Writes eight numbers and then the fields. An empty message takes 8 * 4 = 32 bytes; one int32
// named "a" adds 4 + 1 + 4 + 4 + 4 + 4 + 4 = 25, which makes 57.
std::string
MessageData::Flatten(uint32 what) const
{
	FlatWriter writer;
	writer.Uint32(kFlatMagic);
	writer.Uint32(kFlatVersion);
	// Holds the place of the total size, which is not known until everything is written.
	writer.Uint32(0);
	writer.Uint32(what);
	writer.Uint32(dropped ? kFlagDropped : 0);
	writer.Float(dropPoint.x);
	writer.Float(dropPoint.y);
	writer.Uint32((uint32)fields.size());
	for (const Field& field : fields) {
		writer.Uint32((uint32)field.name.size());
		writer.Bytes(field.name);
		writer.Uint32(field.type);
		writer.Uint32(field.fixedSize ? 1 : 0);
		writer.Uint32((uint32)field.values.size());
		for (const std::string& value : field.values) {
			writer.Uint32((uint32)value.size());
			writer.Bytes(value);
		}
	}
	// The total size is the third number, so it sits at offset 2 * 4 = 8.
	writer.PatchUint32(2 * sizeof(uint32), (uint32)writer.Data().size());
	return writer.Data();
}

// Applies to flattened input the rules that the Add calls keep for values made in memory, so the
// Find calls can rely on them for both.
status_t
MessageData::_CheckValue(type_code type, const std::string& value, int32 depth)
{
	size_t typeSize = fixed_type_size(type);
	if (typeSize != 0 && value.size() != typeSize)
		return B_BAD_DATA;
	switch (type) {
		case B_STRING_TYPE:
			// Only the end must be a NUL: AddData may store a string with NULs inside it.
			return !value.empty() && value.back() == '\0' ? B_OK : B_BAD_DATA;
		case B_REF_TYPE:
			// After the 16 header bytes the first NUL must be the last byte. The shortest valid
			// ref has 17 bytes, the header and an empty name.
			return value.size() > kRefHeaderSize &&
			               value.find('\0', kRefHeaderSize) == value.size() - 1
			           ? B_OK
			           : B_BAD_DATA;
		case B_MESSAGE_TYPE: {
			// Parsed in full to see whether it is valid and then thrown away; the field keeps the
			// flattened bytes, and FindMessage parses them again.
			MessageData nested;
			uint32 what;
			return nested.Unflatten(value.data(), value.size(), &what, depth + 1);
		}
		default:
			return B_OK;
	}
}

// Reads one field into a local and appends it only when it is complete. The conditions read as
// they go, so their order is the order of the data and must not change.
status_t
MessageData::_UnflattenField(FlatReader& reader, int32 depth)
{
	uint32 nameLength, type, fixed, count;
	Field field;
	// A NUL inside the name would cut it short in c_str(), and the search for a duplicate would
	// look for the wrong name.
	if (!reader.Uint32(&nameLength) || nameLength == 0 || nameLength > kMaxNameLength ||
	    !reader.Bytes(nameLength, &field.name) || field.name.find('\0') != std::string::npos ||
	    FindField(field.name.c_str()) != nullptr)
		return B_BAD_DATA;
	// Each value needs at least 4 bytes for its size, so 40 bytes left can hold no more than 10
	// values. Larger counts fail before anything is read for them.
	if (!reader.Uint32(&type) || type == B_ANY_TYPE || !reader.Uint32(&fixed) || fixed > 1 ||
	    !reader.Uint32(&count) || count == 0 || count > reader.Remaining() / 4)
		return B_BAD_DATA;
	field.type = type;
	field.fixedSize = fixed == 1;
	for (uint32 i = 0; i < count; i++) {
		uint32 size;
		std::string value;
		if (!reader.Uint32(&size) || !reader.Bytes(size, &value))
			return B_BAD_DATA;
		// The first value sets the length for the rest of a fixed-size field.
		if (field.fixedSize && i > 0 && value.size() != field.values.front().size())
			return B_BAD_DATA;
		status_t status = _CheckValue(type, value, depth);
		if (status != B_OK)
			return status;
		field.values.push_back(std::move(value));
	}
	fields.push_back(std::move(field));
	return B_OK;
}

// Fills this object from one flattened message. A failure may leave it, and the what output,
// partly filled, so callers read into a fresh MessageData and a local number.
status_t
MessageData::Unflatten(const char* buffer, size_t size, uint32* what, int32 depth)
{
	if (depth > kMaxNestingDepth)
		return B_BAD_DATA;
	FlatReader reader(buffer, size);
	uint32 magic, version, totalSize, flags, count;
	// The stated size must equal the size given, so both a cut-off buffer and one with extra bytes
	// fail.
	if (!reader.Uint32(&magic) || magic != kFlatMagic || !reader.Uint32(&version) ||
	    version != kFlatVersion || !reader.Uint32(&totalSize) || totalSize != size)
		return B_BAD_DATA;
	if (!reader.Uint32(what) || !reader.Uint32(&flags) || (flags & ~kFlagDropped) != 0 ||
	    !reader.Float(&dropPoint.x) || !reader.Float(&dropPoint.y) || !reader.Uint32(&count))
		return B_BAD_DATA;
	dropped = (flags & kFlagDropped) != 0;
	// The field count needs no limit of its own: if it is too high, the reader runs out of bytes
	// and the next field fails.
	for (uint32 i = 0; i < count; i++) {
		status_t status = _UnflattenField(reader, depth);
		if (status != B_OK)
			return status;
	}
	// Bytes left after the last field make the whole input invalid.
	return reader.Remaining() == 0 ? B_OK : B_BAD_DATA;
}

// Sets the flag and the point together; both are flattened with the message, and MakeEmpty resets
// both.
void
MessageData::SetDropPoint(BMessage* message, BPoint where)
{
	message->fData->dropped = true;
	message->fData->dropPoint = where;
}

void
set_message_drop_point(BMessage* message, BPoint where)
{
	if (message != nullptr)
		MessageData::SetDropPoint(message, where);
}

} // namespace BPrivate

using BPrivate::MessageData;

namespace {

// Packs a ref into bytes, with both numbers widened to int64 so the layout does not depend on the
// sizes of dev_t and ino_t. The name "a.txt" gives 16 + 5 + 1 = 22 bytes.
std::string
flatten_ref(const entry_ref* ref)
{
	int64 device = ref->device;
	int64 directory = ref->directory;
	std::string value((const char*)&device, sizeof(device));
	value.append((const char*)&directory, sizeof(directory));
	if (ref->name != nullptr)
		value.append(ref->name);
	value.push_back('\0');
	return value;
}

status_t
unflatten_ref(const void* data, ssize_t size, entry_ref* ref)
{
	const char* bytes = (const char*)data;
	// The closing NUL is required because the name is read below as a C string.
	if ((size_t)size <= kRefHeaderSize || bytes[size - 1] != '\0')
		return B_BAD_DATA;
	int64 device, directory;
	// Copied byte by byte, since the data need not be aligned for an int64.
	memcpy(&device, bytes, sizeof(device));
	memcpy(&directory, bytes + sizeof(device), sizeof(directory));
	ref->device = (dev_t)device;
	ref->directory = (ino_t)directory;
	// An empty name is a ref that was added without one.
	const char* name = bytes + kRefHeaderSize;
	return ref->set_name(name[0] != '\0' ? name : nullptr);
}

} // namespace

BMessage::BMessage() : what(0), fData(new MessageData)
{
}

BMessage::BMessage(uint32 what) : what(what), fData(new MessageData)
{
}

// Copies all fields, so the two messages share nothing afterwards.
BMessage::BMessage(const BMessage& other) : what(other.what), fData(new MessageData(*other.fData))
{
}

BMessage::~BMessage()
{
	delete fData;
}

BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		what = other.what;
		*fData = *other.fData;
	}
	return *this;
}

// The index counts only fields of the requested type. With int32 "a", string "b" and int32 "c",
// asking for B_INT32_TYPE at index 1 passes "a", skips "b" and reports "c".
status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
                  int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	bool anyOfType = false;
	for (MessageData::Field& field : fData->fields) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		anyOfType = true;
		if (index-- > 0)
			continue;
		// Points into the field's own name, so it is valid only until fields are added or removed.
		if (nameFound != nullptr)
			*nameFound = field.name.data();
		if (typeFound != nullptr)
			*typeFound = field.type;
		if (countFound != nullptr)
			*countFound = (int32)field.values.size();
		return B_OK;
	}
	// Tells a caller who counts upwards whether the list has ended or never had a field of that
	// type. An empty message gives B_BAD_TYPE even for B_ANY_TYPE.
	return anyOfType ? B_BAD_INDEX : B_BAD_TYPE;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	const MessageData::Field* field = fData->FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (countFound != nullptr)
		*countFound = (int32)field->values.size();
	return B_OK;
}

status_t
BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	const MessageData::Field* field = fData->FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	// Reports the flag from the field's creation, not whether its type has a set size.
	if (fixedSize != nullptr)
		*fixedSize = field->fixedSize;
	return B_OK;
}

int32
BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	for (const MessageData::Field& field : fData->fields) {
		if (type == B_ANY_TYPE || field.type == type)
			count++;
	}
	return count;
}

bool
BMessage::IsEmpty() const
{
	return fData->fields.empty();
}

bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	const void* data;
	// Find needs somewhere to put the pointer, which is not used here; the size may be left out.
	return fData->Find(name, type, index, &data, nullptr) == B_OK;
}

void
BMessage::PrintToStream() const
{
	// Prints the code as four characters, highest byte first. For each field it shows name, type
	// and number of values, but not the values.
	printf("BMessage('%c%c%c%c') {\n", (char)(what >> 24), (char)(what >> 16), (char)(what >> 8),
	       (char)what);
	for (const MessageData::Field& field : fData->fields) {
		printf("\t%s, type '%c%c%c%c', %zu value(s)\n", field.name.c_str(),
		       (char)(field.type >> 24), (char)(field.type >> 16), (char)(field.type >> 8),
		       (char)field.type, field.values.size());
	}
	printf("}\n");
}

status_t
BMessage::RemoveName(const char* name)
{
	MessageData::Field* field = fData->FindField(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// Removes all values at once; the pointer's distance from the first field is its index.
	fData->fields.erase(fData->fields.begin() + (field - fData->fields.data()));
	return B_OK;
}

status_t
BMessage::RemoveData(const char* name, int32 index)
{
	return fData->Remove(name, index);
}

// Clears the fields and the drop details but keeps the what code.
status_t
BMessage::MakeEmpty()
{
	fData->fields.clear();
	fData->dropped = false;
	fData->dropPoint = BPoint();
	return B_OK;
}

bool
BMessage::WasDropped() const
{
	return fData->dropped;
}

BPoint
BMessage::DropPoint(BPoint* offset) const
{
	// No offset is stored, so the caller gets a default point instead of an unset one.
	if (offset != nullptr)
		*offset = BPoint();
	return fData->dropPoint;
}

ssize_t
BMessage::FlattenedSize() const
{
	// Flattens the whole message just to measure it, so asking for the size costs about as much as
	// Flatten itself.
	return (ssize_t)fData->Flatten(what).size();
}

// A larger buffer is accepted and its tail left untouched. Unflatten insists on the exact size, so
// the caller must pass on FlattenedSize and not the size of the buffer. If the buffer is too
// small, nothing is written.
status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == nullptr || size < 0)
		return B_BAD_VALUE;
	std::string flat = fData->Flatten(what);
	if ((size_t)size < flat.size())
		return B_BUFFER_OVERFLOW;
	memcpy(buffer, flat.data(), flat.size());
	return B_OK;
}

status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::string flat = fData->Flatten(what);
	ssize_t written = stream->Write(flat.data(), flat.size());
	if (written < 0)
		return (status_t)written;
	// A short write is an error, though part of the message is then already in the stream.
	if ((size_t)written != flat.size())
		return B_IO_ERROR;
	if (size != nullptr)
		*size = written;
	return B_OK;
}

status_t
BMessage::Unflatten(const char* buffer, ssize_t size)
{
	if (buffer == nullptr || size < 0)
		return B_BAD_VALUE;
	if ((size_t)size > kMaxFlattenedSize)
		return B_BAD_DATA;
	// Read into a fresh copy, so a message that fails to unflatten is left as it was.
	MessageData data;
	// Kept apart from the member what until the whole buffer has proved valid.
	uint32 newWhat;
	status_t status = data.Unflatten(buffer, size, &newWhat, 0);
	if (status != B_OK) {
		_debugPrintf("BMessage::Unflatten(buffer) failed\n");
		return status;
	}
	*fData = std::move(data);
	what = newWhat;
	return B_OK;
}

// Reads the header to learn the total size, collects the rest, and leaves the parsing to the
// buffer form. It asks for no byte beyond this message, so another one may follow it in the same
// stream.
status_t
BMessage::Unflatten(BDataIO* stream)
{
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::string flat(kHeaderSize, '\0');
	if (stream->Read(flat.data(), kHeaderSize) != (ssize_t)kHeaderSize)
		return B_BAD_DATA;
	FlatReader header(flat.data(), kHeaderSize);
	uint32 magic, version, totalSize;
	// These three reads cannot fail, because the buffer holds exactly the 12 bytes they take.
	header.Uint32(&magic);
	header.Uint32(&version);
	header.Uint32(&totalSize);
	// Rejected before more is read. A total below 12 would be less than what has already been
	// read.
	if (magic != kFlatMagic || version != kFlatVersion || totalSize < kHeaderSize ||
	    totalSize > kMaxFlattenedSize)
		return B_BAD_DATA;

	// Grow with what actually arrives, so a lying size cannot make us allocate it up front.
	const size_t kChunk = 64 * 1024;
	while (flat.size() < totalSize) {
		size_t offset = flat.size();
		// For a total of 100000 bytes, 12 are in already; the first round asks for 65536 and the
		// second for the remaining 34452.
		size_t wanted = std::min(kChunk, totalSize - offset);
		flat.resize(offset + wanted);
		ssize_t got = stream->Read(flat.data() + offset, wanted);
		// A stream that ends before the stated size is bad data, while a read error is passed on
		// as it is.
		if (got <= 0)
			return got < 0 ? (status_t)got : B_BAD_DATA;
		// Cut back to what arrived, so that after a short read the next round goes on at the right
		// place.
		flat.resize(offset + got);
	}
	// The header is still at the front, as the buffer form parses from the first byte.
	return Unflatten(flat.data(), (ssize_t)flat.size());
}

status_t
BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                  bool isFixedSize, int32)
{
	return fData->Add(name, type, data, numBytes, isFixedSize);
}

status_t
BMessage::AddRect(const char* name, BRect rect)
{
	// Sets the stored order to left, top, right, bottom; FindRect reads the four floats back in
	// the same order.
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return AddData(name, B_RECT_TYPE, values, sizeof(values));
}

status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	float values[2] = {point.x, point.y};
	return AddData(name, B_POINT_TYPE, values, sizeof(values));
}

status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	// The 1 adds the closing NUL. The field is not fixed-size, so strings of different lengths can
	// share a name.
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}

status_t
BMessage::AddInt8(const char* name, int8 value)
{
	return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt16(const char* name, int16 value)
{
	return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddBool(const char* name, bool value)
{
	// Stored as one byte of 0 or 1, because the language does not fix the size of bool at the 1
	// byte this type requires.
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, sizeof(byte));
}

status_t
BMessage::AddFloat(const char* name, float value)
{
	return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddDouble(const char* name, double value)
{
	return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}

status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address itself, not what it points to, so it means something only within this
	// process and while the object exists.
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}

status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// Takes a snapshot: later changes to the added message do not show here. It is finished before
	// the field is added, so a message can even be added to itself.
	std::string flat = message->fData->Flatten(message->what);
	return AddData(name, B_MESSAGE_TYPE, flat.data(), flat.size(), false);
}

status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	// The name is copied into the value, so the caller's ref may go afterwards.
	std::string flat = flatten_ref(ref);
	return AddData(name, B_REF_TYPE, flat.data(), flat.size(), false);
}

status_t
BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                   ssize_t* numBytes) const
{
	return fData->Find(name, type, index, data, numBytes);
}

status_t
BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
{
	// Like the other Find and Replace forms without an index, this one uses the first value.
	return FindData(name, type, 0, data, numBytes);
}

namespace {

// Copies a fixed-size value out of the message.
template <typename Value>
status_t
find_fixed(const BMessage* message, const char* name, type_code type, int32 index, Value* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	// The type fixes the number of bytes and Value must match it, or the copy below would have the
	// wrong length.
	if ((size_t)size != sizeof(Value))
		return B_BAD_DATA;
	// memcpy, because the stored bytes need not be aligned for Value. On each failure above, the
	// caller's variable is left alone.
	memcpy(value, data, sizeof(Value));
	return B_OK;
}

} // namespace

status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}

status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	float values[4];
	if (rect == nullptr)
		return B_BAD_VALUE;
	// Value is deduced as an array of four floats here, so the 16 bytes of the rectangle are
	// copied in one go.
	status_t status = find_fixed(this, name, B_RECT_TYPE, index, &values);
	if (status == B_OK)
		rect->Set(values[0], values[1], values[2], values[3]);
	return status;
}

status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	float values[2];
	if (point == nullptr)
		return B_BAD_VALUE;
	status_t status = find_fixed(this, name, B_POINT_TYPE, index, &values);
	// The caller's point changes only on success.
	if (status == B_OK)
		point->Set(values[0], values[1]);
	return status;
}

status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

// The string belongs to the message: the caller must not free it, and must copy it to keep it
// beyond a change of the message.
status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == nullptr)
		return B_BAD_VALUE;
	const void* data;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, nullptr);
	if (status == B_OK)
		*string = (const char*)data;
	return status;
}

status_t
BMessage::FindInt8(const char* name, int8* value) const
{
	return FindInt8(name, 0, value);
}

status_t
BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
	return find_fixed(this, name, B_INT8_TYPE, index, value);
}

status_t
BMessage::FindInt16(const char* name, int16* value) const
{
	return FindInt16(name, 0, value);
}

status_t
BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
	return find_fixed(this, name, B_INT16_TYPE, index, value);
}

status_t
BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t
BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	return find_fixed(this, name, B_INT32_TYPE, index, value);
}

status_t
BMessage::FindInt64(const char* name, int64* value) const
{
	return FindInt64(name, 0, value);
}

status_t
BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return find_fixed(this, name, B_INT64_TYPE, index, value);
}

status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	if (value == nullptr)
		return B_BAD_VALUE;
	status_t status = find_fixed(this, name, B_BOOL_TYPE, index, &byte);
	// Unflattened input may hold bytes other than 0 and 1. Each non-zero one counts as true, and
	// no such byte is copied into a bool directly.
	if (status == B_OK)
		*value = byte != 0;
	return status;
}

status_t
BMessage::FindFloat(const char* name, float* value) const
{
	return FindFloat(name, 0, value);
}

status_t
BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return find_fixed(this, name, B_FLOAT_TYPE, index, value);
}

status_t
BMessage::FindDouble(const char* name, double* value) const
{
	return FindDouble(name, 0, value);
}

status_t
BMessage::FindDouble(const char* name, int32 index, double* value) const
{
	return find_fixed(this, name, B_DOUBLE_TYPE, index, value);
}

status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	// Gives back the stored address and cannot tell whether the object there still exists.
	return find_fixed(this, name, B_POINTER_TYPE, index, pointer);
}

status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// Parses the stored bytes into the caller's message and replaces its content. If that fails,
	// the caller's message stays as it was.
	return message->Unflatten((const char*)data, size);
}

status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// The ref is filled from the stored bytes; the status is that of setting its name.
	return unflatten_ref(data, size, ref);
}

status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

// The typed Replace calls end here. They fail when the name, type or index does not already exist,
// so a caller who wants a value either way must fall back on Add.
status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                      ssize_t numBytes)
{
	return fData->Replace(name, type, index, data, numBytes);
}

status_t
BMessage::ReplaceRect(const char* name, BRect rect)
{
	return ReplaceRect(name, 0, rect);
}

status_t
BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	// The same order as in AddRect, so FindRect needs no special case.
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return ReplaceData(name, B_RECT_TYPE, index, values, sizeof(values));
}

status_t
BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}

status_t
BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	float values[2] = {point.x, point.y};
	return ReplaceData(name, B_POINT_TYPE, index, values, sizeof(values));
}

status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	// The new string may be longer or shorter than the old one, unless the field was created as
	// fixed-size.
	return ReplaceData(name, B_STRING_TYPE, index, string, strlen(string) + 1);
}

status_t
BMessage::ReplaceInt8(const char* name, int8 value)
{
	return ReplaceInt8(name, 0, value);
}

status_t
BMessage::ReplaceInt8(const char* name, int32 index, int8 value)
{
	return ReplaceData(name, B_INT8_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt16(const char* name, int16 value)
{
	return ReplaceInt16(name, 0, value);
}

status_t
BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
	return ReplaceData(name, B_INT16_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt32(const char* name, int32 value)
{
	return ReplaceInt32(name, 0, value);
}

status_t
BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	return ReplaceData(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceInt64(const char* name, int64 value)
{
	return ReplaceInt64(name, 0, value);
}

status_t
BMessage::ReplaceInt64(const char* name, int32 index, int64 value)
{
	return ReplaceData(name, B_INT64_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	// Turned into one byte as in AddBool.
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, sizeof(byte));
}

status_t
BMessage::ReplaceFloat(const char* name, float value)
{
	return ReplaceFloat(name, 0, value);
}

status_t
BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
	return ReplaceData(name, B_FLOAT_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplaceDouble(const char* name, double value)
{
	return ReplaceDouble(name, 0, value);
}

status_t
BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
	return ReplaceData(name, B_DOUBLE_TYPE, index, &value, sizeof(value));
}

status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	// The address of the parameter is passed, so the bytes stored are those of the pointer.
	return ReplaceData(name, B_POINTER_TYPE, index, &pointer, sizeof(pointer));
}

status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t
BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	// Flattened before the old value is touched, so the replacement may be this same message.
	std::string flat = message->fData->Flatten(message->what);
	return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), flat.size());
}

status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	// Packed as in AddRef; a name of another length is accepted as long as the field is not
	// fixed-size.
	std::string flat = flatten_ref(ref);
	return ReplaceData(name, B_REF_TYPE, index, flat.data(), flat.size());
}

int32
BMessage::GetInt32(const char* name, int32 defaultValue) const
{
	int32 value;
	// A missing field and one of another type both give the default, so the caller cannot tell
	// them from a stored value equal to it.
	return FindInt32(name, &value) == B_OK ? value : defaultValue;
}

bool
BMessage::GetBool(const char* name, bool defaultValue) const
{
	bool value;
	return FindBool(name, &value) == B_OK ? value : defaultValue;
}

const char*
BMessage::GetString(const char* name, const char* defaultValue) const
{
	const char* value;
	// Returns either a pointer into the message or the caller's own default; the caller frees
	// neither as a result of this call.
	return FindString(name, &value) == B_OK ? value : defaultValue;
}
