#include "panels/NAWork.h"

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include <Entry.h>
#include <File.h>
#include <Message.h>

#include "core/AudioAttributes.h"
#include "core/MessageCodes.h"
#include "core/NameValueMatcher.h"
#include "panels/AudioFields.h"

NAWork::NAWork(direction way, const char* pattern) : fDirection(way), fPattern(CutText(pattern))
{
}

BString
NAWork::NameFor(const char* pattern, AudioAttributes* attributes)
{
	BString name(pattern);
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		const char* value = AudioFields::Get(attributes, field);
		name.ReplaceAll(AudioFields::Token(field), value != NULL ? value : "");
	}
	return name;
}

bool
NAWork::HasValueFor(const char* pattern, AudioAttributes* attributes)
{
	bool hasToken = false;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		if (strstr(pattern, AudioFields::Token(field)) == NULL)
			continue;
		hasToken = true;
		const char* value = AudioFields::Get(attributes, field);
		if (value != NULL && value[0] != '\0')
			return true;
	}
	return !hasToken;
}

bool
NAWork::IsRenameable(const BString& name)
{
	return name.Length() > 0 && name != "." && name != ".." && name.FindFirst('/') < 0;
}

void
NAWork::ProcessEntry(const Entry& entry)
{
	if (fDirection == kNameToAttributes)
		_NameToAttributes(entry);
	else
		_AttributesToName(entry);
}

void
NAWork::Finish()
{
	if (fDirection == kAttributesToName)
		Send(MSG_SORT_LIST);
}

void
NAWork::_NameToAttributes(const Entry& entry) const
{
	BFile file(&entry.ref, B_READ_WRITE);
	if (file.InitCheck() != B_OK || entry.ref.name == NULL)
		return;

	AudioAttributes attributes(&file);
	NameValueMatcher matcher(fPattern.String(), entry.ref.name, '/');
	// A value is never longer than the name it comes from.
	std::string value(std::max<size_t>(strlen(entry.ref.name) + 1, 1025), '\0');
	char letter[2] = "";
	while (matcher.NextMatch(letter, value.data()) == 0) {
		int32 field = AudioFields::FieldForLetter(letter[0]);
		if (field >= 0)
			AudioFields::SetAndWrite(&attributes, field, value.c_str());
	}
}

void
NAWork::_AttributesToName(const Entry& entry) const
{
	BEntry fileEntry(&entry.ref, false);
	BString name;
	{
		// Reading is all this direction does to the file, so a read-only file is renamed
		// from its values too. A file that cannot be read keeps its name rather than
		// getting one made of empty values.
		BFile file(&entry.ref, B_READ_ONLY);
		if (file.InitCheck() != B_OK || !_IsEntryItself(&file, &fileEntry))
			return;
		AudioAttributes attributes(&file);
		if (!HasValueFor(fPattern.String(), &attributes))
			return;
		name = NameFor(fPattern.String(), &attributes);
	}
	// A file that has its new name already is not renamed, and AppView is not told.
	if (!IsRenameable(name) || name == entry.ref.name)
		return;

	entry_ref renamed;
	if (fileEntry.InitCheck() != B_OK || fileEntry.Rename(name.String(), false) != B_OK ||
	    fileEntry.GetRef(&renamed) != B_OK)
		return;

	BMessage message(MSG_ENTRY_RENAMED);
	message.AddPointer(kItemField, entry.item);
	message.AddRef(kRefField, &renamed);
	Send(&message);
}

// A read-only open follows links, so an entry swapped for a link since it was listed
// would be renamed from the values of a file nobody chose.
bool
NAWork::_IsEntryItself(const BFile* file, const BEntry* entry)
{
	struct stat opened;
	struct stat named;
	return file->GetStat(&opened) == B_OK && entry->GetStat(&named) == B_OK &&
	       opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
