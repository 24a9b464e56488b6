/*
 * Gives tests an outside opinion on tags and attributes by asking other programs for them. Most
 * helpers build a shell command, pass each path through shell_quoted, run the command with
 * run_command or run_quietly and turn its printed text into strings or maps. The two typed writers
 * use BNode directly instead. Only encoded_audio keeps state between calls: the bytes of the files
 * already made, guarded by a mutex.
 */
#include "common/ExternalReaders.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <mutex>

#include <Node.h>
#include <TypeConstants.h>

#include "common/AudioFiles.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"

// Position links this array to kMutagenKeys: index 3 is the year in both, so an entry moved in one
// must be moved in the other.
const char* const kAttributeNames[7] = {"Audio:Artist",  "Audio:Album", "Audio:Title", "Audio:Year",
                                        "Audio:Comment", "Audio:Track", "Audio:Genre"};
const char* const kMutagenKeys[7] = {"artist",  "album", "title", "year",
                                     "comment", "track", "genre"};

// Prints one key=value line for each frame the tag holds. A file without a tag prints an error
// line but exits with 0, which lets mutagen_tags tell it from a script that failed.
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
	// A failed run drops what was printed before the failure and leaves "error" as the only key.
	if (status != 0) {
		tags["error"] = "mutagen failed";
		return tags;
	}
	for (const std::string& line : lines_of(output)) {
		// The first equals sign splits the line, so "title=a=b" gives "a=b" under "title". Lines
		// without one are skipped.
		size_t equals = line.find('=');
		if (equals != std::string::npos)
			tags[line.substr(0, equals)] = line.substr(equals + 1);
	}
	return tags;
}

// The extended attribute holds the type code in its first four bytes and the data after them,
// under the name with "user.haiku." in front. --only-values prints those bytes raw, without
// encoding them.
bool
getfattr_value(const std::string& path, const char* attribute, uint32* type, std::string* data)
{
	std::string command = "getfattr --only-values --absolute-names -n " +
	                      shell_quoted(std::string("user.haiku.") + attribute) + " " +
	                      shell_quoted(path) + " 2>/dev/null";
	int status;
	std::string raw = run_command(command, &status);
	// A value too short for a type code counts as absent. Both outputs keep their old contents on
	// this path.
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
	// An int32 attribute of another length than four bytes is not converted: its raw bytes are
	// returned as they are.
	if (type == B_INT32_TYPE && data.size() == sizeof(int32)) {
		int32 value;
		memcpy(&value, data.data(), sizeof(value));
		return std::to_string(value);
	}
	// Only one terminator is dropped, so "a" stored with or without its NUL reads the same, while
	// a second NUL would still show.
	if (type == B_STRING_TYPE && !data.empty() && data.back() == '\0')
		data.pop_back();
	return data;
}

static void
put_field(std::string* tag, size_t offset, size_t length, const char* text)
{
	// The resize pads short text with NULs and cuts long text, so exactly length bytes are
	// replaced and the tag stays at 128. "ab" in a 30-byte field becomes two letters and 28 NULs.
	std::string field(text);
	field.resize(length, '\0');
	tag->replace(offset, length, field);
}

std::string
id3v1_tag(const char* title, const char* artist, const char* album, const char* year,
          const char* comment, int track, int genre)
{
	// The comment takes 28 bytes from 97, which leaves byte 125 zero. In ID3v1.1 that zero marks
	// byte 126 as the track number.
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
	// The length counts the terminator, so "abc" is stored as four bytes.
	BNode node(path.c_str());
	node.WriteAttr(attribute, B_STRING_TYPE, 0, value, strlen(value) + 1);
}

bool
setfattr_string(const std::string& path, const char* attribute, const char* value)
{
	// Builds the same layout getfattr_value takes apart: type code, text, NUL. It goes over as hex
	// because a command-line argument cannot carry a NUL; the value "A" ends in 4100.
	uint32 type = B_STRING_TYPE;
	std::string bytes(reinterpret_cast<const char*>(&type), sizeof(type));
	bytes += value;
	bytes.push_back('\0');
	std::string hex = "0x";
	// The byte must be unsigned: a negative char would widen to ffffff.. and no longer fit the two
	// digits.
	for (unsigned char byte : bytes) {
		char digits[3];
		snprintf(digits, sizeof(digits), "%02x", byte);
		hex += digits;
	}
	return run_quietly(std::string("setfattr -n ") +
	                   shell_quoted(std::string("user.haiku.") + attribute) + " -v " + hex + " " +
	                   shell_quoted(path));
}

void
write_int32_attribute(const std::string& path, const char* attribute, int32 value)
{
	BNode node(path.c_str());
	node.WriteAttr(attribute, B_INT32_TYPE, 0, &value, sizeof(value));
}

static const char* const kFormatJudge = QUORVANE_SOURCE_DIR "/tests/common/format_tags_judge.py";

const char*
extension_of(EncodedFormat format)
{
	switch (format) {
		case EncodedFormat::kMp3:
			return "mp3";
		case EncodedFormat::kOgg:
			return "ogg";
		case EncodedFormat::kOpus:
			return "opus";
		case EncodedFormat::kFlac:
			return "flac";
		case EncodedFormat::kM4a:
		case EncodedFormat::kM4aMovieFirst:
			return "m4a";
	}
	return "";
}

static std::string
encoder_command(EncodedFormat format, const std::string& wave, const std::string& out)
{
	switch (format) {
		case EncodedFormat::kMp3:
			return "lame --quiet " + shell_quoted(wave) + " " + shell_quoted(out);
		case EncodedFormat::kOgg:
			return "oggenc -Q -o " + shell_quoted(out) + " " + shell_quoted(wave);
		case EncodedFormat::kOpus:
			return "opusenc --quiet " + shell_quoted(wave) + " " + shell_quoted(out);
		case EncodedFormat::kFlac:
			return "flac -s -f -o " + shell_quoted(out) + " " + shell_quoted(wave);
		case EncodedFormat::kM4a:
			return "ffmpeg -loglevel error -y -i " + shell_quoted(wave) + " -c:a aac " +
			       shell_quoted(out);
		case EncodedFormat::kM4aMovieFirst:
			return "ffmpeg -loglevel error -y -i " + shell_quoted(wave) +
			       " -c:a aac -movflags +faststart " + shell_quoted(out);
	}
	// Reached only by a value outside the enum. The command "false" fails, so encoded_audio gives
	// empty bytes for it.
	return "false";
}

std::string
encoded_audio(EncodedFormat format)
{
	// The lock is held while encoding, so two threads asking for one format run its encoder once.
	// An empty result is kept too: a failed encoder is not tried again in this process.
	static std::mutex lock;
	static std::map<EncodedFormat, std::string> made;
	std::lock_guard<std::mutex> guard(lock);
	auto found = made.find(format);
	if (found != made.end())
		return found->second;

	// Only the bytes are kept, so the folder goes at once and a test run leaves nothing behind.
	TempDir folder;
	std::string wave = folder.File("sound.wav");
	int status = 0;
	run_command("sox -n -r 44100 -c 2 -b 16 " + shell_quoted(wave) + " synth 1 sine 440 2>&1",
	            &status);
	// The extension matters: ffmpeg chooses the container from the output name.
	std::string out = folder.File((std::string("sound.") + extension_of(format)).c_str());
	run_command(encoder_command(format, wave, out) + " 2>&1", &status);
	std::string bytes = status == 0 ? read_file(out) : std::string();
	made[format] = bytes;
	return bytes;
}

bool
stream_is_sound(EncodedFormat format, const std::string& path)
{
	std::string command;
	switch (format) {
		case EncodedFormat::kMp3:
			command = std::string(QUORVANE_SYSTEM_PYTHON) +
			          " -c 'import sys, mutagen.mp3; mutagen.mp3.MP3(sys.argv[1])' ";
			break;
		case EncodedFormat::kOgg:
			command = "ogginfo -q ";
			break;
		case EncodedFormat::kOpus:
			command = "opusinfo -q ";
			break;
		case EncodedFormat::kFlac:
			command = "flac -s -t ";
			break;
		case EncodedFormat::kM4a:
		case EncodedFormat::kM4aMovieFirst:
			command = "ffprobe -v error ";
			break;
	}
	// A checker may print a complaint and still exit with 0, so its output is searched as well.
	// "rror" matches both "Error" and "error".
	int status;
	std::string output = run_command(command + shell_quoted(path) + " 2>&1", &status);
	return status == 0 && output.find("WARNING") == std::string::npos &&
	       output.find("rror") == std::string::npos;
}

std::map<std::string, FormatTagValues>
mutagen_format_tags(const std::vector<std::string>& paths)
{
	// All paths go to a single Python run, so a batch pays for one interpreter start.
	std::string command = std::string(QUORVANE_SYSTEM_PYTHON) + " " + kFormatJudge + " read";
	for (const std::string& path : paths)
		command += " " + shell_quoted(path);
	int status;
	std::string output = run_command(command, &status);
	std::map<std::string, FormatTagValues> tags;
	for (const std::string& line : lines_of(output)) {
		// A line is path, tab, key, tab, value. In "a.mp3\ttitle\tX" the tabs are at 5 and 11, so
		// the key is the five characters from 6. Later tabs stay in the value.
		size_t key = line.find('\t');
		size_t value = key != std::string::npos ? line.find('\t', key + 1) : std::string::npos;
		if (value != std::string::npos)
			tags[line.substr(0, key)][line.substr(key + 1, value - key - 1)] =
			    line.substr(value + 1);
	}
	// One failure marks every path, including those whose tags were already read.
	if (status != 0) {
		for (const std::string& path : paths)
			tags[path]["error"] = "mutagen failed";
	}
	return tags;
}

FormatTagValues
mutagen_format_tags(const std::string& path)
{
	// A path with no line in the output gives an empty map.
	return mutagen_format_tags(std::vector<std::string>{path})[path];
}

void
mutagen_write_format_tags(const std::string& path, const FormatTagValues& values)
{
	std::string command =
	    std::string(QUORVANE_SYSTEM_PYTHON) + " " + kFormatJudge + " write " + shell_quoted(path);
	for (const auto& [key, value] : values)
		command += " " + shell_quoted(key + "=" + value);
	int status;
	run_command(command, &status);
}
