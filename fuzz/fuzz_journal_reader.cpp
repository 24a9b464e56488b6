// The journal's loading on any bytes. The records are signed with the fuzzer's key as
// they stand, so that the decoders behind the signatures are reached; an input whose first
// byte is odd is taken unsigned. Whatever loads must be sound by its kinds' rules.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include <DataIO.h>
#include <String.h>

#include "panels/JournalFormat.h"
#include "panels/JournalReader.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	static const std::string kKey(32, 'k');
	bool sign = (data[0] & 1) == 0;
	std::string bytes((const char*)data + 1, size - 1);
	JournalFormat::Chain chain;
	BString error;
	if (sign && JournalFormat::ReadHeader(bytes.data(), bytes.size(), kKey, &chain, &error) == B_OK)
		JournalFormat::Sign(&chain, &bytes, JournalFormat::kHeaderSize);

	BMemoryIO input(bytes.data(), bytes.size());
	JournalReader reader;
	if (reader.Parse(&input, (off_t)bytes.size(), kKey, &error) != B_OK) {
		if (reader.CountFiles() != 0 || error.Length() == 0)
			abort();
		return 0;
	}
	for (int32 i = 0; i < reader.CountFiles(); i++) {
		if (!JournalFormat::IsSound(reader.FileAt(i)))
			abort();
	}
	return 0;
}
