/*
 * Holds one checked type name and turns requests about it into calls on the shared MimeDatabase.
 * SetTo() validates the name and copies it into fType, and fStatus says whether that worked; calls
 * that need the database give up early unless it is B_OK. Getters fetch a record, or one field of
 * it, and copy the value out to the caller. Setters hand Change() an edit that removes the old
 * field before adding the new one, so a null value simply removes the field. No record is kept in
 * the object, so each call works on what the database holds at that moment.
 */
#include <MimeType.h>

#include <string.h>

#include <Bitmap.h>
#include <Debug.h>
#include <Message.h>
#include <TypeConstants.h>

#include "MimeDatabase.h"

using BPrivate::MimeDatabase;

namespace {

// The characters that may not appear in a type name besides the one slash.
const char kSpecials[] = "()<>@,;:\\\"/[]?=";

// Accepts one or more printable ASCII characters other than space and those in kSpecials. The
// slash is among the specials, so "a/b/c", split at its first slash, fails on the remainder "b/c".
bool
valid_token(const char* start, size_t length)
{
	// Rejects names such as "audio/" with nothing on one side of the slash, and ensures that
	// start[0] below is a character of the token.
	if (length == 0)
		return false;
	for (size_t i = 0; i < length; i++) {
		unsigned char c = (unsigned char)start[i];
		// The range test must come before strchr(), which would find a zero byte as the terminator
		// of kSpecials.
		if (c <= ' ' || c >= 127 || strchr(kSpecials, c) != nullptr)
			return false;
	}
	// "." and ".." would name folders of the database.
	return !(start[0] == '.' && (length == 1 || (length == 2 && start[1] == '.')));
}

// The null result for any other size is how GetIcon() and SetIcon() refuse it. icon_type() has no
// such answer, so a size has to pass here first.
const char*
icon_field(icon_size size)
{
	switch (size) {
		case B_LARGE_ICON:
			return BPrivate::kMimeRecordLargeIcon;
		case B_MINI_ICON:
			return BPrivate::kMimeRecordMiniIcon;
	}
	return nullptr;
}

type_code
icon_type(icon_size size)
{
	return size == B_LARGE_ICON ? B_LARGE_ICON_TYPE : B_MINI_ICON_TYPE;
}

bool
fits_icon(const BBitmap* icon, icon_size size)
{
	// BRect edges are inclusive: 32 pixels run from 0 to 31 and IntegerWidth() gives 31, hence the
	// added one.
	BRect bounds = icon->Bounds();
	return icon->InitCheck() == B_OK && icon->ColorSpace() == B_CMAP8 &&
	       bounds.IntegerWidth() + 1 == (int32)size && bounds.IntegerHeight() + 1 == (int32)size;
}

} // namespace

BMimeType::BMimeType() : fStatus(B_NO_INIT)
{
	fType[0] = '\0';
}

BMimeType::BMimeType(const char* mimeType) : BMimeType()
{
	SetTo(mimeType);
}

BMimeType::~BMimeType()
{
}

// The old name is dropped first, so a rejected name leaves the object empty rather than on its
// previous type. The strcpy() fits because IsValid() limits the length.
status_t
BMimeType::SetTo(const char* mimeType)
{
	Unset();
	if (!IsValid(mimeType))
		return fStatus = B_BAD_VALUE;
	strcpy(fType, mimeType);
	return fStatus = B_OK;
}

void
BMimeType::Unset()
{
	fType[0] = '\0';
	fStatus = B_NO_INIT;
}

status_t
BMimeType::InitCheck() const
{
	return fStatus;
}

// The pointer leads into this object, so its text changes with the next SetTo() or Unset().
const char*
BMimeType::Type() const
{
	return fStatus == B_OK ? fType : nullptr;
}

bool
BMimeType::IsValid() const
{
	return fStatus == B_OK;
}

bool
BMimeType::IsSupertypeOnly() const
{
	return fStatus == B_OK && strchr(fType, '/') == nullptr;
}

// Takes either a lone supertype such as "audio" or two tokens around a slash. The length must stay
// below B_MIME_TYPE_LENGTH to leave room for the terminator in fType.
bool
BMimeType::IsValid(const char* mimeType)
{
	if (mimeType == nullptr || strlen(mimeType) >= B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = strchr(mimeType, '/');
	if (slash == nullptr)
		return valid_token(mimeType, strlen(mimeType));
	return valid_token(mimeType, (size_t)(slash - mimeType)) &&
	       valid_token(slash + 1, strlen(slash + 1));
}

bool
BMimeType::IsInstalled() const
{
	return fStatus == B_OK && !IsSupertypeOnly() && MimeDatabase::Default().IsInstalled(fType);
}

status_t
BMimeType::Install()
{
	if (fStatus != B_OK)
		return fStatus;
	// A lone supertype has no slash and is refused here, as in Delete(); IsInstalled() answers
	// false for it.
	if (IsSupertypeOnly())
		return B_BAD_VALUE;
	return MimeDatabase::Default().Install(fType);
}

status_t
BMimeType::Delete()
{
	if (fStatus != B_OK)
		return fStatus;
	if (IsSupertypeOnly())
		return B_BAD_VALUE;
	return MimeDatabase::Default().Delete(fType);
}

status_t
BMimeType::GetAttrInfo(BMessage* info) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (info == nullptr)
		return B_BAD_VALUE;
	return MimeDatabase::Default().GetMessage(fType, BPrivate::kMimeRecordAttrInfo, info);
}

status_t
BMimeType::SetAttrInfo(const BMessage* info)
{
	if (fStatus != B_OK)
		return fStatus;
	// A failed AddMessage() is returned to Change(), which then discards the edited copy, so the
	// stored information survives.
	return MimeDatabase::Default().Change(fType, [info](BMessage* record) -> status_t {
		record->RemoveName(BPrivate::kMimeRecordAttrInfo);
		return info != nullptr ? record->AddMessage(BPrivate::kMimeRecordAttrInfo, info) : B_OK;
	});
}

status_t
BMimeType::GetIcon(BBitmap* icon, icon_size size) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (icon == nullptr || icon_field(size) == nullptr || !fits_icon(icon, size))
		return B_BAD_VALUE;
	BMessage record;
	status_t status = MimeDatabase::Default().Get(fType, &record);
	if (status != B_OK)
		return status;
	// FindData() lends a pointer into record, which therefore has to live until the rows are
	// copied.
	const void* data;
	ssize_t length;
	status = record.FindData(icon_field(size), icon_type(size), &data, &length);
	if (status != B_OK)
		return B_ENTRY_NOT_FOUND;
	// Stored icons have one byte per pixel and no row padding: 32 * 32 = 1024 bytes, or 16 * 16 =
	// 256.
	if (length != (ssize_t)size * (ssize_t)size)
		return B_BAD_DATA;
	// Copied row by row because the bitmap's rows may be padded, so source and target advance by
	// different steps.
	for (int32 row = 0; row < (int32)size; row++) {
		icon->SetBits((const uint8*)data + row * (int32)size, (int32)size,
		              row * icon->BytesPerRow(), B_CMAP8);
	}
	return B_OK;
}

status_t
BMimeType::SetIcon(const BBitmap* icon, icon_size size)
{
	if (fStatus != B_OK)
		return fStatus;
	const char* field = icon_field(size);
	if (field == nullptr || (icon != nullptr && !fits_icon(icon, size)))
		return B_BAD_VALUE;
	// Strips any row padding, giving the packed layout that GetIcon() expects. Without an icon the
	// loop does not run and the edit only removes the field.
	std::string pixels;
	for (int32 row = 0; icon != nullptr && row < (int32)size; row++)
		pixels.append((const char*)icon->Bits() + row * icon->BytesPerRow(), (size_t)size);
	return MimeDatabase::Default().Change(fType, [&](BMessage* record) -> status_t {
		record->RemoveName(field);
		if (icon == nullptr)
			return B_OK;
		return record->AddData(field, icon_type(size), pixels.data(), (ssize_t)pixels.size());
	});
}

status_t
BMimeType::GetFileExtensions(BMessage* extensions) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (extensions == nullptr)
		return B_BAD_VALUE;
	BMessage record;
	// The caller's message is cleared only after this succeeds, so a failure leaves it as it was.
	status_t status = MimeDatabase::Default().Get(fType, &record);
	if (status != B_OK)
		return status;
	*extensions = BMessage();
	const char* extension;
	for (int32 i = 0; record.FindString(BPrivate::kMimeRecordExtensions, i, &extension) == B_OK;
	     i++) {
		extensions->AddString("extensions", extension);
	}
	return B_OK;
}

status_t
BMimeType::SetFileExtensions(const BMessage* extensions)
{
	if (fStatus != B_OK)
		return fStatus;
	return MimeDatabase::Default().Change(fType, [extensions](BMessage* record) -> status_t {
		record->RemoveName(BPrivate::kMimeRecordExtensions);
		const char* extension;
		for (int32 i = 0;
		     extensions != nullptr && extensions->FindString("extensions", i, &extension) == B_OK;
		     i++) {
			// Stopping at the first failure makes Change() drop the whole edit, so a partial list
			// is not stored.
			status_t status = record->AddString(BPrivate::kMimeRecordExtensions, extension);
			if (status != B_OK)
				return status;
		}
		return B_OK;
	});
}

status_t
BMimeType::GetShortDescription(char* description) const
{
	return _GetString(BPrivate::kMimeRecordShortDescription, description);
}

status_t
BMimeType::SetShortDescription(const char* description)
{
	return _SetString(BPrivate::kMimeRecordShortDescription, description);
}

status_t
BMimeType::GetLongDescription(char* description) const
{
	return _GetString(BPrivate::kMimeRecordLongDescription, description);
}

status_t
BMimeType::SetLongDescription(const char* description)
{
	return _SetString(BPrivate::kMimeRecordLongDescription, description);
}

status_t
BMimeType::GetPreferredApp(char* signature, app_verb verb) const
{
	if (verb != B_OPEN)
		return B_BAD_VALUE;
	return _GetString(BPrivate::kMimeRecordPreferredApp, signature);
}

status_t
BMimeType::SetPreferredApp(const char* signature, app_verb verb)
{
	// A signature has to be a valid type name itself; null passes and removes the preferred
	// application.
	if (verb != B_OPEN || (signature != nullptr && !IsValid(signature)))
		return B_BAD_VALUE;
	return _SetString(BPrivate::kMimeRecordPreferredApp, signature);
}

// The buffer must hold B_MIME_TYPE_LENGTH bytes. A record without the field gives
// B_ENTRY_NOT_FOUND, and a stored string too long for the buffer gives B_BAD_DATA instead of being
// cut.
status_t
BMimeType::_GetString(const char* field, char* buffer) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (buffer == nullptr)
		return B_BAD_VALUE;
	BMessage record;
	status_t status = MimeDatabase::Default().Get(fType, &record);
	if (status != B_OK)
		return status;
	const char* value;
	if (record.FindString(field, &value) != B_OK)
		return B_ENTRY_NOT_FOUND;
	if (strlen(value) >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	strcpy(buffer, value);
	return B_OK;
}

status_t
BMimeType::_SetString(const char* field, const char* value)
{
	if (fStatus != B_OK)
		return fStatus;
	// Descriptions and signatures share the buffer size of type names.
	if (value != nullptr && strlen(value) >= B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	return MimeDatabase::Default().Change(fType, [field, value](BMessage* record) -> status_t {
		record->RemoveName(field);
		return value != nullptr ? record->AddString(field, value) : B_OK;
	});
}
