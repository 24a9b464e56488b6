/* The floor for The Editor with own tags: for each file named on the command line, TagLib's
 * own reading of its tag (audio properties left unread), the same four fields set, and the
 * tag written back in place as the program writes one that fits its room (ID3v2 and Vorbis
 * comments padded to their old size, FLAC's blocks to their room). No journal, no copy, no
 * sync. A file whose length changed is named on the error output. */
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

/* The values scripts/bench gives the program and the other tools. */
static const char kArtist[] = "Floor Artist";
static const char kAlbum[] = "Floor Album";
static const unsigned int kYear = 1999;
static const char kGenre[] = "Rock";
static const unsigned int kHeaderSize = 10;
static const unsigned char kPaddingBlock = 1;
static const unsigned char kCommentBlock = 4;
// Enough for the metadata blocks of the bench's files.
static const unsigned long kFlacHead = 65536;

static void
set_fields(TagLib::Tag* tag)
{
	tag->setArtist(kArtist);
	tag->setAlbum(kAlbum);
	tag->setYear(kYear);
	tag->setGenre(kGenre);
}

static bool
save_mpeg(const char* path)
{
	TagLib::MPEG::File file(path, false);
	TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag(true) : NULL;
	if (tag == NULL)
		return false;
	unsigned int room = file.hasID3v2Tag() ? tag->header()->completeTagSize() : 0;
	set_fields(tag);
	TagLib::ByteVector data = tag->render(TagLib::ID3v2::v3);
	if (room == 0 || data.size() > room)
		return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
	data.resize(room, '\0');
	unsigned int body = room - kHeaderSize;
	for (int i = 0; i < 4; i++)
		data[6 + i] = (char)((body >> (7 * (3 - i))) & 0x7f);
	file.seek(0);
	file.writeBlock(data);
	return true;
}

static bool
save_vorbis(const char* path)
{
	TagLib::Ogg::Vorbis::File file(path, false);
	if (!file.isValid())
		return false;
	set_fields(file.tag());
	TagLib::ByteVector packet("\x03vorbis");
	packet.append(file.tag()->render(true));
	TagLib::ByteVector old = file.packet(1);
	if (old.isEmpty() || packet.size() > old.size())
		return file.save();
	packet.resize(old.size(), '\0');
	file.setPacket(1, packet);
	return file.TagLib::Ogg::File::save();
}

static void
put_block_header(std::string& out, unsigned char type, size_t length)
{
	out += (char)type;
	out += (char)(length >> 16);
	out += (char)(length >> 8);
	out += (char)length;
}

// The metadata blocks as they are, the comment block in place of the old one and the
// padding made to fill the blocks' room; TagLib's own save where it does not fit.
static bool
save_flac(const char* path)
{
	TagLib::FLAC::File file(path, false);
	if (!file.isValid())
		return false;
	set_fields(file.xiphComment(true));
	file.seek(0);
	TagLib::ByteVector head = file.readBlock(kFlacHead);
	if (!head.startsWith("fLaC"))
		return file.save();
	std::string out;
	size_t end = 4;
	for (bool last = false; !last;) {
		if (end + 4 > head.size())
			return file.save();
		unsigned char type = (unsigned char)head[end] & 0x7f;
		last = ((unsigned char)head[end] & 0x80) != 0;
		size_t length = ((size_t)(unsigned char)head[end + 1] << 16) |
		                ((unsigned char)head[end + 2] << 8) | (unsigned char)head[end + 3];
		if (end + 4 + length > head.size())
			return file.save();
		if (type == kCommentBlock) {
			TagLib::ByteVector comment = file.xiphComment()->render(false);
			put_block_header(out, type, comment.size());
			out.append(comment.data(), comment.size());
		} else if (type != kPaddingBlock) {
			out.append(head.data() + end, length + 4);
			out[out.size() - length - 4] &= 0x7f;
		}
		end += 4 + length;
	}
	size_t room = end - 4;
	if (out.size() + 4 > room)
		return file.save();
	put_block_header(out, kPaddingBlock | 0x80, room - out.size() - 4);
	out.resize(room, '\0');
	file.seek(4);
	file.writeBlock(TagLib::ByteVector(out.data(), (unsigned int)out.size()));
	return true;
}

static bool
ends_with(const std::string& text, const char* suffix)
{
	size_t length = strlen(suffix);
	return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

int
main(int argc, char** argv)
{
	int result = 0;
	for (int i = 1; i < argc; i++) {
		struct stat before, after;
		if (stat(argv[i], &before) != 0)
			continue;
		std::string path = argv[i];
		bool saved = ends_with(path, ".ogg")    ? save_vorbis(argv[i])
		             : ends_with(path, ".flac") ? save_flac(argv[i])
		                                        : save_mpeg(argv[i]);
		if (!saved) {
			fprintf(stderr, "floor_editor_tags: cannot save %s\n", argv[i]);
			result = 1;
		} else if (stat(argv[i], &after) == 0 && after.st_size != before.st_size) {
			fprintf(stderr, "floor_editor_tags: %s changed its length\n", argv[i]);
		}
	}
	return result;
}
