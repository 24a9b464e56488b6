#ifndef TAG_STREAM_H
#define TAG_STREAM_H

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <Entry.h>
#include <SupportDefs.h>

#include <taglib/tiostream.h>

class BFile;

// The file as TagLib sees it: the bytes on disk with every change TagLib makes kept in
// memory as a list of pieces, each either a stretch of the file or new bytes, within bounds
// that a crafted file cannot push past (its commit then fails). Nothing
// reaches the disk before Commit(), which writes the changes in place when they leave
// the file's length and fit one page, and otherwise writes the whole new file beside the
// old one and renames it over it.
class TagStream : public TagLib::IOStream
{
public:
	TagStream(const char* path, bool writable);
	// Over the caller's open file, which must stay open for the stream's life. Without
	// its path, a change that does not fit in place cannot be made.
	TagStream(BFile* file);
	// The same, with the file's entry: its path is looked up only for a change that needs
	// a copy in its place.
	TagStream(BFile* file, const entry_ref& ref);

	bool IsUsable() const { return fFile != nullptr; }
	bool IsBorrowed() const { return fOwned == nullptr; }
	// The entry of a borrowed file given one; NULL otherwise.
	const entry_ref* Ref() const { return fHasRef ? &fRef : nullptr; }
	bool IsChanged() const;
	status_t Commit();

	virtual TagLib::FileName name() const override { return fPath.c_str(); }
	virtual TagLib::ByteVector readBlock(unsigned long length) override;
	virtual void writeBlock(const TagLib::ByteVector& data) override;
	virtual void insert(const TagLib::ByteVector& data, unsigned long start = 0,
	                    unsigned long replace = 0) override;
	virtual void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
	virtual bool readOnly() const override { return !fWritable; }
	virtual bool isOpen() const override { return fFile != nullptr; }
	virtual void seek(long offset, Position position = Beginning) override;
	virtual long tell() const override { return (long)fPosition; }
	virtual long length() override { return (long)fSize; }
	virtual void truncate(long length) override;

	BFile* File() const { return fFile; }
	const char* Path() const { return fPath.c_str(); }
	// After a change made to the file from outside the stream.
	void Forget();
	// Shows TagLib other bytes in place of the file's, also on a stream only read from, so
	// that a tag TagLib would misread reads as what it holds.
	void Substitute(const std::string& data, off_t start, off_t replaced);
	// Drops every change since the file was read.
	void Revert();
	// The bytes from at on, as TagLib sees them; fewer where the stream ends first.
	std::string ReadAt(off_t at, size_t length);

private:
	struct Piece
	{
		off_t start;
		off_t length;
		// Where the piece's bytes are in the file, or -1 for the new bytes of data.
		off_t origin;
		std::string data;
	};

	void _Splice(off_t start, off_t removed, const char* data, size_t length);
	size_t _Insert(size_t index, off_t start, const char* data, size_t length);
	void _GiveUp(const char* what);
	size_t _SplitAt(off_t position);
	size_t _PieceAt(off_t position) const;
	void _Reset();
	bool _IsAsRead() const;
	ssize_t _ReadFile(off_t position, void* buffer, size_t length);
	bool _ReadVirtual(off_t position, char* buffer, size_t length);
	bool _ChangedRange(off_t* first, off_t* last);
	status_t _WriteInPlace(off_t first, off_t last);
	status_t _Replace();
	status_t _WriteCopy(BFile* copy);

	std::string fPath;
	entry_ref fRef;
	bool fHasRef;
	bool fWritable;
	BFile* fFile;
	std::unique_ptr<BFile> fOwned;
	// The file as it was read: changed since by anyone else, it is not written.
	struct stat fRead;
	off_t fFileSize;
	off_t fSize;
	off_t fPosition;
	std::vector<Piece> fPieces;
	// The new bytes the pieces hold; a change past the bounds set fTooBig.
	size_t fNewBytes;
	bool fTooBig;
	// The last stretch read from the file, for TagLib's many small reads.
	std::string fCache;
	off_t fCacheStart;
};

#endif // TAG_STREAM_H
