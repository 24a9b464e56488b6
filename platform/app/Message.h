/*
 * Defines a message object that carries a command code and named lists of typed values, and that
 * can be turned into bytes and rebuilt from them. Values go in through the Add calls, come back by
 * name, type and index through the Find calls, and change through Replace and Remove. The typed
 * calls stand beside raw AddData, FindData and ReplaceData, which take a type code and a byte
 * count. Field storage sits behind one private pointer, while the drop position is set from
 * outside the class and read back through WasDropped and DropPoint.
 */
#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <AppDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

// Declared without a definition because they appear below only as pointers; code that creates or
// reads one needs its own header.
class BDataIO;
struct entry_ref;

namespace BPrivate {
class MessageData;
}

// A what code and named, typed fields; every Add appends one more value under its name.
class BMessage
{
public:
	BMessage();
	// Not explicit, so a plain number converts silently: a function taking const BMessage& also
	// accepts a bare uint32 code.
	BMessage(uint32 what);
	// Copying needs its own code, here and in operator=, because a memberwise copy would leave two
	// messages holding the same fData.
	BMessage(const BMessage& other);
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	uint32 what;

	// Information about the fields.
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
	                 int32* countFound = NULL) const;
	// Differs from the next overload only in the third pointer's type. A two-argument call lands
	// here through the default, but a literal NULL as third argument is ambiguous and does not
	// compile.
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	bool HasData(const char* name, type_code type = B_ANY_TYPE, int32 index = 0) const;
	void PrintToStream() const;

	status_t RemoveName(const char* name);
	// Leaving out the index targets the first value only; RemoveName takes the whole field with
	// all its values.
	status_t RemoveData(const char* name, int32 index = 0);
	status_t MakeEmpty();

	// Drag and drop.
	bool WasDropped() const;
	BPoint DropPoint(BPoint* offset = NULL) const;

	// The flattened form.
	ssize_t FlattenedSize() const;
	// Size the buffer with FlattenedSize first, and add or remove nothing in between, or that size
	// no longer matches.
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;
	// Not const, unlike Flatten: it overwrites this object's own state, so check the status before
	// reading fields.
	status_t Unflatten(const char* buffer, ssize_t size);
	status_t Unflatten(BDataIO* stream);

	// Adding.
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	                 bool isFixedSize = true, int32 count = 1);
	status_t AddRect(const char* name, BRect rect);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddString(const char* name, const char* string);
	status_t AddInt8(const char* name, int8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	// Stores the address, not what it points to, so the target must stay alive until the receiver
	// is finished with it.
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddMessage(const char* name, const BMessage* message);
	status_t AddRef(const char* name, const entry_ref* ref);

	// Finding: a missing name, another type or an index past the last value is an error.
	status_t FindData(const char* name, type_code type, int32 index, const void** data,
	                  ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	// Hands back a read-only pointer rather than filling a caller's buffer; do not free it, and
	// copy the text if it must outlast the message.
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	// Fills a message the caller already owns, so there is nothing to free afterwards.
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;

	// Replacing the value at an index (0 when not given).
	status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
	                     ssize_t numBytes);
	status_t ReplaceRect(const char* name, BRect rect);
	status_t ReplaceRect(const char* name, int32 index, BRect rect);
	status_t ReplacePoint(const char* name, BPoint point);
	status_t ReplacePoint(const char* name, int32 index, BPoint point);
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	status_t ReplaceInt32(const char* name, int32 value);
	// The index comes before the value and both are int32, so swapped arguments still compile.
	// With (name, 2, 7) the third value becomes 7; the two-argument form with 7 changes the first.
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);

	// Convenience lookups with a default.
	int32 GetInt32(const char* name, int32 defaultValue) const;
	bool GetBool(const char* name, bool defaultValue) const;
	// No status is returned, so a stored value equal to the default looks the same as a missing
	// one. The result can be defaultValue itself, which must therefore live as long as the result
	// is used.
	const char* GetString(const char* name, const char* defaultValue) const;

private:
	// Lets the storage class reach fData. The free function set_message_drop_point is not a
	// friend, so it cannot touch that pointer directly.
	friend class BPrivate::MessageData;

	BPrivate::MessageData* fData;
};

namespace BPrivate {

// For the platform's input code: marks a message as dropped at a point (window
// coordinates of the view it is sent to).
void set_message_drop_point(BMessage* message, BPoint where);

} // namespace BPrivate

#endif // _MESSAGE_H
