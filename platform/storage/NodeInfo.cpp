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

#include "MimeDatabase.h"
#include "MimeSniffer.h"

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

status_t
BNodeInfo::GetType(char* type) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (type == nullptr)
		return B_BAD_VALUE;

	attr_info info;
	char buffer[B_MIME_TYPE_LENGTH] = {};
	if (fNode->GetAttrInfo(kTypeAttribute, &info) == B_OK && info.type == B_MIME_STRING_TYPE &&
	    info.size > 0 && info.size < B_MIME_TYPE_LENGTH &&
	    fNode->ReadAttr(kTypeAttribute, B_MIME_STRING_TYPE, 0, buffer, (size_t)info.size) > 0 &&
	    copy_type(buffer, type) == B_OK) {
		return B_OK;
	}

	memset(buffer, 0, sizeof(buffer));
	ssize_t length = fNode->_GetXattr(kDesktopTypeAttribute, buffer, sizeof(buffer) - 1);
	if (length > 0 && copy_type(std::string(buffer, strnlen(buffer, (size_t)length)), type) == B_OK)
		return B_OK;

	if (fNode->IsFile() && (_TypeFromExtension(type) == B_OK || _TypeFromContent(type) == B_OK)) {
		return B_OK;
	}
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
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	if (!BMimeType::IsValid(type))
		return B_BAD_VALUE;
	size_t length = strlen(type) + 1;
	ssize_t written = fNode->WriteAttr(kTypeAttribute, B_MIME_STRING_TYPE, 0, type, length);
	if (written < 0)
		return (status_t)written;
	return (size_t)written == length ? B_OK : B_ERROR;
}

status_t
BNodeInfo::_TypeFromExtension(char* type) const
{
	const char* leaf = strrchr(fNode->_Path(), '/');
	leaf = leaf != nullptr ? leaf + 1 : fNode->_Path();
	const char* dot = strrchr(leaf, '.');
	// A leading dot marks a hidden file, not an extension.
	if (dot == nullptr || dot == leaf || dot[1] == '\0')
		return B_ENTRY_NOT_FOUND;
	std::string found;
	status_t status = BPrivate::MimeDatabase::Default().TypeForExtension(dot + 1, &found);
	if (status != B_OK)
		return status;
	return copy_type(found, type);
}

status_t
BNodeInfo::_TypeFromContent(char* type) const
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
	std::string found;
	if (!BPrivate::MimeDatabase::Default().FindInstalled(names, &found))
		return B_ENTRY_NOT_FOUND;
	return copy_type(found, type);
}
