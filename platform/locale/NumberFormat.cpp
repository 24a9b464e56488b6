#include <NumberFormat.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <QLocale>

#include <String.h>

BNumberFormat::BNumberFormat()
{
}

// The C locale (and C.UTF-8, which Qt takes for American English) writes bare digits.
static bool
is_c_locale()
{
	for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
		const char* value = getenv(variable);
		if (value != NULL && value[0] != '\0') {
			return strcmp(value, "C") == 0 || strcmp(value, "POSIX") == 0 ||
			       strncmp(value, "C.", 2) == 0;
		}
	}
	return true;
}

status_t
BNumberFormat::Format(BString& string, int32 value) const
{
	if (is_c_locale())
		string = std::to_string(value).c_str();
	else
		string = QLocale::system().toString(value).toUtf8().constData();
	return B_OK;
}
