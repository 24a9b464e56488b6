#ifndef HIDDEN_COPY_H
#define HIDDEN_COPY_H

#include <SupportDefs.h>

#include <set>
#include <string>

// The hidden copy a tag writer fills beside a file before it takes the file's place:
// ".NAME.XXXXXXXX.tmp", NAME the file's name cut to 200 bytes and XXXXXXXX eight lowercase
// hex digits. A copy left by a kill is never a song of the user's, and goes once the file
// it was made for is whole beside it.
class HiddenCopy
{
public:
	// Whether leaf is exactly such a name; what it holds of the original's name.
	static bool IsCopyName(const char* leaf, std::string* original = NULL);
	// Whether the copy named copyLeaf was made for the file named leaf.
	static bool IsCopyOf(const char* copyLeaf, const char* leaf);
	// Removes in folder the copies made for the files named in leaves where that file is
	// there, a regular file; how many went.
	static int32 RemoveLeftOvers(const char* folder, const std::set<std::string>& leaves);
};

#endif // HIDDEN_COPY_H
