#ifndef MP3_FIXTURE_H
#define MP3_FIXTURE_H

#include <functional>
#include <string>

// Small files for the tag store's tests: an MPEG frame header and some recognisable audio
// bytes, with or without a 128-byte tag at the end.
namespace mp3_fixture {

// A frame header followed by padding, size bytes in all.
std::string Audio(size_t size = 417);

// A 128-byte ID3v1.1 tag; texts are cut or padded with 0 bytes to their field widths.
struct TagFields
{
	std::string title;
	std::string artist;
	std::string album;
	std::string year;
	std::string comment;
	int trackMarker = 0;
	int track = 0;
	int genre = 0;
};
std::string Tag(const TagFields& fields);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Runs check as an unprivileged user when the tests run as root, so that file permissions
// hold; the result is check's return value (or -1 when it could not be run).
int RunUnprivileged(const std::function<int()>& check);

} // namespace mp3_fixture

#endif // MP3_FIXTURE_H
