/*
 * Maps the seven audio fields to one AudioAttribute each and forwards every get, set, read and
 * write to it. Construction runs in a fixed order: create the attributes, declare them in the file
 * type, mark which ones the file holds, then read them. Setters change memory only, and a write
 * call is needed to reach the file. During declaration fFileType and fFileTypeInfo share a single
 * type lookup among all fields and are null at other times. _GetAll() gives the fields in the
 * order that Written() numbers them.
 */
#include "core/AudioAttributes.h"

#include <string.h>

#include <Debug.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <StorageDefs.h>
#include <TypeConstants.h>

#include "core/AudioAttribute.h"

namespace {

// Sizes every array that _GetAll() fills and bounds the field numbers, 0 to 6; it must change
// together with the attribute members.
const int32 kFieldCount = 7;

} // namespace

// The null file type makes _InitAttributes() look the type up from the file itself.
AudioAttributes::AudioAttributes(BFile* file) : AudioAttributes(file, nullptr)
{
}

AudioAttributes::AudioAttributes(BFile* file, const char* fileType,
                                 const std::set<std::string>* listing,
                                 std::set<std::string>* declaringTypes)
    : fFile(file), fArtist(new AudioAttribute(file, "Artist", "Audio:Artist", B_STRING_TYPE)),
      fAlbum(new AudioAttribute(file, "Album", "Audio:Album", B_STRING_TYPE)),
      fTitle(new AudioAttribute(file, "Title", "Audio:Title", B_STRING_TYPE)),
      fYear(new AudioAttribute(file, "Year", "Audio:Year", B_INT32_TYPE)),
      fComment(new AudioAttribute(file, "Comment", "Audio:Comment", B_STRING_TYPE)),
      fTrack(new AudioAttribute(file, "Track", "Audio:Track", B_INT32_TYPE)),
      fGenre(new AudioAttribute(file, "Genre", "Audio:Genre", B_STRING_TYPE)), fFileType(nullptr),
      fFileTypeInfo(nullptr)
{
	_debugPrintf("AudioAttributes::AudioAttributes(BFile*, const char*)\n");
	_InitAttributes(fileType, declaringTypes);
	// Most files hold few of the seven, or none yet: one listing spares a question to the
	// file for each one it lacks.
	_ListAttributes(listing);
	// In a constructor the virtual call reaches this class's version, not one from a derived
	// class. The status is dropped, so a file that lacks fields still gives a usable store.
	Read();
	// The listing was a snapshot for the read above. Marking all as listed again lets a later
	// Read() find attributes written since then.
	AudioAttribute* all[kFieldCount];
	_GetAll(all);
	for (AudioAttribute* attribute : all)
		attribute->SetListed(true);
}

AudioAttributes::~AudioAttributes()
{
	_debugPrintf("AudioAttributes::~AudioAttributes()\n");
	// Only the attributes belong to the store; fFile is left to the caller.
	delete fArtist;
	delete fAlbum;
	delete fTitle;
	delete fYear;
	delete fComment;
	delete fTrack;
	delete fGenre;
}

// The text belongs to the attribute: setting or reading the field again can free it, so a caller
// that needs it longer must copy it. The other getters work alike.
const char*
AudioAttributes::Artist()
{
	_debugPrintf("AudioAttributes::Artist()\n");
	return fArtist->Value();
}

const char*
AudioAttributes::Album()
{
	_debugPrintf("AudioAttributes::Album()\n");
	return fAlbum->Value();
}

const char*
AudioAttributes::Title()
{
	_debugPrintf("AudioAttributes::Title()\n");
	return fTitle->Value();
}

const char*
AudioAttributes::Year()
{
	_debugPrintf("AudioAttributes::Year()\n");
	return fYear->Value();
}

const char*
AudioAttributes::Comment()
{
	_debugPrintf("AudioAttributes::Comment()\n");
	return fComment->Value();
}

const char*
AudioAttributes::Track()
{
	_debugPrintf("AudioAttributes::Track()\n");
	return fTrack->Value();
}

const char*
AudioAttributes::Genre()
{
	_debugPrintf("AudioAttributes::Genre()\n");
	return fGenre->Value();
}

void
AudioAttributes::SetArtist(const char* value)
{
	_debugPrintf("AudioAttributes::SetArtist(const char*)\n");
	fArtist->SetValue(value);
}

void
AudioAttributes::SetAlbum(const char* value)
{
	_debugPrintf("AudioAttributes::SetAlbum(const char*)\n");
	fAlbum->SetValue(value);
}

void
AudioAttributes::SetTitle(const char* value)
{
	_debugPrintf("AudioAttributes::SetTitle(const char*)\n");
	fTitle->SetValue(value);
}

// The text is kept as given apart from trimming and becomes a number only on writing: "1999 live"
// stays in memory as it is, while WriteYear() stores 1999.
void
AudioAttributes::SetYear(const char* value)
{
	_debugPrintf("AudioAttributes::SetYear(const char*)\n");
	fYear->SetValue(value);
}

void
AudioAttributes::SetComment(const char* value)
{
	_debugPrintf("AudioAttributes::SetComment(const char*)\n");
	fComment->SetValue(value);
}

void
AudioAttributes::SetTrack(const char* value)
{
	_debugPrintf("AudioAttributes::SetTrack(const char*)\n");
	fTrack->SetValue(value);
}

void
AudioAttributes::SetGenre(const char* value)
{
	_debugPrintf("AudioAttributes::SetGenre(const char*)\n");
	fGenre->SetValue(value);
}

status_t
AudioAttributes::Read()
{
	_debugPrintf("AudioAttributes::Read()\n");
	return AudioInfo::Read();
}

status_t
AudioAttributes::ReadArtist()
{
	_debugPrintf("AudioAttributes::ReadArtist()\n");
	return fArtist->Read();
}

status_t
AudioAttributes::ReadAlbum()
{
	_debugPrintf("AudioAttributes::ReadAlbum()\n");
	return fAlbum->Read();
}

status_t
AudioAttributes::ReadTitle()
{
	_debugPrintf("AudioAttributes::ReadTitle()\n");
	return fTitle->Read();
}

status_t
AudioAttributes::ReadYear()
{
	_debugPrintf("AudioAttributes::ReadYear()\n");
	return fYear->Read();
}

status_t
AudioAttributes::ReadComment()
{
	_debugPrintf("AudioAttributes::ReadComment()\n");
	return fComment->Read();
}

// Reads the number as text, then pads a single character in memory: a stored 7 reads as "7" and
// becomes "07", while 12 stays "12". The status is that of the read; padding does not alter it.
status_t
AudioAttributes::ReadTrack()
{
	_debugPrintf("AudioAttributes::ReadTrack()\n");
	status_t status = fTrack->Read();
	const char* value = fTrack->Value();
	if (value != nullptr && strlen(value) == 1) {
		// A separate array is needed because SetValue() frees the string that value points into
		// before it reads its argument.
		char padded[3] = {'0', value[0], '\0'};
		fTrack->SetValue(padded);
	}
	return status;
}

status_t
AudioAttributes::ReadGenre()
{
	_debugPrintf("AudioAttributes::ReadGenre()\n");
	return fGenre->Read();
}

status_t
AudioAttributes::Write()
{
	_debugPrintf("AudioAttributes::Write()\n");
	return AudioInfo::Write();
}

status_t
AudioAttributes::WriteArtist()
{
	_debugPrintf("AudioAttributes::WriteArtist()\n");
	return fArtist->Write();
}

status_t
AudioAttributes::WriteAlbum()
{
	_debugPrintf("AudioAttributes::WriteAlbum()\n");
	return fAlbum->Write();
}

status_t
AudioAttributes::WriteTitle()
{
	_debugPrintf("AudioAttributes::WriteTitle()\n");
	return fTitle->Write();
}

status_t
AudioAttributes::WriteYear()
{
	_debugPrintf("AudioAttributes::WriteYear()\n");
	return fYear->Write();
}

status_t
AudioAttributes::WriteComment()
{
	_debugPrintf("AudioAttributes::WriteComment()\n");
	return fComment->Write();
}

// The text is parsed in base 10, so the zero added by ReadTrack() does no harm: "08" stores 8.
status_t
AudioAttributes::WriteTrack()
{
	_debugPrintf("AudioAttributes::WriteTrack()\n");
	return fTrack->Write();
}

status_t
AudioAttributes::WriteGenre()
{
	_debugPrintf("AudioAttributes::WriteGenre()\n");
	return fGenre->Write();
}

// The name pointer must not be null. It is filled for a valid field even when the result is NULL,
// and left untouched when the field is out of range. The returned string lives in the attribute
// and changes with that field's next write.
const std::string*
AudioAttributes::Written(int32 field, const char** name) const
{
	if (field < 0 || field >= kFieldCount)
		return nullptr;
	AudioAttribute* all[kFieldCount];
	_GetAll(all);
	*name = all[field]->Name();
	return all[field]->Written();
}

// Declares the attribute unless the type has it already. With fFileTypeInfo set, the shared
// message is searched and extended; otherwise the attribute looks up the file's type by itself.
status_t
AudioAttributes::InitAttribute(AudioAttribute* attribute)
{
	_debugPrintf("AudioAttributes::InitAttribute(AudioAttribute*)\n");
	if (attribute == nullptr)
		return B_ERROR;
	if (fFileTypeInfo != nullptr) {
		if (attribute->Exists(fFileTypeInfo))
			return B_OK;
		// fFileType is null when the type lookup failed; Create() then returns B_ERROR.
		return attribute->Create(fFileType, fFileTypeInfo);
	}
	if (attribute->Exists())
		return B_OK;
	return attribute->Create();
}

// Every field would look up the same file type and fetch the same attribute information;
// one lookup serves all seven, and each declaration added goes into it for the next.
// A run of thousands of files of one type would fetch the same declarations for each.
void
AudioAttributes::_InitAttributes(const char* fileType, std::set<std::string>* declaringTypes)
{
	// Only a type named by the caller can be remembered in the set. With null the store finds the
	// type itself, and "" stands for no type.
	bool named = fileType != nullptr && fileType[0] != '\0';
	if (declaringTypes == nullptr || !named) {
		_InitAttributes(fileType);
		return;
	}
	// The type is added only after all seven declarations succeeded, so after a failure the next
	// file of that type tries again.
	if (declaringTypes->count(fileType) == 0 && _InitAttributes(fileType) == B_OK)
		declaringTypes->insert(fileType);
}

// Does one lookup and then offers every field to InitAttribute(). Null asks the file for its type,
// a name is used directly, and "" leaves found at B_ERROR.
status_t
AudioAttributes::_InitAttributes(const char* fileType)
{
	BMimeType type;
	BMessage info;
	status_t found = B_ERROR;
	if (fileType == nullptr)
		found = fArtist->GetFileTypeInfo(&type, &info);
	else if (fileType[0] != '\0' && type.SetTo(fileType) == B_OK)
		found = type.GetAttrInfo(&info);
	if (found == B_OK)
		fFileType = &type;
	// Set even when the lookup failed: the empty message keeps InitAttribute() on the shared path,
	// where otherwise each of the seven would repeat the lookup.
	fFileTypeInfo = &info;
	AudioAttribute* all[kFieldCount];
	_GetAll(all);
	// Starting from the lookup's result means that a failed lookup can never end in B_OK.
	status_t status = found;
	for (AudioAttribute* attribute : all) {
		// One failure does not stop the loop, so the remaining fields still get their
		// declarations.
		if (InitAttribute(attribute) != B_OK)
			status = B_ERROR;
	}
	// Both pointers refer to locals of this method and must be cleared before it returns.
	fFileType = nullptr;
	fFileTypeInfo = nullptr;
	return status;
}

// Copies the pointers without passing ownership. The order matches the field numbers in
// AudioFields, and all must have room for kFieldCount entries.
void
AudioAttributes::_GetAll(AudioAttribute** all) const
{
	AudioAttribute* const fields[kFieldCount] = {fArtist,  fAlbum, fTitle, fYear,
	                                             fComment, fTrack, fGenre};
	for (int32 index = 0; index < kFieldCount; index++)
		all[index] = fields[index];
}

// An attribute the file does not list is not asked for; when the list cannot be read,
// every one is.
void
AudioAttributes::_ListAttributes(const std::set<std::string>* listing)
{
	AudioAttribute* all[kFieldCount];
	_GetAll(all);
	// A given listing is final, even an empty one: then all seven are marked absent and the read
	// that follows asks the file for none.
	if (listing != nullptr) {
		for (AudioAttribute* attribute : all)
			attribute->SetListed(listing->count(attribute->Name()) != 0);
		return;
	}
	// Returning here leaves every attribute at its initial listed state, so each one is asked for.
	if (fFile == nullptr || fFile->InitCheck() != B_OK || fFile->RewindAttrs() != B_OK)
		return;
	bool listed[kFieldCount] = {};
	char name[B_ATTR_NAME_LENGTH];
	status_t status;
	while ((status = fFile->GetNextAttrName(name)) == B_OK) {
		// The "or" keeps an earlier match; without it the next name from the file would reset the
		// entry to false.
		for (int32 index = 0; index < kFieldCount; index++)
			listed[index] = listed[index] || strcmp(name, all[index]->Name()) == 0;
	}
	// Puts the file's attribute position back to the start for whoever lists it next.
	fFile->RewindAttrs();
	// B_ENTRY_NOT_FOUND is the normal end of the list. After any other status the list may be
	// incomplete, and using it would hide attributes the file does hold.
	if (status != B_ENTRY_NOT_FOUND)
		return;
	for (int32 index = 0; index < kFieldCount; index++)
		all[index]->SetListed(listed[index]);
}
