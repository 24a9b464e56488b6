/*
 * Feeds arbitrary bytes to BMessage as a flattened message. Input that the buffer form rejects
 * goes once through the stream form and ends there. Accepted input has its values read by name and
 * index, then is flattened and compared.
 */
#include <stddef.h>
#include <stdint.h>

#include <string>

#include <DataIO.h>
#include <Entry.h>
#include <Message.h>

// Whatever Unflatten accepts must read back and flatten again to the same bytes.
extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message;
	if (message.Unflatten((const char*)data, (ssize_t)size) != B_OK) {
		BMemoryIO stream(data, size);
		message.Unflatten(&stream);
		return 0;
	}

	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 j = 0; j < count; j++) {
			const void* value;
			ssize_t valueSize;
			message.FindData(name, type, j, &value, &valueSize);
			entry_ref ref;
			BMessage nested;
			if (type == B_REF_TYPE)
				message.FindRef(name, j, &ref);
			else if (type == B_MESSAGE_TYPE)
				message.FindMessage(name, j, &nested);
		}
	}

	std::string flat(message.FlattenedSize(), '\0');
	// The comparison covers length too, so input bytes missing from the new flat form also trap.
	if (message.Flatten(flat.data(), flat.size()) != B_OK ||
	    flat != std::string((const char*)data, size))
		__builtin_trap();
	return 0;
}
