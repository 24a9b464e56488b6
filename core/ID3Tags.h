#ifndef ID3_TAGS_H
#define ID3_TAGS_H

#include <stdio.h>

#include "core/AudioInfo.h"

class ID3Tag;

// The seven fields in the ID3v1.1 tag, the last 128 bytes of an MP3 file. Each field reads
// and writes only its own bytes; a file without a tag gets a new empty one on its first
// write. A file that cannot be opened for reading and writing answers as an empty tag and
// fails every read and write.
class ID3Tags : public AudioInfo
{
public:
	ID3Tags(const char* path);
	virtual ~ID3Tags() override;

	virtual const char* Artist() override;
	virtual const char* Album() override;
	virtual const char* Title() override;
	virtual const char* Year() override;
	virtual const char* Comment() override;
	// Two digits at least; the text lives until the next call.
	virtual const char* Track() override;
	// Never null: an unknown or empty genre byte gives its name from the genre table.
	virtual const char* Genre() override;

	virtual void SetArtist(const char* value) override;
	virtual void SetAlbum(const char* value) override;
	virtual void SetTitle(const char* value) override;
	virtual void SetYear(const char* value) override;
	virtual void SetComment(const char* value) override;
	virtual void SetTrack(const char* value) override;
	virtual void SetGenre(const char* value) override;

	virtual status_t ReadArtist() override;
	virtual status_t ReadAlbum() override;
	virtual status_t ReadTitle() override;
	virtual status_t ReadYear() override;
	virtual status_t ReadComment() override;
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

	virtual bool HasID3Tags();
	virtual status_t CreateID3Tags();

private:
	ID3Tags(const ID3Tags&) = delete;
	ID3Tags& operator=(const ID3Tags&) = delete;

	status_t _EnsureTag();
	status_t _WriteField(ID3Tag* field);
	uint8 _Byte(ID3Tag* field);
	void _SetByte(ID3Tag* field, uint8 value);

	FILE* fFile;
	ID3Tag* fMarker;
	ID3Tag* fArtist;
	ID3Tag* fAlbum;
	ID3Tag* fTitle;
	ID3Tag* fYear;
	ID3Tag* fComment;
	ID3Tag* fTrackMarker;
	ID3Tag* fTrack;
	ID3Tag* fGenre;
	char* fTrackText;
};

#endif // ID3_TAGS_H
