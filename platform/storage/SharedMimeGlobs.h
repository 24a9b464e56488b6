#ifndef _SHARED_MIME_GLOBS_H
#define _SHARED_MIME_GLOBS_H

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace BPrivate {

// The file name globs of the desktop's shared MIME database (its "globs2" files), read
// once, so that a file name is matched on the caller's thread without asking Qt.
class SharedMimeGlobs
{
public:
	static SharedMimeGlobs& Default();

	// The types that the best-matching globs give the leaf name (highest weight, then the
	// longest pattern): one when the name is unambiguous, several when it is not, none
	// when no glob matches.
	std::vector<std::string> TypesFor(const char* leaf);

	// Reads the globs2 files of these data folders, the first foremost (for tests), or of
	// the desktop's data folders.
	void LoadFrom(const std::vector<std::string>& dataFolders);
	void Reload();

private:
	struct Glob
	{
		std::string type;
		std::string pattern;
		int weight;
		bool caseSensitive;
		// A run of plain ASCII characters that every name the pattern matches holds (lower
		// case where the glob ignores case), so that most names skip the full match.
		std::string literal;
	};
	struct Best
	{
		int weight = -1;
		size_t length = 0;
		std::vector<std::string> types;
		void Offer(const Glob& glob);
	};

	SharedMimeGlobs() = default;

	void _Load(const std::vector<std::string>& dataFolders);
	void _LoadFile(const std::string& path, std::unordered_set<std::string>* typesDone);
	void _Add(const Glob& glob);

	std::once_flag fLoaded;
	std::mutex fLock;
	// "*.ext" patterns under the lower-case "ext", and names without wildcards under the
	// lower-case name; all other patterns are matched one by one.
	std::unordered_map<std::string, std::vector<Glob>> fSuffixes;
	std::unordered_map<std::string, std::vector<Glob>> fLiterals;
	std::vector<Glob> fOthers;
};

} // namespace BPrivate

#endif // _SHARED_MIME_GLOBS_H
