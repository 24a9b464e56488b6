#ifndef EXTERNAL_READERS_H
#define EXTERNAL_READERS_H

#include <map>
#include <string>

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

// A 128-byte ID3v1.1 tag.
std::string id3v1_tag(const char* title, const char* artist, const char* album, const char* year,
                      const char* comment, int track, int genre);

// Typed attributes written through the platform, the way another program would.
void write_string_attribute(const std::string& path, const char* attribute, const char* value);
void write_int32_attribute(const std::string& path, const char* attribute, int32 value);

#endif // EXTERNAL_READERS_H
