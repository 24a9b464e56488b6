#include "common/ExternalReaders.h"

#include <stdio.h>
#include <string.h>

#include <Node.h>
#include <TypeConstants.h>

#include "common/RunCommand.h"

static const char* const kMutagenScript = R"(
import sys
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    tag = ID3(sys.argv[1])
except ID3NoHeaderError:
    print("error=no tag")
    sys.exit(0)
for frame, key in (("TIT2", "title"), ("TPE1", "artist"), ("TALB", "album"),
                   ("TDRC", "year"), ("TRCK", "track")):
    if frame in tag:
        print(key + "=" + str(tag[frame].text[0]))
comments = tag.getall("COMM")
if comments:
    print("comment=" + str(comments[0].text[0]))
if "TCON" in tag:
    print("genre=" + tag["TCON"].genres[0])
)";

std::map<std::string, std::string>
mutagen_tags(const std::string& path)
{
	std::string command = std::string(QUORVANE_SYSTEM_PYTHON) + " -c " +
	                      shell_quoted(kMutagenScript) + " " + shell_quoted(path);
	int status;
	std::string output = run_command(command, &status);
	std::map<std::string, std::string> tags;
	if (status != 0) {
		tags["error"] = "mutagen failed";
		return tags;
	}
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		std::string line = output.substr(start, end - start);
		size_t equals = line.find('=');
		if (equals != std::string::npos)
			tags[line.substr(0, equals)] = line.substr(equals + 1);
		start = end + 1;
	}
	return tags;
}

bool
getfattr_value(const std::string& path, const char* attribute, uint32* type, std::string* data)
{
	std::string command = "getfattr --only-values --absolute-names -n " +
	                      shell_quoted(std::string("user.haiku.") + attribute) + " " +
	                      shell_quoted(path) + " 2>/dev/null";
	int status;
	std::string raw = run_command(command, &status);
	if (status != 0 || raw.size() < sizeof(uint32))
		return false;
	memcpy(type, raw.data(), sizeof(uint32));
	*data = raw.substr(sizeof(uint32));
	return true;
}

std::string
getfattr_text(const std::string& path, const char* attribute)
{
	uint32 type;
	std::string data;
	if (!getfattr_value(path, attribute, &type, &data))
		return "(none)";
	if (type == B_INT32_TYPE && data.size() == sizeof(int32)) {
		int32 value;
		memcpy(&value, data.data(), sizeof(value));
		return std::to_string(value);
	}
	if (type == B_STRING_TYPE && !data.empty() && data.back() == '\0')
		data.pop_back();
	return data;
}

static void
put_field(std::string* tag, size_t offset, size_t length, const char* text)
{
	std::string field(text);
	field.resize(length, '\0');
	tag->replace(offset, length, field);
}

std::string
id3v1_tag(const char* title, const char* artist, const char* album, const char* year,
          const char* comment, int track, int genre)
{
	std::string tag(128, '\0');
	tag.replace(0, 3, "TAG");
	put_field(&tag, 3, 30, title);
	put_field(&tag, 33, 30, artist);
	put_field(&tag, 63, 30, album);
	put_field(&tag, 93, 4, year);
	put_field(&tag, 97, 28, comment);
	tag[126] = (char)track;
	tag[127] = (char)genre;
	return tag;
}

void
write_string_attribute(const std::string& path, const char* attribute, const char* value)
{
	BNode node(path.c_str());
	node.WriteAttr(attribute, B_STRING_TYPE, 0, value, strlen(value) + 1);
}

void
write_int32_attribute(const std::string& path, const char* attribute, int32 value)
{
	BNode node(path.c_str());
	node.WriteAttr(attribute, B_INT32_TYPE, 0, &value, sizeof(value));
}
