#include "MimeSniffer.h"

#include <string.h>

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

namespace BPrivate {

namespace {

// Desktop names and the database's names for the same types.
struct TypeAlias
{
	const char* desktop;
	const char* database;
};

const TypeAlias kAliases[] = {
    {"audio/mpeg", "audio/x-mpeg"},    {"audio/x-vorbis+ogg", "audio/x-vorbis"},
    {"audio/ogg", "audio/x-vorbis"},   {"audio/vorbis", "audio/x-vorbis"},
    {"audio/flac", "audio/x-flac"},    {"audio/wav", "audio/x-wav"},
    {"audio/vnd.wave", "audio/x-wav"}, {"audio/aiff", "audio/x-aiff"},
};

void
add_with_alias(std::vector<std::string>* names, const QString& name)
{
	std::string text = name.toStdString();
	names->push_back(text);
	for (const TypeAlias& alias : kAliases) {
		if (text == alias.desktop)
			names->push_back(alias.database);
	}
}

} // namespace

std::vector<std::string>
sniff_type_names(const void* data, size_t size)
{
	std::vector<std::string> names;
	if (data == nullptr || size == 0)
		return names;
	QMimeDatabase database;
	QMimeType type = database.mimeTypeForData(
	    QByteArray::fromRawData(static_cast<const char*>(data), (qsizetype)size));
	if (!type.isValid() || type.isDefault())
		return names;
	add_with_alias(&names, type.name());
	for (const QString& alias : type.aliases())
		add_with_alias(&names, alias);
	return names;
}

} // namespace BPrivate
