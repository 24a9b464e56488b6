/*
 * Lets TagLib edit a file through a list of pieces that cover the stream from 0 to fSize without
 * gaps. Writes, inserts, removals and truncation end in _Splice(), which cuts pieces at the edges
 * of the change and moves the later ones; reads go through _ReadVirtual(), which takes bytes from
 * memory or from the file. Commit() checks that the file is as it was read, writes in place or
 * through a whole copy, and starts over from one piece. A change past the memory bounds sets
 * fTooBig, which blocks later changes and the commit until Revert().
 */
#include "core/TagStream.h"

#include <string.h>

#include <algorithm>

#include <Debug.h>
#include <File.h>
#include <Path.h>

#include "core/HiddenCopy.h"

// A write within one page of this size reaches the file whole or not at all, even when the
// process is killed during it: the kernel stops a write only between pages.
static const off_t kAtomicWriteSize = 4096;
static const size_t kCopyBufferSize = 1 << 20;
static const size_t kReadAheadSize = 64 * 1024;
// What the changes may keep in memory: far more than any tag takes, and a piece for each
// page of an Ogg stream of some gigabytes, whose numbers a longer tag changes.
static const size_t kMaxNewBytes = 128 << 20;
static const size_t kMaxPieces = 1 << 19;

TagStream::TagStream(const char* path, bool writable)
    : fPath(path), fHasRef(false), fWritable(writable), fFile(nullptr), fRead(), fFileSize(0),
      fSize(0), fPosition(0), fNewBytes(0), fTooBig(false), fCacheStart(-1)
{
	std::unique_ptr<BFile> file(new BFile(path, writable ? B_READ_WRITE : B_READ_ONLY));
	if (file->InitCheck() != B_OK)
		return;
	fOwned = std::move(file);
	fFile = fOwned.get();
	_Reset();
}

TagStream::TagStream(BFile* file)
    : fHasRef(false), fWritable(file != nullptr && file->IsWritable()), fFile(nullptr), fRead(),
      fFileSize(0), fSize(0), fPosition(0), fNewBytes(0), fTooBig(false), fCacheStart(-1)
{
	if (file == nullptr || file->InitCheck() != B_OK || !file->IsReadable())
		return;
	fFile = file;
	_Reset();
}

TagStream::TagStream(BFile* file, const entry_ref& ref) : TagStream(file)
{
	fRef = ref;
	fHasRef = true;
}

bool
TagStream::IsChanged() const
{
	// Unchanged means one piece from the file's start with the file's length. New bytes equal to
	// the old ones still count as a change here; only Commit() compares them.
	return fTooBig || fSize != fFileSize || fPieces.size() != 1 || fPieces[0].origin != 0;
}

status_t
TagStream::Commit()
{
	if (fFile == nullptr || !fWritable)
		return B_NOT_ALLOWED;
	if (fTooBig)
		return B_NO_MEMORY;
	if (!_IsAsRead())
		return B_MISMATCHED_VALUES;
	Forget();
	off_t first;
	off_t last;
	status_t status = B_OK;
	if (fSize == fFileSize && _ChangedRange(&first, &last)) {
		// Equal bytes need no write. A change from 4100 to 4200 lies in one page and goes in
		// place; one from 4000 to 4100 crosses into the next page and needs the copy.
		if (first > last)
			status = B_OK;
		else if (first / kAtomicWriteSize == last / kAtomicWriteSize)
			status = _WriteInPlace(first, last);
		else
			status = _Replace();
	} else {
		status = _Replace();
	}
	// Takes the stat of the file just written, as the next commit would otherwise take this write
	// for someone else's. After a failure the pieces stay as they are.
	if (status == B_OK)
		_Reset();
	// _ChangedRange() may have cached bytes that the write has replaced.
	Forget();
	return status;
}

TagLib::ByteVector
TagStream::readBlock(unsigned long length)
{
	off_t available = fSize - fPosition;
	if (available <= 0 || length == 0)
		return TagLib::ByteVector();
	size_t count = (size_t)std::min<off_t>(available, (off_t)length);
	TagLib::ByteVector block((unsigned int)count, '\0');
	if (!_ReadVirtual(fPosition, block.data(), count))
		return TagLib::ByteVector();
	fPosition += count;
	return block;
}

void
TagStream::writeBlock(const TagLib::ByteVector& data)
{
	if (!fWritable)
		return;
	// The gap up to a position past the end is first filled with zeros. Where that outgrows the
	// bound, the position still lies past the end, and fTooBig keeps _Splice() from using the
	// negative count.
	if (fPosition > fSize)
		truncate((long)fPosition);
	// Only bytes that exist are replaced: 30 bytes written at 90 of 100 replace 10 and make the
	// stream 120 long.
	off_t replaced = std::min<off_t>(fSize - fPosition, data.size());
	_Splice(fPosition, replaced, data.data(), data.size());
	fPosition += data.size();
}

void
TagStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
	if (!fWritable || (off_t)start > fSize)
		return;
	off_t replaced = std::min<off_t>(fSize - (off_t)start, (off_t)replace);
	_Splice(start, replaced, data.data(), data.size());
	fPosition = start + data.size();
}

void
TagStream::removeBlock(unsigned long start, unsigned long length)
{
	if (!fWritable || (off_t)start >= fSize)
		return;
	_Splice(start, std::min<off_t>(fSize - (off_t)start, (off_t)length), nullptr, 0);
}

void
TagStream::seek(long offset, Position position)
{
	off_t base = position == Beginning ? 0 : position == Current ? fPosition : fSize;
	fPosition = std::max<off_t>(0, base + offset);
}

void
TagStream::truncate(long length)
{
	if (!fWritable || length < 0)
		return;
	if ((off_t)length < fSize) {
		_Splice(length, fSize - length, nullptr, 0);
		return;
	}
	// Checked before the zeros are allocated. The subtraction cannot wrap, as _Splice() keeps
	// fNewBytes within kMaxNewBytes.
	if ((size_t)(length - fSize) > kMaxNewBytes - fNewBytes) {
		_GiveUp("its new bytes");
		return;
	}
	std::string zeros((size_t)(length - fSize), '\0');
	_Splice(fSize, 0, zeros.data(), zeros.size());
}

void
TagStream::Forget()
{
	fCache.clear();
	fCacheStart = -1;
}

void
TagStream::Substitute(const std::string& data, off_t start, off_t replaced)
{
	// fWritable is not asked here, unlike in the TagLib calls. On a writable stream these bytes
	// are a change like others, which Commit() writes unless Revert() drops it first.
	if (start < 0 || replaced < 0 || start + replaced > fSize)
		return;
	_Splice(start, replaced, data.data(), data.size());
}

void
TagStream::Revert()
{
	fSize = fFileSize;
	fNewBytes = 0;
	fTooBig = false;
	fPieces.clear();
	// An empty file gets no piece: one of length zero would share its start with the next, and
	// _PieceAt() needs the starts to rise.
	if (fSize > 0)
		fPieces.push_back(Piece{0, fSize, 0, std::string()});
}

std::string
TagStream::ReadAt(off_t at, size_t length)
{
	seek((long)at);
	TagLib::ByteVector bytes = readBlock((unsigned long)length);
	return std::string(bytes.data(), bytes.size());
}

void
TagStream::_Splice(off_t start, off_t removed, const char* data, size_t length)
{
	if (fTooBig)
		return;
	// Replacing 10 bytes at 40 of 100 by 15: the cuts leave pieces at 0, 40 and 50, the middle one
	// goes, the new one takes its place, and the last moves to 55 with its origin still 50. The
	// second cut is never before the first, so first stays valid.
	size_t first = _SplitAt(start);
	size_t end = _SplitAt(start + removed);
	size_t freed = 0;
	for (size_t index = first; index < end; index++)
		freed += fPieces[index].data.size();
	if (length > kMaxNewBytes - (fNewBytes - freed)) {
		_GiveUp("its new bytes");
		return;
	}
	fNewBytes -= freed;
	fPieces.erase(fPieces.begin() + first, fPieces.begin() + end);
	if (length > 0)
		first = _Insert(first, start, data, length);
	off_t at = first > 0 ? fPieces[first - 1].start + fPieces[first - 1].length : 0;
	for (size_t index = first; index < fPieces.size(); index++) {
		fPieces[index].start = at;
		at += fPieces[index].length;
	}
	fSize = at;
	if (fPieces.size() > kMaxPieces)
		_GiveUp("its pieces");
}

// Puts new bytes at index, joined to the new bytes beside them: TagLib writes a table one
// entry at a time. The index of the piece that holds them.
size_t
TagStream::_Insert(size_t index, off_t start, const char* data, size_t length)
{
	fNewBytes += length;
	if (index > 0 && fPieces[index - 1].origin < 0) {
		index--;
		fPieces[index].data.append(data, length);
		fPieces[index].length += (off_t)length;
	} else {
		fPieces.insert(fPieces.begin() + index,
		               Piece{start, (off_t)length, -1, std::string(data, length)});
	}
	if (index + 1 < fPieces.size() && fPieces[index + 1].origin < 0) {
		Piece& piece = fPieces[index];
		piece.data += fPieces[index + 1].data;
		piece.length += fPieces[index + 1].length;
		fPieces.erase(fPieces.begin() + index + 1);
	}
	return index;
}

// A change that would keep more in memory than any tag needs is not made, nor any after it,
// and the commit fails.
void
TagStream::_GiveUp(const char* what)
{
	_debugPrintf("TagStream: the change of %s outgrows %s' bound\n", fPath.c_str(), what);
	fTooBig = true;
}

// The index of the piece that starts at position, splitting the one that holds it.
size_t
TagStream::_SplitAt(off_t position)
{
	if (position >= fSize)
		return fPieces.size();
	size_t index = _PieceAt(position);
	Piece& piece = fPieces[index];
	off_t offset = position - piece.start;
	if (offset == 0)
		return index;
	// The tail is built complete, and the front shortened, before the insert: that may move the
	// vector's elements and leave the piece reference dangling.
	Piece tail{position, piece.length - offset, -1, std::string()};
	if (piece.origin >= 0) {
		tail.origin = piece.origin + offset;
	} else {
		tail.data = piece.data.substr((size_t)offset);
		piece.data.resize((size_t)offset);
	}
	piece.length = offset;
	fPieces.insert(fPieces.begin() + index + 1, tail);
	return index + 1;
}

size_t
TagStream::_PieceAt(off_t position) const
{
	// The piece before the first one that starts later holds the position: with starts 0, 40 and
	// 55, position 54 finds index 2 and gives 1. The list must not be empty for the result to be
	// an index.
	auto after = std::upper_bound(fPieces.begin(), fPieces.end(), position,
	                              [](off_t at, const Piece& piece) { return at < piece.start; });
	return (size_t)(after - fPieces.begin()) - 1;
}

void
TagStream::_Reset()
{
	if (fFile->GetStat(&fRead) != B_OK)
		memset(&fRead, 0, sizeof(fRead));
	fFileSize = fRead.st_size;
	Revert();
}

// The pieces name offsets in the file as it was read; if it has changed since, a commit would mix
// bytes of two states.
bool
TagStream::_IsAsRead() const
{
	struct stat now;
	return fFile->GetStat(&now) == B_OK && now.st_ino == fRead.st_ino &&
	       now.st_size == fRead.st_size && now.st_mtim.tv_sec == fRead.st_mtim.tv_sec &&
	       now.st_mtim.tv_nsec == fRead.st_mtim.tv_nsec;
}

ssize_t
TagStream::_ReadFile(off_t position, void* buffer, size_t length)
{
	if (length >= kReadAheadSize)
		return fFile->ReadAt(position, buffer, length);
	// The cache serves a read only when it holds all of it; otherwise it is filled anew from
	// position on. A 10-byte read at 200 of a 1000-byte file fetches the 800 bytes left.
	if (fCacheStart < 0 || position < fCacheStart ||
	    position + (off_t)length > fCacheStart + (off_t)fCache.size()) {
		// No further than the file's end: the stretch is cleared before it is read into.
		off_t ahead =
		    std::max<off_t>(std::min<off_t>(kReadAheadSize, fFileSize - position), (off_t)length);
		fCache.resize((size_t)ahead);
		ssize_t got = fFile->ReadAt(position, fCache.data(), (size_t)ahead);
		if (got < 0) {
			// fCache is already resized, so it no longer matches fCacheStart.
			Forget();
			return got;
		}
		fCache.resize((size_t)got);
		fCacheStart = position;
	}
	size_t offset = (size_t)(position - fCacheStart);
	size_t count = std::min(length, fCache.size() - offset);
	memcpy(buffer, fCache.data() + offset, count);
	return (ssize_t)count;
}

bool
TagStream::_ReadVirtual(off_t position, char* buffer, size_t length)
{
	for (size_t index = _PieceAt(position); length > 0 && index < fPieces.size(); index++) {
		const Piece& piece = fPieces[index];
		off_t offset = position - piece.start;
		size_t count = (size_t)std::min<off_t>(piece.length - offset, (off_t)length);
		if (piece.origin < 0) {
			memcpy(buffer, piece.data.data() + offset, count);
		} else if (_ReadFile(piece.origin + offset, buffer, count) != (ssize_t)count) {
			return false;
		}
		buffer += count;
		position += count;
		length -= count;
	}
	return length == 0;
}

// The first and last byte that differ from the file, when every unchanged stretch is still
// where it was; first > last when nothing differs. False when stretches moved.
bool
TagStream::_ChangedRange(off_t* first, off_t* last)
{
	*first = fSize;
	*last = -1;
	std::string old;
	for (const Piece& piece : fPieces) {
		if (piece.origin >= 0) {
			// The length can be the same while the middle has moved, as when 5 bytes go at the
			// front and 5 are added at the end.
			if (piece.origin != piece.start)
				return false;
			continue;
		}
		old.resize((size_t)piece.length);
		if (_ReadFile(piece.start, old.data(), old.size()) != (ssize_t)old.size())
			return false;
		for (size_t at = 0; at < old.size(); at++) {
			if (old[at] == piece.data[at])
				continue;
			*first = std::min(*first, piece.start + (off_t)at);
			*last = std::max(*last, piece.start + (off_t)at);
		}
	}
	return true;
}

status_t
TagStream::_WriteInPlace(off_t first, off_t last)
{
	// Unchanged bytes between first and last are written along, since two separate writes could be
	// cut off between them.
	std::string bytes((size_t)(last - first + 1), '\0');
	if (!_ReadVirtual(first, bytes.data(), bytes.size()))
		return B_IO_ERROR;
	ssize_t written = fFile->WriteAt(first, bytes.data(), bytes.size());
	return written == (ssize_t)bytes.size() ? B_OK : written < 0 ? (status_t)written : B_IO_ERROR;
}

status_t
TagStream::_Replace()
{
	if (IsBorrowed() && !fHasRef)
		return B_NOT_ALLOWED;
	if (IsBorrowed()) {
		BPath path;
		if (path.SetTo(&fRef) != B_OK)
			return B_NOT_ALLOWED;
		fPath = path.Path();
	}
	HiddenCopy copy(fPath.c_str(), fFile);
	status_t status = copy.InitCheck();
	if (status == B_OK)
		status = _WriteCopy(copy.File());
	if (status == B_OK)
		status = copy.Replace();
	if (status != B_OK)
		return status;
	// Only now may the old file go: _WriteCopy() read the unchanged stretches through fFile. The
	// stream owns the new file from here on, so one that was borrowed no longer uses the caller's
	// BFile.
	fOwned = copy.Detach();
	fFile = fOwned.get();
	return B_OK;
}

status_t
TagStream::_WriteCopy(BFile* copy)
{
	std::string buffer;
	off_t at = 0;
	for (const Piece& piece : fPieces) {
		// The pieces follow one another without gaps, so at runs through the new file from 0 on.
		// Stretches of the old file pass through the buffer, while new bytes are written straight
		// from the piece.
		for (off_t done = 0; done < piece.length;) {
			size_t count = (size_t)std::min<off_t>(piece.length - done, kCopyBufferSize);
			const char* bytes = piece.data.data() + done;
			if (piece.origin >= 0) {
				buffer.resize(count);
				if (fFile->ReadAt(piece.origin + done, buffer.data(), count) != (ssize_t)count)
					return B_IO_ERROR;
				bytes = buffer.data();
			}
			ssize_t written = copy->WriteAt(at, bytes, count);
			if (written != (ssize_t)count)
				return written < 0 ? (status_t)written : B_IO_ERROR;
			done += count;
			at += count;
		}
	}
	return B_OK;
}
