#ifndef _CATALOG_H
#define _CATALOG_H

#include <string>
#include <unordered_map>
#include <vector>

#include <SupportDefs.h>

// The texts the user sees, in the user's language. The English texts are the keys. A file
// that marks texts names its context after its includes:
//	#undef B_TRANSLATION_CONTEXT
//	#define B_TRANSLATION_CONTEXT "AppView"
// and scripts/translations collects what it marks into the catalogs (data/locale/*.po).
class BCatalog
{
public:
	// The catalog of the languages the user asks for, in the order of LANGUAGE (a list),
	// then the first of LC_ALL, LC_MESSAGES and LANG; the first one shipped wins, and
	// English (or "C") ends the search. Loaded once, on first use, from any thread.
	static const BCatalog* Default();

	// For tests (no BeOS counterpart): the catalog that these languages give from folder, a
	// tree of LANGUAGE/LC_MESSAGES/quorvane.mo as gettext keeps it.
	BCatalog(const std::vector<std::string>& languages, const char* folder);

	// The text in the catalog's language, or the text itself where it has none.
	const char* GetString(const char* string, const char* context) const;
	// The language of the texts, such as "de"; "" for English.
	const char* Language() const;

	// The languages the environment asks for, first choice first.
	static std::vector<std::string> RequestedLanguages();

private:
	BCatalog();
	bool _Load(const std::vector<std::string>& languages, const char* folder);
	bool _LoadFile(const std::string& path);

	std::string fLanguage;
	std::unordered_map<std::string, std::string> fTexts;
};

#define B_TRANSLATE(string) BCatalog::Default()->GetString((string), B_TRANSLATION_CONTEXT)
#define B_TRANSLATE_CONTEXT(string, context) BCatalog::Default()->GetString((string), (context))
// A text marked elsewhere with B_TRANSLATE_MARK in the same context.
#define B_TRANSLATE_NOCOLLECT(string) B_TRANSLATE(string)
// Collected, but left as it is here: for tables and constants, translated where shown.
#define B_TRANSLATE_MARK(string) string
#define B_TRANSLATE_MARK_CONTEXT(string, context) string

#endif // _CATALOG_H
