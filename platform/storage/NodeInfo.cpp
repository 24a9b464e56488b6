#include <NodeInfo.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Debug.h>
#include <MimeType.h>
#include <Node.h>
#include <StorageDefs.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include "AttributeNames.h"
#include "MimeDatabase.h"
#include "MimeSniffer.h"
#include "SharedMimeGlobs.h"

namespace {

const char kTypeAttribute[] = "BEOS:TYPE";
const char kDesktopTypeAttribute[] = "user.mime_type";
// Enough of the start of a file for the content rules of audio types.
const size_t kSniffSize = 8192;

// A name found at any step that is an alias of an installed type is given by the
// database's own name.
status_t
copy_type(const std::string& found, char* type)
{
	if (found.empty() || found.size() >= B_MIME_TYPE_LENGTH || !BMimeType::IsValid(found.c_str()))
		return B_BAD_TYPE;
	std::string name = BPrivate::MimeDatabase::Default().DatabaseName(found.c_str());
	if (name.size() >= B_MIME_TYPE_LENGTH)
		return B_BAD_TYPE;
	strcpy(type, name.c_str());
	return B_OK;
}

} // namespace

BNodeInfo::BNodeInfo() : fNode(nullptr), fStatus(B_NO_INIT)
{
}

BNodeInfo::BNodeInfo(BNode* node) : BNodeInfo()
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo()
{
}

// fNode stays null unless the node is initialized, which is why the public methods check fStatus
// before they use it.
status_t
BNodeInfo::SetTo(BNode* node)
{
	fNode = nullptr;
	if (node == nullptr)
		return fStatus = B_BAD_VALUE;
	if (node->InitCheck() != B_OK)
		return fStatus = node->InitCheck();
	fNode = node;
	return fStatus = B_OK;
}

status_t
BNodeInfo::InitCheck() const
{
	return fStatus;
}

// First hit wins: the typed attribute, the desktop's attribute, then the name, and the
// content only when the name says nothing or is ambiguous.
status_t
BNodeInfo::GetType(char* type) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (type == nullptr)
		return B_BAD_VALUE;
	std::string found;
	if (_TypeFromAttribute(&found) == B_OK && copy_type(found, type) == B_OK)
		return B_OK;
	if (_TypeFromDesktopAttribute(&found) == B_OK && copy_type(found, type) == B_OK)
		return B_OK;
	if (fNode->IsFile() && _TypeFromName(&found) == B_OK && copy_type(found, type) == B_OK)
		return B_OK;
	_debugPrintf("BNodeInfo::GetType(): %s has no type\n", fNode->_Path());
	return B_ENTRY_NOT_FOUND;
}

status_t
BNodeInfo::SetType(const char* type)
{
	if (fStatus != B_OK)
		return fStatus;
	if (type == nullptr) {
		status_t status = fNode->RemoveAttr(kTypeAttribute);
		// Removing a type that is not there counts as success.
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	if (!BMimeType::IsValid(type))
		return B_BAD_VALUE;
	// The terminator is stored too, so "text/plain" takes 11 bytes.
	size_t length = strlen(type) + 1;
	ssize_t written = fNode->WriteAttr(kTypeAttribute, B_MIME_STRING_TYPE, 0, type, length);
	if (written < 0)
		return (status_t)written;
	return (size_t)written == length ? B_OK : B_ERROR;
}

// The typed attribute in one read: its type code, then the text.
status_t
BNodeInfo::_TypeFromAttribute(std::string* found) const
{
	static const std::string* const sXattr =
	    new std::string(BPrivate::xattr_for_attribute(kTypeAttribute));
	char value[BPrivate::kAttributeHeaderSize + B_MIME_TYPE_LENGTH];
	ssize_t length = fNode->_GetXattr(sXattr->c_str(), value, sizeof(value));
	if (length <= (ssize_t)BPrivate::kAttributeHeaderSize)
		return B_ENTRY_NOT_FOUND;
	type_code code;
	memcpy(&code, value, sizeof(code));
	if (code != B_MIME_STRING_TYPE)
		return B_BAD_TYPE;
	const char* text = value + BPrivate::kAttributeHeaderSize;
	found->assign(text, strnlen(text, (size_t)length - BPrivate::kAttributeHeaderSize));
	return B_OK;
}

status_t
BNodeInfo::_TypeFromDesktopAttribute(std::string* found) const
{
	char value[B_MIME_TYPE_LENGTH];
	ssize_t length = fNode->_GetXattr(kDesktopTypeAttribute, value, sizeof(value));
	if (length <= 0)
		return B_ENTRY_NOT_FOUND;
	found->assign(value, strnlen(value, (size_t)length));
	return B_OK;
}

// The extension in the file type database, then the desktop's globs when they name one
// type; only a regular file with a size above zero is sniffed.
status_t
BNodeInfo::_TypeFromName(std::string* found) const
{
	const char* leaf = strrchr(fNode->_Path(), '/');
	leaf = leaf != nullptr ? leaf + 1 : fNode->_Path();
	if (_TypeFromExtension(leaf, found) == B_OK)
		return B_OK;
	std::vector<std::string> globbed = BPrivate::SharedMimeGlobs::Default().TypesFor(leaf);
	if (globbed.size() == 1) {
		return BPrivate::MimeDatabase::Default().FindInstalled(globbed, found) ? B_OK
		                                                                       : B_ENTRY_NOT_FOUND;
	}
	if (fNode->_Size() <= 0)
		return B_ENTRY_NOT_FOUND;
	return _TypeFromContent(found);
}

status_t
BNodeInfo::_TypeFromExtension(const char* leaf, std::string* found) const
{
	const char* dot = strrchr(leaf, '.');
	// A leading dot marks a hidden file, not an extension.
	if (dot == nullptr || dot == leaf || dot[1] == '\0')
		return B_ENTRY_NOT_FOUND;
	return BPrivate::MimeDatabase::Default().TypeForExtension(dot + 1, found);
}

status_t
BNodeInfo::_TypeFromContent(std::string* found) const
{
	int fd = fNode->_Descriptor();
	if (fd < 0)
		return B_NOT_ALLOWED;
	// On the stack and not cleared: only what pread fills is looked at.
	char data[kSniffSize];
	ssize_t size = pread(fd, data, sizeof(data), 0);
	if (size <= 0)
		return B_ENTRY_NOT_FOUND;
	std::vector<std::string> names = BPrivate::sniff_type_names(data, (size_t)size);
	return BPrivate::MimeDatabase::Default().FindInstalled(names, found) ? B_OK : B_ENTRY_NOT_FOUND;
}
