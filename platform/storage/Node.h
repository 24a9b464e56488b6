#ifndef _NODE_H
#define _NODE_H

#include <Statable.h>
#include <String.h>
#include <SupportDefs.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

class BEntry;
class BNodeInfo;
struct attr_info;
struct entry_ref;

// A file system node, opened without following links. Its typed attributes live in the
// node's extended attributes.
class BNode : public BStatable
{
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	virtual ~BNode();

	BNode(const BNode&) = delete;
	BNode& operator=(const BNode&) = delete;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	virtual void Unset();
	status_t InitCheck() const;

	virtual status_t GetStat(struct stat* st) const override;
	// The stat its opener took of the open descriptor, without asking again: the device
	// and inode stay the node's while it is open, the size and times are of that moment.
	// Where none was kept, as GetStat() gives it now.
	status_t GetOpenStat(struct stat* st) const;
	// An open node keeps its kind: told from its opening, without asking again.
	virtual bool IsFile() const override;
	virtual bool IsDirectory() const override;
	virtual bool IsSymLink() const override;

	// A write replaces both the type and the content; a length of 0 is valid.
	ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
	                  size_t length);
	ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
	                 size_t length) const;
	status_t RemoveAttr(const char* name);
	status_t GetAttrInfo(const char* name, attr_info* info) const;

	// Lists the typed attributes one name at a time (a buffer of B_ATTR_NAME_LENGTH bytes);
	// B_ENTRY_NOT_FOUND after the last.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();
	// Every extended attribute of the user namespace, typed or not, copied to node over
	// those of the same names: what a copy of the file must carry to be the same file.
	status_t CopyAttrsTo(BNode* node) const;
	// Gives node exactly this node's access control list, or none where this has none (a
	// folder's default list gives a new file entries of its own).
	status_t CopyAccessListTo(BNode* node) const;

	status_t SetOwner(uid_t owner);
	status_t SetGroup(gid_t group);
	status_t SetPermissions(mode_t permissions);

	status_t Sync();

protected:
	// For subclasses that open the node themselves: adopts fd and remembers path.
	void _SetDescriptor(int fd, const char* path, status_t status);
	// The subclass's own stat of the descriptor it opened, so that nothing asks for its
	// kind again. Its size is asked for when needed: the subclass may write.
	void _SetOpenStat(const struct stat& st);
	int _Descriptor() const;
	const char* _Path() const;

private:
	friend class BNodeInfo;

	// Opens name in folder (a descriptor, or AT_FDCWD for a path); ref, when given, is
	// what names it.
	status_t _Open(int folder, const char* name, const entry_ref* ref);
	// Its size when opened, when that is known; else as it is now (-1 when unknown).
	off_t _Size() const;
	// The extended attribute calls on the open node: ssize_t results, errors as statuses.
	ssize_t _GetXattr(const char* xattrName, void* buffer, size_t size) const;
	status_t _SetXattr(const char* xattrName, const void* buffer, size_t size);
	status_t _RemoveXattr(const char* xattrName);
	ssize_t _ListXattrs(char* buffer, size_t size) const;
	// Whether the listing held says the node lacks the attribute.
	bool _ListedWithout(const char* xattrName) const;
	void _FreeAttrNames();
	void _DropInfoValue() const;

	int fFd;
	// Nodes that cannot be opened for reading (links, devices, FIFOs, unreadable files)
	// keep an O_PATH descriptor and reach their attributes through the path.
	bool fByPath;
	status_t fStatus;
	// The stat its opening took: a mode of 0 when there was none. A subclass's stat is of
	// the descriptor it opened and serves GetOpenStat(); its size is asked anew, as the
	// subclass may write. Our own is of the name just before the open: its kind and size
	// serve, GetOpenStat() asks again.
	struct stat fOpenStat;
	bool fOpenStatKept;
	// The path it was opened by; only its leaf name when opened by a ref, unless it is
	// reached by path.
	BString fPath;
	char* fAttrNames;
	size_t fAttrNamesSize;
	size_t fAttrCursor;
	// The listing still tells what the node holds: no attribute was written or removed
	// through it since. An attribute it lacks is then not asked for.
	bool fAttrNamesCurrent;
	// The whole raw value that GetAttrInfo() fetched, kept for the ReadAttr() of the same
	// attribute that mostly follows it; any other call on the node drops it.
	mutable std::string fInfoXattr;
	mutable std::string fInfoValue;
};

#endif // _NODE_H
