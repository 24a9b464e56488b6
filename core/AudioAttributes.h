#ifndef AUDIO_ATTRIBUTES_H
#define AUDIO_ATTRIBUTES_H

#include <set>
#include <string>

#include "core/AudioInfo.h"

class AudioAttribute;
class BFile;
class BMessage;
class BMimeType;

// The seven fields in the typed attributes "Audio:Artist" to "Audio:Genre" of an open file.
// Building the store declares the attributes its file type lacks and reads every field.
// The file belongs to the caller and must stay open while the store lives.
class AudioAttributes : public AudioInfo
{
public:
	AudioAttributes(BFile* file);
	// For a caller that has looked the file's type up already ("" for none): the
	// declarations go to that type, and the type is not looked up again. NULL: the store
	// looks it up. A caller that has listed the file's attributes just before gives that
	// listing, which the store then takes for its own instead of listing them again.
	// declaringTypes, when given, holds the file types that the caller's run has found
	// declaring all seven attributes: such a type's declarations are not looked up again,
	// and the store adds its type once it has found or made all seven.
	AudioAttributes(BFile* file, const char* fileType,
	                const std::set<std::string>* listing = nullptr,
	                std::set<std::string>* declaringTypes = nullptr);
	virtual ~AudioAttributes() override;

	virtual const char* Artist() override;
	virtual const char* Album() override;
	virtual const char* Title() override;
	virtual const char* Year() override;
	virtual const char* Comment() override;
	virtual const char* Track() override;
	virtual const char* Genre() override;

	virtual void SetArtist(const char* value) override;
	virtual void SetAlbum(const char* value) override;
	virtual void SetTitle(const char* value) override;
	virtual void SetYear(const char* value) override;
	virtual void SetComment(const char* value) override;
	virtual void SetTrack(const char* value) override;
	virtual void SetGenre(const char* value) override;

	virtual status_t Read() override;
	virtual status_t ReadArtist() override;
	virtual status_t ReadAlbum() override;
	virtual status_t ReadTitle() override;
	virtual status_t ReadYear() override;
	virtual status_t ReadComment() override;
	// A one-digit track reads with a leading "0".
	virtual status_t ReadTrack() override;
	virtual status_t ReadGenre() override;

	virtual status_t Write() override;
	virtual status_t WriteArtist() override;
	virtual status_t WriteAlbum() override;
	virtual status_t WriteTitle() override;
	virtual status_t WriteYear() override;
	virtual status_t WriteComment() override;
	virtual status_t WriteTrack() override;
	virtual status_t WriteGenre() override;

	// What the last write of a field (in field order, Artist first) stored, exactly, with
	// the attribute's name; NULL when it was not written or the write failed.
	const std::string* Written(int32 field, const char** name) const;

	// While the store is built, against the file type looked up once for all seven.
	status_t InitAttribute(AudioAttribute* attribute);

private:
	AudioAttributes(const AudioAttributes&) = delete;
	AudioAttributes& operator=(const AudioAttributes&) = delete;

	// B_OK when the file's type declares all seven now.
	status_t _InitAttributes(const char* fileType);
	void _InitAttributes(const char* fileType, std::set<std::string>* declaringTypes);
	void _ListAttributes(const std::set<std::string>* listing);
	// The seven attributes in field order, into all.
	void _GetAll(AudioAttribute** all) const;

	BFile* fFile;
	AudioAttribute* fArtist;
	AudioAttribute* fAlbum;
	AudioAttribute* fTitle;
	AudioAttribute* fYear;
	AudioAttribute* fComment;
	AudioAttribute* fTrack;
	AudioAttribute* fGenre;
	// Set only while the store is built; a null type means the file has no usable type.
	BMimeType* fFileType;
	BMessage* fFileTypeInfo;
};

#endif // AUDIO_ATTRIBUTES_H
