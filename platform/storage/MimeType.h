#ifndef _MIME_TYPE_H
#define _MIME_TYPE_H

#include <Mime.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BBitmap;
class BMessage;

// A type in the file type database.
class BMimeType
{
public:
	BMimeType();
	BMimeType(const char* mimeType);
	virtual ~BMimeType();

	BMimeType(const BMimeType&) = delete;
	BMimeType& operator=(const BMimeType&) = delete;

	status_t SetTo(const char* mimeType);
	void Unset();
	status_t InitCheck() const;

	const char* Type() const;
	bool IsValid() const;
	bool IsSupertypeOnly() const;
	static bool IsValid(const char* mimeType);

	bool IsInstalled() const;
	status_t Install();
	status_t Delete();

	// An installed type without attribute information answers an empty message.
	status_t GetAttrInfo(BMessage* info) const;
	status_t SetAttrInfo(const BMessage* info);

	// Icons are B_CMAP8 bitmaps of 32 by 32 (B_LARGE_ICON) or 16 by 16 (B_MINI_ICON); a
	// NULL icon removes it.
	status_t GetIcon(BBitmap* icon, icon_size size) const;
	status_t SetIcon(const BBitmap* icon, icon_size size);

	// The strings under "extensions".
	status_t GetFileExtensions(BMessage* extensions) const;
	status_t SetFileExtensions(const BMessage* extensions);

	status_t GetShortDescription(char* description) const;
	status_t SetShortDescription(const char* description);
	status_t GetLongDescription(char* description) const;
	status_t SetLongDescription(const char* description);

	status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
	status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);

private:
	status_t _GetString(const char* field, char* buffer) const;
	status_t _SetString(const char* field, const char* value);

	char fType[B_MIME_TYPE_LENGTH];
	status_t fStatus;
};

#endif // _MIME_TYPE_H
