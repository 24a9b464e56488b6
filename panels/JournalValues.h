#ifndef JOURNAL_VALUES_H
#define JOURNAL_VALUES_H

#include <vector>

#include "panels/JournalFormat.h"

class BFile;
class BNode;
class FormatTags;
struct stat;

// A file's values as the journal keeps them, read before and after a change and for the
// undo; absent values are not present. The fields of a file's own tags (ID3v2, Vorbis
// comments, MP4 atoms) are read and restored by these names, as the tag holds them, and by
// the name of the tag itself whether it exists; journals made before name the fields by
// their labels, and hold the values as the store shows them.
class JournalValues
{
public:
	static constexpr const char* kOwnTagName = "Own Tag";
	// The bytes that hold the tag, where the format allows: put back last, they make the
	// file as it was to the byte.
	static constexpr const char* kTagBytesName = "Own Tag Bytes";
	// An MP4 file's under a name of their own: journals made before hold none for it, and
	// their undo must not take the bytes it has now for a change made since.
	static constexpr const char* kMovieBytesName = "Own Movie Bytes";

	// The name of one of the seven fields of the file's own tag.
	static const char* OwnName(int32 field);

	static status_t ReadAttribute(BNode* node, const char* name, JournalFormat::Value* value);
	// The same without the type code, mostly in one system call.
	static status_t ReadAttributeData(BNode* node, const char* name, JournalFormat::Value* value);
	// The file's last 128 bytes when they are an ID3v1 tag, with the file's size as it
	// was, mostly in one system call.
	static status_t ReadTag(BFile* file, JournalFormat::Value* value, off_t sizeHint = -1);
	// The value ReadTag() finds in a file of this size whose last 128 bytes these are
	// (NULL when it has fewer).
	static JournalFormat::Value TagValue(off_t size, const char* lastBytes);
	// A field of the open file's own tags; B_NOT_SUPPORTED for a file or a name of no
	// format the journal knows.
	static status_t ReadField(BFile* file, const char* name, JournalFormat::Value* value);
	// Puts the fields' values before back into the file at path in one write, where its
	// writer may put a new file in the old one's place: the file has its old tag whole or
	// keeps the one it has.
	static status_t WriteFields(const char* path,
	                            const std::vector<const JournalFormat::Change*>& fields);
	// Keeps what a store of a file's own tags read, for the reads of the file that follow
	// while it stays as read: the file's status as it was before the store was made.
	static void KeepFields(FormatTags* tags, const struct stat& read);
	// Keeps what a store of a file's own tags holds once it wrote them, for the reading of
	// the file after the change: read again, it would give the same.
	static void KeepWritten(FormatTags* tags);
	// Forgets the fields last read, once a store of own tags may have written the file.
	static void ForgetFields();
};

#endif // JOURNAL_VALUES_H
