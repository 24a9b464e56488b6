#ifndef JOURNAL_KEY_H
#define JOURNAL_KEY_H

#include <SupportDefs.h>

#include <string>

class BString;

// The user's own secret that signs every journal of this program, so that undo acts on no
// journal it did not write: random bytes in a file of the state folder, the user's alone,
// made on first use.
class JournalKey
{
public:
	static constexpr size_t kKeySize = 32;
	static constexpr const char* kFileName = "journal.key";

	// The key of the state folder, made there when there is none; fails with a message for
	// the user when it cannot be made or is not the user's alone.
	static status_t Get(std::string* key, BString* error);
};

#endif // JOURNAL_KEY_H
