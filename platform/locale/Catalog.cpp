#include <Catalog.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

const char* const kDomain = "quorvane";
const uint32 kMagic = 0x950412de;
const uint32 kSwappedMagic = 0xde120495;
// A catalog is a few hundred texts; anything far larger is not one of ours.
const size_t kMaxCatalogSize = 16 << 20;

uint32
swapped(uint32 value)
{
	return __builtin_bswap32(value);
}

// The folders that may hold the catalogs: beside an installed program, in the build tree,
// and where the build says they are installed.
std::vector<std::string>
catalog_folders()
{
	std::vector<std::string> folders;
	char executable[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	if (length > 0) {
		std::string path(executable, size_t(length));
		std::string bin = path.substr(0, path.rfind('/'));
		folders.push_back(bin + "/../share/locale");
		folders.push_back(bin + "/../locale");
	}
	folders.push_back(QUORVANE_LOCALE_DIR);
	return folders;
}

bool
is_english(const std::string& language)
{
	return language == "C" || language == "POSIX" || language.compare(0, 2, "C.") == 0 ||
	       language == "en" || language.compare(0, 3, "en_") == 0 ||
	       language.compare(0, 3, "en.") == 0 || language.compare(0, 3, "en@") == 0;
}

// "de_DE.UTF-8@euro" is looked for as "de_DE" and then as "de".
std::vector<std::string>
variants_of(const std::string& language)
{
	std::string name = language.substr(0, language.find_first_of(".@"));
	std::vector<std::string> variants{name};
	size_t territory = name.find('_');
	if (territory != std::string::npos)
		variants.push_back(name.substr(0, territory));
	return variants;
}

} // namespace

BCatalog::BCatalog()
{
}

BCatalog::BCatalog(const std::vector<std::string>& languages, const char* folder)
{
	_Load(languages, folder);
}

const BCatalog*
BCatalog::Default()
{
	static const BCatalog* sDefault = [] {
		BCatalog* catalog = new BCatalog;
		std::vector<std::string> languages = RequestedLanguages();
		for (const std::string& folder : catalog_folders()) {
			if (catalog->_Load(languages, folder.c_str()))
				break;
		}
		return catalog;
	}();
	return sDefault;
}

const char*
BCatalog::GetString(const char* string, const char* context) const
{
	if (string == NULL || fTexts.empty())
		return string;
	// gettext's key for a text with a context.
	std::string key = context != NULL ? std::string(context) + '\004' + string : string;
	auto found = fTexts.find(key);
	return found != fTexts.end() ? found->second.c_str() : string;
}

const char*
BCatalog::Language() const
{
	return fLanguage.c_str();
}

std::vector<std::string>
BCatalog::RequestedLanguages()
{
	std::vector<std::string> languages;
	const char* list = getenv("LANGUAGE");
	for (const char* start = list; start != NULL && *start != '\0';) {
		const char* end = strchr(start, ':');
		size_t length = end != NULL ? size_t(end - start) : strlen(start);
		if (length > 0)
			languages.emplace_back(start, length);
		start = end != NULL ? end + 1 : NULL;
	}
	for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
		const char* value = getenv(variable);
		if (value != NULL && value[0] != '\0') {
			languages.emplace_back(value);
			break;
		}
	}
	return languages;
}

bool
BCatalog::_Load(const std::vector<std::string>& languages, const char* folder)
{
	for (const std::string& language : languages) {
		if (is_english(language))
			return false;
		for (const std::string& variant : variants_of(language)) {
			std::string path =
			    std::string(folder) + "/" + variant + "/LC_MESSAGES/" + kDomain + ".mo";
			if (_LoadFile(path)) {
				fLanguage = variant;
				return true;
			}
		}
	}
	return false;
}

// A gettext catalog: a header, then two tables of (length, offset) pairs, the keys and
// their translations. Every length and offset is checked against the file.
bool
BCatalog::_LoadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		return false;
	std::string bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
	if (bytes.size() < 20 || bytes.size() > kMaxCatalogSize)
		return false;

	auto word = [&](size_t offset, bool swap, uint32* value) {
		if (offset > bytes.size() || bytes.size() - offset < 4)
			return false;
		memcpy(value, bytes.data() + offset, 4);
		if (swap)
			*value = swapped(*value);
		return true;
	};
	uint32 magic;
	word(0, false, &magic);
	if (magic != kMagic && magic != kSwappedMagic)
		return false;
	bool swap = magic == kSwappedMagic;
	uint32 count, keys, values;
	if (!word(8, swap, &count) || !word(12, swap, &keys) || !word(16, swap, &values))
		return false;

	auto text = [&](uint32 table, uint32 index, std::string* result) {
		uint32 length, offset;
		size_t entry = size_t(table) + size_t(index) * 8;
		if (!word(entry, swap, &length) || !word(entry + 4, swap, &offset) ||
		    offset > bytes.size() || bytes.size() - offset < length)
			return false;
		// A plural entry holds its forms one after another; the first is the one used.
		result->assign(bytes.data() + offset, strnlen(bytes.data() + offset, length));
		return true;
	};
	std::unordered_map<std::string, std::string> texts;
	for (uint32 index = 0; index < count; index++) {
		std::string key, value;
		if (!text(keys, index, &key) || !text(values, index, &value))
			return false;
		if (!key.empty() && !value.empty())
			texts[key] = value;
	}
	fTexts.swap(texts);
	return true;
}
