#ifndef AUDIO_ATTRIBUTE_H
#define AUDIO_ATTRIBUTE_H

#include <SupportDefs.h>

#include <string>

class BFile;
class BMessage;
class BMimeType;

// One typed attribute of a file, such as "Audio:Artist", with its value as text. The type
// stored in the file decides how a read converts it; the declared type decides what a
// write stores. The file is borrowed and must stay open while the attribute is used.
class AudioAttribute
{
public:
	AudioAttribute(BFile* file, const char* displayName, const char* name, unsigned long type);
	virtual ~AudioAttribute();

	virtual const char* Value();
	// A null or empty text leaves no value; any other is trimmed of surrounding white space.
	virtual void SetValue(const char* text);
	virtual status_t Read();
	virtual status_t Write();
	// The bytes the last Write() stored, all of them and nothing else, or NULL when there
	// was none or it failed.
	const std::string* Written() const { return fWriteKnown ? &fWritten : nullptr; }

	// Whether the file's file type declares this attribute, and declaring it there.
	bool Exists();
	status_t Create();
	// The same against a file type and its attribute information fetched once by
	// GetFileTypeInfo(), so that a store looks its file's type up once for all its fields;
	// Create() adds the entry to info as well as to the type.
	bool Exists(const BMessage* info);
	status_t Create(BMimeType* type, BMessage* info);
	status_t GetFileTypeInfo(BMimeType* type, BMessage* info);

	const char* Name() const { return fName; }
	// Whether the file holds the attribute, as a listing of the file's attributes said:
	// Read() asks the file only for one it holds. Listed until told otherwise.
	void SetListed(bool listed);

	bool IsIndexed(dev_t device);
	status_t Index(dev_t device);
	status_t RemoveIndex(dev_t device);

private:
	AudioAttribute(const AudioAttribute&) = delete;
	AudioAttribute& operator=(const AudioAttribute&) = delete;

	status_t _ReadString(off_t size);
	status_t _ReadInt32();
	bool _Declares(const BMessage* info);
	status_t _Declare(BMimeType* type, BMessage* info);

	static const int kNameLength = 256;

	BFile* fFile;
	char fDisplayName[kNameLength];
	char fName[kNameLength];
	uint32 fType;
	char* fValue;
	bool fListed;
	std::string fWritten;
	bool fWriteKnown;
};

#endif // AUDIO_ATTRIBUTE_H
