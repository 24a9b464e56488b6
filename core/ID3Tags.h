#ifndef ID3_TAGS_H
#define ID3_TAGS_H

#include "core/AudioInfo.h"

class BFile;
class BPositionIO;
class ID3Tag;

// The seven fields in the ID3v1.1 tag, the last 128 bytes of an MP3 file. The store is
// built from one read of the whole tag; after that each field reads and writes only its own
// bytes. A file without a tag gets one on its first field write, in one write that already
// holds that field, and only when its content is MPEG audio: a tag appended to any other
// stream would damage it. A file that cannot be opened for reading and writing answers as
// an empty tag and fails every read and write.
class ID3Tags : public AudioInfo
{
public:
	// The tag's size: the last this many bytes of the file.
	static const int32 kTagSize = 128;

	// Opens the file at path for reading and writing (never through a link).
	ID3Tags(const char* path);
	// Works on the caller's open file, which must stay open for the store's life; the
	// file is not read again by path, so it stays the file the caller opened.
	ID3Tags(BPositionIO* file);
	// The same for a caller that knows the file's size from a moment before: one read from
	// where that size puts the tag shows whether the file still ends there, and spares
	// asking for the size.
	ID3Tags(BPositionIO* file, off_t sizeHint);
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

	// The marker is read once, when the store is built; the store's own appends keep the
	// answer up to date.
	virtual bool HasID3Tags();
	// Appends a tag with no values: "TAG", zeros, and genre byte 255 (no genre).
	virtual status_t CreateID3Tags();

	// The file's size, and its last 128 bytes when it has as many, in one read from where
	// sizeHint puts them; false when the file no longer ends there or cannot be read.
	static bool ReadEnd(BPositionIO* file, off_t sizeHint, off_t* size, char* lastBytes);

	// The file's size and its last 128 bytes as the store's writes left them, when it has
	// written and every write succeeded; false when not known so exactly.
	bool GetWritten(off_t* size, const char** tag) const;

	// The file's size and, when it has as many, its last 128 bytes (else NULL) as the
	// store's first read found them; false when they were not read so, or after a write.
	bool GetRead(off_t* size, const char** lastBytes) const;

	// From here on the field writes and reads go to the tag as first read, and WriteHeld()
	// puts the whole tag down in one write: a new one appended, or the old one over itself.
	// Until then the file is as it was. Without a tag read whole, writes go down at once.
	void HoldWrites();
	// The status of every write since HoldWrites(), this one included.
	status_t WriteHeld();

private:
	ID3Tags(const ID3Tags&) = delete;
	ID3Tags& operator=(const ID3Tags&) = delete;

	void _Init(off_t sizeHint);
	// The file's last 128 bytes, with the read's error lines when they cannot be read.
	bool _ReadWholeTag(char* tag);
	void _TakeFields(const char* tag);
	bool _IsMpegAudio();
	status_t _AppendTag(const ID3Tag* field);
	status_t _WriteField(ID3Tag* field);
	// Writes or reads the field's own bytes, or those of the tag held.
	status_t _PutField(ID3Tag* field);
	status_t _ReadField(ID3Tag* field);
	// Keeps the copy of the tag up to date with the write of a field.
	status_t _Wrote(const ID3Tag* field, status_t status);
	uint8 _Byte(ID3Tag* field);
	void _SetByte(ID3Tag* field, uint8 value);

	BFile* fOwnFile;
	BPositionIO* fFile;
	off_t fSize;
	bool fHasTag;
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
	// The file's last 128 bytes, as read and then written; whether they are known so.
	char fLastBytes[kTagSize];
	bool fLastKnown;
	bool fWrote;
	bool fWriteFailed;
	// Whether writes are held; whether some wait, and whether they make a new tag.
	bool fHolding;
	bool fHeld;
	bool fHeldAppend;
};

#endif // ID3_TAGS_H
