#include "core/FormatTagFile.h"

#include <stdio.h>
#include <sys/stat.h>

#include <Debug.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include "core/TagFormat.h"
#include "core/TagStream.h"

FormatTagFile::FormatTagFile(const char* path)
    : fHasValue(), fID3v1IsPending(), fOwnKnown(), fPending(false), fOwnChanged(false),
      fStale(false), fAsWritten(false)
{
	if (path == nullptr)
		return;
	// A link is followed, so that a replaced file takes the place of its target.
	BEntry entry(path);
	if (!entry.IsSymLink()) {
		_Open(path);
		return;
	}
	BPath real;
	if (entry.SetTo(path, true) != B_OK || entry.GetPath(&real) != B_OK)
		return;
	_Open(real.Path());
}

FormatTagFile::FormatTagFile(BFile* file)
    : FormatTagFile(std::unique_ptr<TagStream>(new TagStream(file)))
{
}

FormatTagFile::FormatTagFile(BFile* file, const entry_ref& ref)
    : FormatTagFile(std::unique_ptr<TagStream>(new TagStream(file, ref)))
{
}

FormatTagFile::FormatTagFile(std::unique_ptr<TagStream> stream)
    : fHasValue(), fID3v1IsPending(), fOwnKnown(), fPending(false), fOwnChanged(false),
      fStale(false), fAsWritten(false)
{
	if (stream->IsUsable())
		_Open(std::move(stream));
}

FormatTagFile::~FormatTagFile()
{
}

status_t
FormatTagFile::InitCheck() const
{
	return fFormat != nullptr ? B_OK : B_NO_INIT;
}

bool
FormatTagFile::KeepsID3v1() const
{
	return fFormat != nullptr && fFormat->KeepsID3v1();
}

bool
FormatTagFile::KeepsTagInMovie() const
{
	return fFormat != nullptr && fFormat->KeepsTagInMovie();
}

const char*
FormatTagFile::Value(int field) const
{
	return fHasValue[field] ? fValues[field].c_str() : nullptr;
}

void
FormatTagFile::SetValue(int field, const char* value)
{
	_Show(field, TagFormat::Trimmed(value));
	if (KeepsID3v1())
		fID3v1Pending[field] = value != nullptr ? value : "";
}

// The tag in memory holds what the file holds and what was written since.
status_t
FormatTagFile::Read(int field)
{
	if (_FreshToRead() != B_OK)
		return B_NO_INIT;
	const std::string& own = _Own(field);
	_Show(field, own.empty() ? fFormat->FallbackText(field) : own);
	return B_OK;
}

status_t
FormatTagFile::Write(int field)
{
	if (_Fresh() != B_OK || fStream->readOnly())
		return B_NOT_ALLOWED;
	if (!fFormat->ReadWhole()) {
		_debugPrintf("FormatTagFile: %s: its tag was not read whole, it is left as it is\n",
		             fStream->Path());
		return B_NOT_ALLOWED;
	}
	std::string value = fHasValue[field] ? fValues[field] : std::string();
	if (field == AudioFields::kYear || field == AudioFields::kTrack) {
		long number = TagFormat::LeadingNumber(value);
		value = number > 0 ? std::to_string(number) : std::string();
	}
	if (!_Holds(field, value)) {
		fFormat->SetOwnText(field, value);
		_ForgetOwn();
		fOwnChanged = true;
	}
	if (fFormat->KeepsID3v1())
		fID3v1IsPending[field] = true;
	fPending = true;
	return B_OK;
}

status_t
FormatTagFile::Commit()
{
	if (!fPending)
		return B_OK;
	fPending = false;
	fAsWritten = false;
	if (_Fresh() != B_OK)
		return B_NO_INIT;
	// What TagLib was shown in place of the file's bytes reaches the file only with a save.
	bool changed = fOwnChanged;
	fOwnChanged = false;
	bool saved = !changed || fFormat->Save();
	_ForgetOwn();
	if (!saved)
		return B_ERROR;
	status_t status = changed && fStream->IsChanged() ? fStream->Commit() : B_OK;
	if (status != B_OK) {
		// Nothing of the write reaches the file, and the tag in memory no longer
		// matches it: read it afresh.
		for (int field = 0; field < AudioFields::kCount; field++)
			fID3v1IsPending[field] = false;
		_Reopen();
		return status;
	}
	status = _WriteID3v1();
	fAsWritten = status == B_OK && fFormat->ShowsSaved();
	return status;
}

// Each field shown as a new reading of the file would show it, from the tag in memory.
bool
FormatTagFile::ShowWritten(struct stat* written)
{
	if (!fAsWritten || fPending || fFormat == nullptr || fStream->File()->GetStat(written) != B_OK)
		return false;
	for (int field = 0; field < AudioFields::kCount; field++)
		Read(field);
	return true;
}

bool
FormatTagFile::HasOwnTag()
{
	return _FreshToRead() == B_OK && fFormat->HasOwnTag();
}

const char*
FormatTagFile::OwnText(int field)
{
	if (_FreshToRead() != B_OK)
		return nullptr;
	const std::string& own = _Own(field);
	return own.empty() ? nullptr : own.c_str();
}

// The field goes first, so that a track's total is the one given, not the one found.
status_t
FormatTagFile::RestoreOwnText(int field, const char* text)
{
	if (_Fresh() != B_OK || fStream->readOnly())
		return B_NOT_ALLOWED;
	fFormat->SetOwnText(field, std::string());
	if (text != nullptr)
		fFormat->SetOwnText(field, text);
	_ForgetOwn();
	fOwnChanged = true;
	fPending = true;
	return B_OK;
}

status_t
FormatTagFile::RemoveOwnTag()
{
	if (_Fresh() != B_OK || fStream->readOnly())
		return B_NOT_ALLOWED;
	if (fFormat->EmptyOwnTag()) {
		_ForgetOwn();
		fOwnChanged = true;
		fPending = true;
	}
	return B_OK;
}

status_t
FormatTagFile::GetTagBytes(std::string* bytes, size_t maxSize)
{
	if (_FreshToRead() != B_OK)
		return B_NO_INIT;
	off_t start;
	off_t length;
	status_t status = _TagBytesRange(&start, &length);
	if (status != B_OK)
		return status;
	if ((uint64)length > maxSize)
		return B_BUFFER_OVERFLOW;
	bytes->resize((size_t)length);
	if (length > 0 && fStream->File()->ReadAt(start, bytes->data(), length) != (ssize_t)length)
		return B_IO_ERROR;
	return B_OK;
}

// Through the stream, so that bytes of another length go into a copy that replaces the
// file whole.
status_t
FormatTagFile::RestoreTagBytes(const std::string& bytes)
{
	if (_Fresh() != B_OK)
		return B_NO_INIT;
	off_t start;
	off_t length;
	status_t status = _TagBytesRange(&start, &length);
	if (status != B_OK)
		return status;
	if (fStream->readOnly())
		return B_NOT_ALLOWED;
	if (!fFormat->AcceptsTagBytes(bytes, start))
		return B_BAD_DATA;
	// The bytes go where the file holds them, not where TagLib was shown them.
	fStream->Revert();
	status = fFormat->PrepareTagBytes(fStream.get(), bytes, length);
	// The fields put back already are then all that is given back.
	if (status == B_NOT_SUPPORTED)
		return B_OK;
	if (status != B_OK) {
		_Reopen();
		return status;
	}
	fStream->insert(TagLib::ByteVector(bytes.data(), (unsigned int)bytes.size()),
	                (unsigned long)start, (unsigned long)length);
	status = fStream->IsChanged() ? fStream->Commit() : B_OK;
	_Reopen();
	return status;
}

// On a fresh reading, which the caller makes.
status_t
FormatTagFile::_TagBytesRange(off_t* start, off_t* length)
{
	if (fFormat == nullptr)
		return B_NO_INIT;
	BFile* file = fStream->File();
	off_t size;
	if (file->GetSize(&size) != B_OK)
		return B_IO_ERROR;
	return fFormat->TagBytesRange(file, size, start, length);
}

void
FormatTagFile::_Open(const char* path)
{
	if (fFormat != nullptr)
		fFormat->Close();
	std::unique_ptr<TagStream> stream(new TagStream(path, true));
	if (!stream->IsUsable())
		stream.reset(new TagStream(path, false));
	if (!stream->IsUsable()) {
		fFormat.reset();
		return;
	}
	_Open(std::move(stream));
}

// The family is kept where the content is still of it, so that what it keeps between
// readings stays.
void
FormatTagFile::_Open(std::unique_ptr<TagStream> stream)
{
	// TagLib's file reads through the stream it was made on, so it goes first.
	if (fFormat != nullptr)
		fFormat->Close();
	TagFormat* format = TagFormat::ForContent(*stream->File(), fFormat.get());
	if (format != fFormat.get())
		fFormat.reset(format);
	fStream = std::move(stream);
	_ForgetOwn();
	if (fFormat != nullptr && !fFormat->Open(fStream.get()))
		fFormat.reset();
	if (fFormat == nullptr)
		return;
	for (int field = 0; field < AudioFields::kCount; field++)
		Read(field);
}

void
FormatTagFile::_Reopen()
{
	fStale = false;
	fAsWritten = false;
	if (fStream == nullptr)
		return;
	if (fStream->IsBorrowed()) {
		BFile* file = fStream->File();
		const entry_ref* ref = fStream->Ref();
		_Open(std::unique_ptr<TagStream>(ref != nullptr ? new TagStream(file, *ref)
		                                                : new TagStream(file)));
	} else {
		std::string path = fStream->Path();
		_Open(path.c_str());
	}
}

// A reading may take the tag in memory as the file holds it since its write.
status_t
FormatTagFile::_FreshToRead()
{
	if (fStale && fAsWritten && fFormat != nullptr)
		return B_OK;
	return _Fresh();
}

// Reads the file again when it changed behind TagLib, keeping the values set meanwhile.
status_t
FormatTagFile::_Fresh()
{
	if (fStale) {
		std::string values[AudioFields::kCount];
		bool hasValue[AudioFields::kCount];
		for (int field = 0; field < AudioFields::kCount; field++) {
			values[field] = fValues[field];
			hasValue[field] = fHasValue[field];
		}
		_Reopen();
		for (int field = 0; field < AudioFields::kCount; field++) {
			fValues[field] = values[field];
			fHasValue[field] = hasValue[field];
		}
	}
	return fFormat != nullptr ? B_OK : B_NO_INIT;
}

// Whether the own tag holds the value already, as the field shows it: a date of the year
// keeps its month and day, a track of the number its total, a list its values.
bool
FormatTagFile::_Holds(int field, const std::string& value)
{
	const std::string& held = _Own(field);
	if (field == AudioFields::kYear || field == AudioFields::kTrack)
		return TagFormat::LeadingNumber(held) == TagFormat::LeadingNumber(value) &&
		       (value.empty() == held.empty());
	return held == value;
}

const std::string&
FormatTagFile::_Own(int field)
{
	if (!fOwnKnown[field]) {
		fOwnTexts[field] = fFormat->OwnText(field);
		fOwnKnown[field] = true;
	}
	return fOwnTexts[field];
}

void
FormatTagFile::_ForgetOwn()
{
	for (int field = 0; field < AudioFields::kCount; field++)
		fOwnKnown[field] = false;
}

// A year or track shows as its number alone, a track with two digits at least.
void
FormatTagFile::_Show(int field, const std::string& value)
{
	fValues[field] = value;
	if (field == AudioFields::kYear || field == AudioFields::kTrack) {
		long number = TagFormat::LeadingNumber(value);
		char text[24] = "";
		if (number > 0)
			snprintf(text, sizeof(text), field == AudioFields::kTrack ? "%02ld" : "%ld", number);
		fValues[field] = text;
	}
	fHasValue[field] = !fValues[field].empty();
}

// The ID3v1 half of the pending writes, once the family's own tag is in place (the file
// may be a new one by now).
status_t
FormatTagFile::_WriteID3v1()
{
	bool pending = false;
	for (int field = 0; field < AudioFields::kCount; field++)
		pending = pending || fID3v1IsPending[field];
	if (!pending)
		return B_OK;
	status_t status = fFormat->WriteID3v1(fStream->File(), fID3v1Pending, fID3v1IsPending);
	for (int field = 0; field < AudioFields::kCount; field++)
		fID3v1IsPending[field] = false;
	fStream->Forget();
	fStale = true;
	return status;
}
