#ifndef TAG_STORES_H
#define TAG_STORES_H

#include <SupportDefs.h>

class AudioInfo;
class BFile;
class BNode;
class BString;
struct entry_ref;

// The store that "Tags" means for a file.
class TagStores
{
public:
	// The node's file type into type (B_MIME_TYPE_LENGTH bytes): looked up once per file
	// and handed to both stores. "" when it has none or it cannot be read.
	static void GetFileType(BNode* node, char* type);
	// Whether the file type is exactly "audio/x-mpeg", the only type whose ID3v1 tag is
	// read or written.
	static bool IsMpeg(const char* fileType);
	// The size the file had when it was opened, or -1: a hint for the store of its ID3v1
	// tag, which checks it.
	static off_t OpenedSize(BFile* file);

	// The store "Tags" means for the file, which the caller deletes; NULL for a file that
	// tag work passes over. With format tags, a file whose content is of a format
	// FormatTags knows gets that store; any other "audio/x-mpeg" file gets its ID3v1 tag,
	// as without them.
	// fileType is the file's, from GetFileType(). A store only read from (readOnly) works
	// through the open file alone.
	// sizeHint, when not -1, is the file's size from a moment before, for the ID3v1 store.
	// An ID3v1 store to write holds its field writes until DeleteTagStore() or
	// ID3Tags::WriteHeld(): one write of the whole tag.
	static AudioInfo* NewTagStore(BFile* file, const entry_ref* ref, const char* fileType,
	                              bool formatTags, bool readOnly = false, off_t sizeHint = -1);
	// Puts what a store holds into the file, then deletes the store; the status of that
	// write (for an ID3v1 store, of every write it made).
	static status_t DeleteTagStore(AudioInfo* store);
	// Whether the store holds a tag to copy from: an ID3v1 tag, or any value of the
	// file's own tags.
	static bool HasTag(AudioInfo* store);

	// The file's values in its attributes or in what "Tags" means for it, read without
	// changing it: the status of opening the file, B_BAD_TYPE for a file that tag work
	// passes over (it has no tag values).
	static status_t ReadValues(const entry_ref& ref, bool tags, bool formatTags, BString values[]);
};

#endif // TAG_STORES_H
