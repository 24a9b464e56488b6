#ifndef _NODE_INFO_H
#define _NODE_INFO_H

#include <SupportDefs.h>

#include <string>

class BNode;

// The file type of a node.
class BNodeInfo
{
public:
	BNodeInfo();
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	// Fills a buffer of B_MIME_TYPE_LENGTH bytes; an error for an untyped node. Looking
	// never writes to the node.
	virtual status_t GetType(char* type) const;
	// NULL removes the type.
	virtual status_t SetType(const char* type);

private:
	status_t _TypeFromAttribute(std::string* found) const;
	status_t _TypeFromDesktopAttribute(std::string* found) const;
	status_t _TypeFromName(std::string* found) const;
	status_t _TypeFromExtension(const char* leaf, std::string* found) const;
	status_t _TypeFromContent(std::string* found) const;

	BNode* fNode;
	status_t fStatus;
};

#endif // _NODE_INFO_H
