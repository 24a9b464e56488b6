// Makes the benchmarks' files: MP3s that start with a valid MPEG-1 Layer III frame, some
// with an ID3v1.1 tag, Ogg Vorbis files that start with a valid identification page, and
// other files (text, PNG images), flat or in a folder tree of genre/artist/album.
//
//   make_data tree FOLDER AUDIO OTHER   a library tree: AUDIO audio files, OTHER others
//   make_data mp3 FOLDER COUNT          flat MP3s, every second one with a tag
//   make_data tagged FOLDER COUNT       flat MP3s, each with a tag
//   make_data names FOLDER COUNT        untagged MP3s named "Artist - Album - 03 - Title.mp3"
//   make_data attributes FOLDER COUNT   MP3s whose attributes and tag hold the same four
//                                       fields (Artist, Album, Track, Title)
//   make_data empty FOLDER COUNT        empty files named *.mp3, for the memory workload
//   make_data id3v2 FOLDER COUNT        MP3s with an ID3v2.3 tag of all seven fields and no
//                                       ID3v1 tag
//   make_data vorbis FOLDER COUNT OGG   copies of the Ogg Vorbis file OGG, each with Vorbis
//                                       comments of all seven fields, written by the
//                                       program's own store: oggenc leaves no room in its
//                                       comment packet, the store's first write does
//   make_data flac FOLDER COUNT FLAC    the same from the FLAC file FLAC
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/FormatTags.h"

namespace {

const uint32_t kStringType = 0x43535452; // 'CSTR'
const uint32_t kInt32Type = 0x4c4f4e47;  // 'LONG'
const int kTagSize = 128;
// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding, joint stereo: 144 * 128000 / 44100.
const uint8_t kFrameHeader[4] = {0xff, 0xfb, 0x90, 0x64};
const size_t kFrameSize = 417;
// Readers find the stream by two frames in a row.
const int kFrames = 2;
const int kAlbumsPerArtist = 4;
const int kArtistsPerGenre = 10;
const int kFilesPerAlbum = 20;

struct Genre
{
	int number;
	const char* name;
};

const Genre kGenres[] = {{0, "Blues"}, {8, "Jazz"}, {13, "Pop"}, {17, "Rock"}, {24, "Soundtrack"}};
const int kGenreCount = sizeof(kGenres) / sizeof(kGenres[0]);

struct Song
{
	std::string artist;
	std::string album;
	std::string title;
	std::string year;
	std::string comment;
	int track;
	Genre genre;
};

Song
song_for(int index)
{
	Song song;
	song.artist = "Artist " + std::to_string(index / 80);
	song.album = "Album " + std::to_string(index / 20);
	song.title = "Title " + std::to_string(index);
	song.year = std::to_string(1960 + index % 60);
	song.comment = "Made for the benchmarks";
	song.track = 1 + index % 20;
	song.genre = kGenres[index % kGenreCount];
	return song;
}

std::string
two_digits(int number)
{
	char text[16];
	snprintf(text, sizeof(text), "%02d", number);
	return text;
}

bool
write_file(const std::string& path, const std::string& bytes)
{
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (fd < 0) {
		fprintf(stderr, "make_data: cannot create %s: %s\n", path.c_str(), strerror(errno));
		return false;
	}
	bool done = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
	close(fd);
	if (!done)
		fprintf(stderr, "make_data: cannot write %s\n", path.c_str());
	return done;
}

bool
make_folder(const std::string& path)
{
	if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
		return true;
	fprintf(stderr, "make_data: cannot create %s: %s\n", path.c_str(), strerror(errno));
	return false;
}

void
put_field(std::string& tag, size_t offset, size_t width, const std::string& value)
{
	tag.replace(offset, value.size() < width ? value.size() : width, value, 0, width);
}

// An ID3v1.1 tag: byte 125 stays 0 so that byte 126 holds the track.
std::string
id3v1_tag(const Song& song)
{
	std::string tag(kTagSize, '\0');
	tag.replace(0, 3, "TAG");
	put_field(tag, 3, 30, song.title);
	put_field(tag, 33, 30, song.artist);
	put_field(tag, 63, 30, song.album);
	put_field(tag, 93, 4, song.year);
	put_field(tag, 97, 28, song.comment);
	tag[126] = (char)song.track;
	tag[127] = (char)song.genre.number;
	return tag;
}

std::string
mp3_bytes(const Song& song, bool tagged)
{
	std::string frame(kFrameSize, '\0');
	memcpy(frame.data(), kFrameHeader, sizeof(kFrameHeader));
	std::string bytes;
	for (int i = 0; i < kFrames; i++)
		bytes += frame;
	if (tagged)
		bytes += id3v1_tag(song);
	return bytes;
}

uint32_t
ogg_crc(const std::string& page)
{
	uint32_t crc = 0;
	for (unsigned char byte : page) {
		crc ^= (uint32_t)byte << 24;
		for (int bit = 0; bit < 8; bit++)
			crc = (crc & 0x80000000) != 0 ? (crc << 1) ^ 0x04c11db7 : crc << 1;
	}
	return crc;
}

void
put_le32(std::string& bytes, size_t offset, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (char)((value >> (8 * i)) & 0xff);
}

// The first page of an Ogg Vorbis stream: one 30-byte identification packet.
std::string
ogg_bytes(uint32_t serial)
{
	std::string packet(30, '\0');
	packet.replace(0, 7, "\x01vorbis", 7);
	packet[11] = 2;               // channels
	put_le32(packet, 12, 44100);  // sample rate
	put_le32(packet, 20, 128000); // nominal bit rate
	packet[28] = (char)0xb8;      // block sizes 256 and 2048
	packet[29] = 1;               // framing bit

	std::string page(27, '\0');
	page.replace(0, 4, "OggS");
	page[5] = 0x02; // first page of the stream
	put_le32(page, 14, serial);
	page[26] = 1;
	page += (char)packet.size();
	page += packet;
	put_le32(page, 22, ogg_crc(page));
	return page;
}

// A 1x1 PNG image.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0d, 0x0a, 0x2d, 0xb4, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

bool
set_attribute(const std::string& path, const char* name, uint32_t type, const void* data,
              size_t length)
{
	std::string value(4, '\0');
	memcpy(value.data(), &type, 4);
	value.append((const char*)data, length);
	std::string xattr = std::string("user.haiku.") + name;
	if (setxattr(path.c_str(), xattr.c_str(), value.data(), value.size(), 0) == 0)
		return true;
	fprintf(stderr, "make_data: cannot set %s on %s: %s\n", name, path.c_str(), strerror(errno));
	return false;
}

bool
set_string_attribute(const std::string& path, const char* name, const std::string& text)
{
	return set_attribute(path, name, kStringType, text.c_str(), text.size() + 1);
}

bool
set_song_attributes(const std::string& path, const Song& song)
{
	int32_t track = song.track;
	return set_string_attribute(path, "Audio:Artist", song.artist) &&
	       set_string_attribute(path, "Audio:Album", song.album) &&
	       set_attribute(path, "Audio:Track", kInt32Type, &track, sizeof(track)) &&
	       set_string_attribute(path, "Audio:Title", song.title);
}

std::string
pattern_name(const Song& song)
{
	return song.artist + " - " + song.album + " - " + two_digits(song.track) + " - " + song.title +
	       ".mp3";
}

std::string
numbered_name(const char* stem, int index, const char* extension)
{
	char name[64];
	snprintf(name, sizeof(name), "%s %05d.%s", stem, index, extension);
	return name;
}

// Audio files alternate between MP3 (every third one tagged) and Ogg; the others between
// text and PNG.
bool
make_album(const std::string& folder, int first, int audio, int other)
{
	for (int i = 0; i < audio; i++) {
		int index = first + i;
		Song song = song_for(index);
		bool done = index % 2 == 0 ? write_file(folder + "/" + numbered_name("Song", index, "mp3"),
		                                        mp3_bytes(song, index % 3 == 0))
		                           : write_file(folder + "/" + numbered_name("Song", index, "ogg"),
		                                        ogg_bytes(index));
		if (!done)
			return false;
	}
	for (int i = 0; i < other; i++) {
		int index = first + i;
		bool done = index % 2 == 0
		                ? write_file(folder + "/" + numbered_name("Notes", index, "txt"),
		                             "Liner notes for song " + std::to_string(index) + ".\n")
		                : write_file(folder + "/" + numbered_name("Cover", index, "png"),
		                             std::string((const char*)kPng, sizeof(kPng)));
		if (!done)
			return false;
	}
	return true;
}

int
share(int total, int part, int parts)
{
	return total / parts + (part < total % parts ? 1 : 0);
}

bool
make_tree(const std::string& root, int audio, int other)
{
	int albums = (audio + other + 2 * kFilesPerAlbum - 1) / (2 * kFilesPerAlbum);
	if (albums < 1)
		albums = 1;
	int first = 0;
	for (int album = 0; album < albums; album++) {
		int artist = album / kAlbumsPerArtist;
		std::string genre = root + "/Genre " + std::to_string(artist / kArtistsPerGenre);
		std::string artistFolder = genre + "/Artist " + std::to_string(artist);
		std::string albumFolder = artistFolder + "/Album " + std::to_string(album);
		if (!make_folder(genre) || !make_folder(artistFolder) || !make_folder(albumFolder))
			return false;
		int audioHere = share(audio, album, albums);
		if (!make_album(albumFolder, first, audioHere, share(other, album, albums)))
			return false;
		first += audioHere;
	}
	return true;
}

bool
make_flat(const std::string& kind, const std::string& folder, int count)
{
	for (int index = 0; index < count; index++) {
		Song song = song_for(index);
		// Every write below is a real change: names carry no tag yet, tags no attributes.
		bool tagged = kind == "tagged" || kind == "attributes" || (kind == "mp3" && index % 2 == 0);
		std::string name =
		    kind == "names" ? pattern_name(song) : numbered_name("Song", index, "mp3");
		std::string path = folder + "/" + name;
		std::string bytes = kind == "empty" ? std::string() : mp3_bytes(song, tagged);
		if (!write_file(path, bytes))
			return false;
		if (kind == "attributes" && !set_song_attributes(path, song))
			return false;
	}
	return true;
}

std::string
read_whole(const std::string& path)
{
	std::string bytes;
	FILE* file = fopen(path.c_str(), "rb");
	if (file == NULL)
		return bytes;
	char buffer[65536];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		bytes.append(buffer, got);
	fclose(file);
	return bytes;
}

// The seven fields in the file's own tags, through the program's own store.
bool
set_song_tags(const std::string& path, const Song& song)
{
	FormatTags tags(path.c_str());
	tags.SetArtist(song.artist.c_str());
	tags.SetAlbum(song.album.c_str());
	tags.SetTitle(song.title.c_str());
	tags.SetYear(song.year.c_str());
	tags.SetComment(song.comment.c_str());
	tags.SetTrack(std::to_string(song.track).c_str());
	tags.SetGenre(song.genre.name);
	if (tags.InitCheck() != B_OK || tags.Write() != B_OK || tags.Commit() != B_OK) {
		fprintf(stderr, "make_data: cannot tag %s\n", path.c_str());
		return false;
	}
	return true;
}

bool
make_format_tagged(const std::string& kind, const std::string& folder, int count,
                   const std::string& templatePath)
{
	bool copied = kind != "id3v2";
	std::string audio = copied ? read_whole(templatePath) : std::string();
	if (copied && audio.empty()) {
		fprintf(stderr, "make_data: cannot read %s\n", templatePath.c_str());
		return false;
	}
	for (int index = 0; index < count; index++) {
		Song song = song_for(index);
		std::string path = folder + "/" +
		                   numbered_name("Song", index,
		                                 kind == "vorbis" ? "ogg"
		                                 : kind == "flac" ? "flac"
		                                                  : "mp3");
		if (!write_file(path, copied ? audio : mp3_bytes(song, false)) ||
		    !set_song_tags(path, song))
			return false;
		// The store keeps an MP3's ID3v1 tag too; these files carry ID3v2 alone.
		if (kind == "id3v2" && truncate(path.c_str(), read_whole(path).size() - kTagSize) != 0)
			return false;
	}
	return true;
}

int
usage()
{
	fprintf(stderr, "usage: make_data tree FOLDER AUDIO OTHER\n"
	                "       make_data mp3|tagged|names|attributes|empty|id3v2 FOLDER COUNT\n"
	                "       make_data vorbis FOLDER COUNT OGG\n"
	                "       make_data flac FOLDER COUNT FLAC\n");
	return 2;
}

} // namespace

int
main(int argc, char** argv)
{
	if (argc < 4)
		return usage();
	std::string kind = argv[1];
	std::string folder = argv[2];
	if (!make_folder(folder))
		return 1;
	if (kind == "tree") {
		if (argc != 5)
			return usage();
		return make_tree(folder, atoi(argv[3]), atoi(argv[4])) ? 0 : 1;
	}
	if (kind == "id3v2" && argc == 4)
		return make_format_tagged(kind, folder, atoi(argv[3]), "") ? 0 : 1;
	if ((kind == "vorbis" || kind == "flac") && argc == 5)
		return make_format_tagged(kind, folder, atoi(argv[3]), argv[4]) ? 0 : 1;
	if (kind != "mp3" && kind != "tagged" && kind != "names" && kind != "attributes" &&
	    kind != "empty")
		return usage();
	return make_flat(kind, folder, atoi(argv[3])) ? 0 : 1;
}
