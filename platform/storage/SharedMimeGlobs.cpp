/*
 * Matches file names against the desktop's MIME globs. Loading reads the globs2 file of each data
 * folder in order of precedence and sorts the globs into two hash maps and a list. TypesFor()
 * loads them on first use, gathers candidates from all three and lets Best keep the strongest.
 * fLock covers both loading and matching, so a reload never shows a half-filled table.
 */
#include "SharedMimeGlobs.h"

#include <fnmatch.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <sstream>
#include <unordered_set>

#include "RegularFile.h"

namespace BPrivate {

namespace {

// No globs2 file of a real system is near this.
const off_t kMaxGlobsSize = 16 * 1024 * 1024;
const char kNoGlobs[] = "__NOGLOBS__";

std::string
lower(const std::string& text)
{
	// Changes ASCII letters only, whatever the locale; bytes of other characters stay as they are.
	std::string result = text;
	for (char& c : result) {
		if (c >= 'A' && c <= 'Z')
			c = (char)(c - 'A' + 'a');
	}
	return result;
}

bool
has_wildcard(const std::string& text)
{
	return text.find_first_of("*?[") != std::string::npos;
}

bool
is_ascii(const std::string& text)
{
	for (char c : text) {
		if ((unsigned char)c >= 0x80)
			return false;
	}
	return true;
}

// The longest run of plain ASCII characters before the pattern's first bracket or escape,
// whose syntax is not followed further: any such run matches itself alone.
std::string
longest_literal(const std::string& pattern)
{
	// For "a*bcd?ef" the runs are "a", "bcd" and "ef", and "bcd" is returned. A pattern that
	// starts with a bracket gives an empty string.
	std::string best;
	std::string run;
	for (char c : pattern) {
		if (c == '[' || c == '\\' || (unsigned char)c >= 0x80)
			break;
		if (c == '*' || c == '?') {
			if (run.size() > best.size())
				best = run;
			run.clear();
		} else {
			run += c;
		}
	}
	return run.size() > best.size() ? run : best;
}

// The freedesktop data folders, the user's own first.
std::vector<std::string>
data_folders()
{
	std::vector<std::string> folders;
	const char* dataHome = getenv("XDG_DATA_HOME");
	const char* home = getenv("HOME");
	// Relative paths are ignored here and in the list below; a relative XDG_DATA_HOME falls back
	// to the folder under HOME.
	if (dataHome != nullptr && dataHome[0] == '/')
		folders.push_back(dataHome);
	else if (home != nullptr && home[0] == '/')
		folders.push_back(std::string(home) + "/.local/share");
	const char* dataDirs = getenv("XDG_DATA_DIRS");
	std::string list =
	    dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
	std::stringstream stream(list);
	std::string folder;
	while (std::getline(stream, folder, ':')) {
		if (!folder.empty() && folder[0] == '/')
			folders.push_back(folder);
	}
	return folders;
}

} // namespace

SharedMimeGlobs&
SharedMimeGlobs::Default()
{
	static SharedMimeGlobs* sGlobs = new SharedMimeGlobs;
	return *sGlobs;
}

std::vector<std::string>
SharedMimeGlobs::TypesFor(const char* leaf)
{
	std::call_once(fLoaded, [this] {
		std::lock_guard<std::mutex> guard(fLock);
		_Load(data_folders());
	});
	std::lock_guard<std::mutex> guard(fLock);
	std::string name = leaf;
	std::string lowerName = lower(name);
	Best best;
	auto literal = fLiterals.find(lowerName);
	if (literal != fLiterals.end()) {
		// The key is lower case, so a case-sensitive glob found by it must still equal the name as
		// written.
		for (const Glob& glob : literal->second) {
			if (!glob.caseSensitive || glob.pattern == name)
				best.Offer(glob);
		}
	}
	// A leading dot marks a hidden file, not an extension.
	for (size_t dot = name.find('.', 1); dot != std::string::npos; dot = name.find('.', dot + 1)) {
		// Each dot is tried, the longest suffix first: "a.tar.gz" looks up "tar.gz", then "gz".
		auto suffix = fSuffixes.find(lowerName.substr(dot + 1));
		if (suffix == fSuffixes.end())
			continue;
		for (const Glob& glob : suffix->second) {
			// Compares the name from its dot with the pattern after its "*", in the original case:
			// "x.c" finds the glob "*.C" under "c" but does not match it if that glob is
			// case-sensitive.
			if (!glob.caseSensitive || name.compare(dot, std::string::npos, glob.pattern, 1) == 0)
				best.Offer(glob);
		}
	}
	// Ignoring case is left to the full match for other names: it folds more than ASCII.
	bool ascii = is_ascii(name);
	// An empty literal is found in every name, so a glob without one goes on to fnmatch().
	for (const Glob& glob : fOthers) {
		if ((glob.caseSensitive || ascii) &&
		    (glob.caseSensitive ? name : lowerName).find(glob.literal) == std::string::npos)
			continue;
		if (fnmatch(glob.pattern.c_str(), leaf, glob.caseSensitive ? 0 : FNM_CASEFOLD) == 0)
			best.Offer(glob);
	}
	return best.types;
}

void
SharedMimeGlobs::LoadFrom(const std::vector<std::string>& dataFolders)
{
	// Uses up the once flag, so that a later first TypesFor() does not load the desktop's folders
	// over these.
	std::call_once(fLoaded, [] {});
	std::lock_guard<std::mutex> guard(fLock);
	_Load(dataFolders);
}

void
SharedMimeGlobs::Reload()
{
	LoadFrom(data_folders());
}

void
SharedMimeGlobs::_Load(const std::vector<std::string>& dataFolders)
{
	fSuffixes.clear();
	fLiterals.clear();
	fOthers.clear();
	// Shared by all the files of one load, so that earlier folders can hide types in later ones.
	std::unordered_set<std::string> typesDone;
	for (const std::string& folder : dataFolders)
		_LoadFile(folder + "/mime/globs2", &typesDone);
}

void
SharedMimeGlobs::Best::Offer(const Glob& glob)
{
	// With equal weights, "*.tar.gz" (8 characters) makes a later "*.gz" (4) return here. A
	// stronger glob clears the list, an equal one adds its type, once.
	if (glob.weight < weight || (glob.weight == weight && glob.pattern.size() < length))
		return;
	if (glob.weight > weight || glob.pattern.size() > length)
		types.clear();
	weight = glob.weight;
	length = glob.pattern.size();
	if (std::find(types.begin(), types.end(), glob.type) == types.end())
		types.push_back(glob.type);
}

// Lines are "weight:type:pattern[:flags]". A type that a folder gives globs for (or
// __NOGLOBS__) takes none from the folders after it.
void
SharedMimeGlobs::_LoadFile(const std::string& path, std::unordered_set<std::string>* typesDone)
{
	std::string data;
	// A folder without a readable globs2 file is skipped, and the others still count.
	if (read_regular_file(path, kMaxGlobsSize, LinkPolicy::kFollow, &data) != B_OK)
		return;
	std::unordered_set<std::string> typesHere;
	std::stringstream lines(data);
	std::string line;
	while (std::getline(lines, line)) {
		if (line.empty() || line[0] == '#')
			continue;
		std::vector<std::string> fields;
		std::stringstream parts(line);
		std::string field;
		while (std::getline(parts, field, ':'))
			fields.push_back(field);
		if (fields.size() < 3 || fields[1].empty() || fields[2].empty())
			continue;
		const std::string& type = fields[1];
		if (typesDone->count(type) > 0)
			continue;
		// Recorded before the marker check, so that __NOGLOBS__ alone hides the type in later
		// folders. It goes to typesDone only after the whole file, or the type's second line here
		// would be skipped.
		typesHere.insert(type);
		if (fields[2] == kNoGlobs)
			continue;
		Glob glob;
		glob.type = type;
		glob.pattern = fields[2];
		glob.weight = atoi(fields[0].c_str());
		glob.caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
		_Add(glob);
	}
	typesDone->insert(typesHere.begin(), typesHere.end());
}

void
SharedMimeGlobs::_Add(const Glob& glob)
{
	const std::string& pattern = glob.pattern;
	// "Makefile" goes under "makefile" and "*.C" under "c", while "README*", "*.[ch]" and a bare
	// "*." go to the list that is matched one by one.
	if (!has_wildcard(pattern))
		fLiterals[lower(pattern)].push_back(glob);
	else if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
	         !has_wildcard(pattern.substr(2)))
		fSuffixes[lower(pattern.substr(2))].push_back(glob);
	else {
		fOthers.push_back(glob);
		Glob& added = fOthers.back();
		added.literal = longest_literal(pattern);
		if (!added.caseSensitive)
			added.literal = lower(added.literal);
	}
}

} // namespace BPrivate
