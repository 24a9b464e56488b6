/*
 * Holds one attribute as heap text in fValue and carries it between memory and the file.
 * SetValue() and the read helpers each free the old text and put new text in its place, while
 * Write() converts the text to the declared type and keeps a copy of the stored bytes for
 * Written(). Apart from the value, the same name and type serve to declare the attribute in the
 * file's MIME type and to index it on a volume; neither of these touches fValue. Failures come
 * back as B_ERROR, with details only in the debug output.
 */
#include "core/AudioAttribute.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Debug.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <StorageDefs.h>
#include <TypeConstants.h>
#include <fs_attr.h>
#include <fs_index.h>

#include "core/String.h"

namespace {

// Room for the longest int32 text: "-2147483648" is 11 characters, and the terminator makes 12.
const int kInt32TextSize = 12;
const int32 kColumnWidth = 30;

// A null name becomes an empty one, and snprintf cuts a longer name to size - 1 bytes, 255 for the
// name fields, so the target always ends in a terminator.
void
copy_name(char* target, const char* name, size_t size)
{
	if (name == nullptr)
		name = "";
	snprintf(target, size, "%s", name);
}

// The leading decimal number as atol reads it where long has 32 bits: a number out of
// range saturates instead of wrapping.
int32
leading_int32(const char* text)
{
	// strtoll skips leading white space and stops at the first character that is no digit: "3/12"
	// gives 3, "abc" gives 0 and "3000000000" ends as 2147483647.
	long long number = strtoll(text, nullptr, 10);
	if (number > INT32_MAX)
		return INT32_MAX;
	if (number < INT32_MIN)
		return INT32_MIN;
	return (int32)number;
}

} // namespace

AudioAttribute::AudioAttribute(BFile* file, const char* displayName, const char* name,
                               unsigned long type)
    : fFile(file), fType((uint32)type), fValue(nullptr), fListed(true), fWriteKnown(false)
{
	_debugPrintf("AudioAttribute::AudioAttribute(BFile*, const char*, const char*, unsigned "
	             "long)\n");
	copy_name(fDisplayName, displayName, sizeof(fDisplayName));
	copy_name(fName, name, sizeof(fName));
}

AudioAttribute::~AudioAttribute()
{
	_debugPrintf("AudioAttribute::~AudioAttribute()\n");
	free(fValue);
}

const char*
AudioAttribute::Value()
{
	_debugPrintf("AudioAttribute::Value()\n");
	return fValue;
}

void
AudioAttribute::SetValue(const char* text)
{
	_debugPrintf("AudioAttribute::SetValue(const char*)\n");
	// The old value goes before text is read, so text must not point into what Value() returned;
	// ReadTrack() in AudioAttributes copies its digit to a local array first.
	free(fValue);
	fValue = nullptr;
	if (text == nullptr || text[0] == '\0')
		return;
	String trimmed(text);
	trimmed.Trim();
	fValue = strdup(trimmed.Value());
}

// A failure up to the type check leaves the old value in place. Once a read helper runs, the old
// value is gone even if reading then fails.
status_t
AudioAttribute::Read()
{
	_debugPrintf("AudioAttribute::Read()\n");
	if (fFile == nullptr || !fFile->IsReadable()) {
		_debugPrintf("File isn't readable.\n");
		return B_ERROR;
	}
	attr_info info;
	// fListed comes first so that an attribute known to be absent costs no call to the file.
	if (!fListed || fFile->GetAttrInfo(fName, &info) != B_OK) {
		_debugPrintf("Can't get attribute info.\n");
		return B_ERROR;
	}
	// The stored type counts here, not fType: a number stored under a name declared as a string
	// still reads as its decimal text.
	switch (info.type) {
		case B_STRING_TYPE:
			return _ReadString(info.size);
		case B_INT32_TYPE:
			return _ReadInt32();
		default:
			_debugPrintf("Attribute type isn't B_STRING_TYPE or B_INT32_TYPE.\n");
			return B_ERROR;
	}
}

status_t
AudioAttribute::Write()
{
	_debugPrintf("AudioAttribute::Write() %s = %s\n", fName, fValue != nullptr ? fValue : "(none)");
	if (fFile == nullptr || !fFile->IsWritable()) {
		_debugPrintf("File isn't writable.\n");
		return B_ERROR;
	}
	// Declared outside the switch because data may point to it until WriteAttr() has run.
	int32 number = 0;
	const void* data = fValue;
	size_t length = 0;
	switch (fType) {
		case B_STRING_TYPE:
			// The terminator is stored too, so "Abba" takes 5 bytes. Without a value the length is
			// 0.
			length = fValue != nullptr ? strlen(fValue) + 1 : 0;
			break;
		case B_INT32_TYPE:
			// Without a value the length stays 0, so an empty attribute is written rather than the
			// number 0.
			if (fValue != nullptr) {
				number = leading_int32(fValue);
				length = sizeof(number);
			}
			data = &number;
			break;
		default:
			_debugPrintf("Attribute type isn't B_STRING_TYPE or B_INT32_TYPE.\n");
			return B_ERROR;
	}
	// Cleared before the attempt, so that a failing write does not leave Written() reporting the
	// bytes of an earlier one.
	fWriteKnown = false;
	ssize_t written = fFile->WriteAttr(fName, fType, 0, data, length);
	// The sign is tested before the cast, because a negative error code would turn into a huge
	// size_t and pass as a complete write. A short write counts as failure.
	if (written >= 0 && (size_t)written >= length) {
		// A write from the start replaces the whole value.
		fWritten.assign(static_cast<const char*>(data), length);
		fWriteKnown = true;
		return B_OK;
	}
	if (fType == B_STRING_TYPE)
		_debugPrintf("Error writing B_STRING_TYPE attribute %s\n", fName);
	else
		_debugPrintf("Error writing B_INT32_TYPE attribute %s\n", fName);
	return B_ERROR;
}

bool
AudioAttribute::Exists()
{
	_debugPrintf("AudioAttribute::Exists()\n");
	BMimeType type;
	BMessage info;
	if (GetFileTypeInfo(&type, &info) != B_OK)
		return false;
	return _Declares(&info);
}

status_t
AudioAttribute::Create()
{
	_debugPrintf("AudioAttribute::Create()\n");
	BMimeType type;
	BMessage info;
	if (GetFileTypeInfo(&type, &info) != B_OK)
		return B_ERROR;
	return _Declare(&type, &info);
}

bool
AudioAttribute::Exists(const BMessage* info)
{
	_debugPrintf("AudioAttribute::Exists(const BMessage*)\n");
	return info != nullptr && _Declares(info);
}

status_t
AudioAttribute::Create(BMimeType* type, BMessage* info)
{
	_debugPrintf("AudioAttribute::Create(BMimeType*, BMessage*)\n");
	if (type == nullptr || info == nullptr || type->InitCheck() != B_OK)
		return B_ERROR;
	return _Declare(type, info);
}

// Reads the type name stored with the file, then fetches that type's attribute declarations. On
// failure type may already be set while info is not filled, so both are usable only after B_OK.
status_t
AudioAttribute::GetFileTypeInfo(BMimeType* type, BMessage* info)
{
	_debugPrintf("AudioAttribute::GetFileTypeInfo(BMimeType*, BMessage*)\n");
	if (type == nullptr || info == nullptr)
		return B_ERROR;
	// GetType() takes no size and expects a buffer of this length.
	char name[B_MIME_TYPE_LENGTH];
	BNodeInfo nodeInfo(fFile);
	if (nodeInfo.InitCheck() != B_OK || nodeInfo.GetType(name) != B_OK)
		return B_ERROR;
	if (type->SetTo(name) != B_OK || type->GetAttrInfo(info) != B_OK)
		return B_ERROR;
	return B_OK;
}

void
AudioAttribute::SetListed(bool listed)
{
	fListed = listed;
}

// Walks the volume's index directory for an exact name match. A directory that cannot be opened
// counts as holding no index.
bool
AudioAttribute::IsIndexed(dev_t device)
{
	_debugPrintf("AudioAttribute::IsIndexed(dev_t)\n");
	DIR* indexes = fs_open_index_dir(device);
	if (indexes == nullptr)
		return false;
	bool found = false;
	while (struct dirent* index = fs_read_index_dir(indexes)) {
		if (strcmp(index->d_name, fName) == 0) {
			// Leaves the loop instead of returning, so that the directory is closed on this path
			// as well.
			found = true;
			break;
		}
	}
	fs_close_index_dir(indexes);
	return found;
}

status_t
AudioAttribute::Index(dev_t device)
{
	_debugPrintf("AudioAttribute::Index(dev_t)\n");
	if (IsIndexed(device))
		return B_OK;
	// The index gets the declared type, the same one Write() stores values with.
	return fs_create_index(device, fName, (int)fType, 0) == 0 ? B_OK : B_ERROR;
}

status_t
AudioAttribute::RemoveIndex(dev_t device)
{
	_debugPrintf("AudioAttribute::RemoveIndex(dev_t)\n");
	if (!IsIndexed(device))
		return B_OK;
	return fs_remove_index(device, fName) == 0 ? B_OK : B_ERROR;
}

status_t
AudioAttribute::_ReadString(off_t size)
{
	free(fValue);
	// One zeroed byte beyond the stored size ends the text even if the file's value has no
	// terminator: 4 stored bytes get a buffer of 5.
	fValue = (char*)calloc((size_t)size + 1, 1);
	if (fValue == nullptr) {
		_debugPrintf("Error reading B_STRING_TYPE attribute %s.\n", fName);
		return B_ERROR;
	}
	// An attribute of size 0 reads 0 bytes, which counts as an error and leaves an empty string,
	// not null, as the value.
	if (fFile->ReadAttr(fName, B_STRING_TYPE, 0, fValue, (size_t)size) > 0)
		return B_OK;
	_debugPrintf("Error reading B_STRING_TYPE attribute %s.\n", fName);
	return B_ERROR;
}

status_t
AudioAttribute::_ReadInt32()
{
	free(fValue);
	fValue = (char*)calloc(kInt32TextSize, 1);
	int32 number = 0;
	// The buffer is checked before reading, since the number is formatted into it. If only the
	// read fails, the zeroed buffer stays as an empty value.
	if (fValue != nullptr && fFile->ReadAttr(fName, B_INT32_TYPE, 0, &number, sizeof(number)) > 0) {
		snprintf(fValue, kInt32TextSize, "%d", (int)number);
		return B_OK;
	}
	_debugPrintf("Error reading B_INT32_TYPE attribute %s.\n", fName);
	return B_ERROR;
}

bool
AudioAttribute::_Declares(const BMessage* info)
{
	const char* name;
	// The message holds one "attr:name" per declared attribute; the first index without an entry
	// ends the search.
	for (int32 i = 0; info->FindString("attr:name", i, &name) == B_OK; i++) {
		if (strcmp(name, fName) == 0)
			return true;
	}
	return false;
}

// Adds one entry to info and hands the whole message to the type. SetAttrInfo() replaces the
// type's declarations, so info must already hold the existing ones or they would be lost. Nothing
// here looks for a duplicate; callers ask Exists() first.
status_t
AudioAttribute::_Declare(BMimeType* type, BMessage* info)
{
	// These fields are parallel lists: the values at one index together describe one attribute.
	// Each field needs exactly one value per attribute, or later entries would pair with the wrong
	// names.
	info->AddString("attr:name", fName);
	info->AddString("attr:public_name", fDisplayName);
	info->AddInt32("attr:type", (int32)fType);
	info->AddBool("attr:public", true);
	info->AddBool("attr:viewable", true);
	info->AddBool("attr:editable", true);
	info->AddInt32("attr:width", kColumnWidth);
	info->AddInt32("attr:alignment", 0);
	info->AddBool("attr:extra", false);
	return type->SetAttrInfo(info) == B_OK ? B_OK : B_ERROR;
}
