#ifndef EXTERNAL_READERS_H
#define EXTERNAL_READERS_H

#include <map>
#include <string>
#include <vector>

#include <SupportDefs.h>

// What python3-mutagen reads from a file's ID3v1 tag, under the keys "title", "artist",
// "album", "year", "comment", "track" and "genre" (only those the tag holds); the key
// "error" when it finds no tag.
std::map<std::string, std::string> mutagen_tags(const std::string& path);

// What getfattr reads for a typed attribute: its type code and its data. False when the
// file has no such attribute.
bool getfattr_value(const std::string& path, const char* attribute, uint32* type,
                    std::string* data);
// The attribute as text: a string without its terminator, an int32 in decimal; "(none)"
// when absent.
std::string getfattr_text(const std::string& path, const char* attribute);

// The seven fields' attribute names, and the keys mutagen_tags() gives them, in the
// stores' field order.
extern const char* const kAttributeNames[7];
extern const char* const kMutagenKeys[7];

// A 128-byte ID3v1.1 tag.
std::string id3v1_tag(const char* title, const char* artist, const char* album, const char* year,
                      const char* comment, int track, int genre);

// Typed attributes written through the platform, the way another program would.
void write_string_attribute(const std::string& path, const char* attribute, const char* value);
void write_int32_attribute(const std::string& path, const char* attribute, int32 value);
// A string attribute written by setfattr, as a user would from a shell; true when it ran.
bool setfattr_string(const std::string& path, const char* attribute, const char* value);

// Audio files made by the real encoders (lame, oggenc, opusenc, flac, ffmpeg) from one
// second of sound, once per test program.
enum class EncodedFormat
{
	kMp3,
	kOgg,
	kOpus,
	kFlac,
	kM4a,
	// As ffmpeg writes an M4A for streaming: the movie before the media data.
	kM4aMovieFirst
};
const char* extension_of(EncodedFormat format);
// The bytes of a fresh file of the format, as its encoder made it; empty when the encoder
// is missing.
std::string encoded_audio(EncodedFormat format);
// Whether the format's own checker (ogginfo, opusinfo, flac -t, ffprobe; mutagen for MP3)
// finds the stream sound.
bool stream_is_sound(EncodedFormat format, const std::string& path);

// What mutagen reads from each file's own tag (an MP3's ID3v2 tag): the keys "artist",
// "album", "title", "date", "comment", "track" and "genre" that it holds, "version" ("2.3",
// "2.4") for ID3v2, and "error" when it finds no tag.
typedef std::map<std::string, std::string> FormatTagValues;
FormatTagValues mutagen_format_tags(const std::string& path);
std::map<std::string, FormatTagValues> mutagen_format_tags(const std::vector<std::string>& paths);
// Sets those keys in the file's own tag through mutagen, the way another tagger would; an
// MP3's new tag is ID3v2.4 unless "id3version" is "3", with an ID3v1 tag beside it when
// "id3v1" is "yes"; "padding" is the room the tag leaves (mutagen's choice without it).
void mutagen_write_format_tags(const std::string& path, const FormatTagValues& values);

#endif // EXTERNAL_READERS_H
