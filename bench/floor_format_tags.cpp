/* The floor for Tags -> Attributes from the files' own tags (ID3v2, Vorbis comments): for
 * each file named on the command line, TagLib's own reading of its tag (audio properties
 * left unread) and the seven attribute writes, laid out as the program stores them: the
 * 4-byte type code, then the text with its 0 byte (Year and Track: a 32-bit integer), or the
 * type code alone for a field the tag leaves empty. A file without a tag is left alone. */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include <taglib/fileref.h>
#include <taglib/tag.h>

static const uint32_t kStringType = 0x43535452; /* 'CSTR' */
static const uint32_t kInt32Type = 0x4c4f4e47;  /* 'LONG' */

static void
write_attribute(int fd, const char* name, uint32_t type, const void* data, size_t length)
{
	std::string buffer((const char*)&type, 4);
	buffer.append((const char*)data, length);
	fsetxattr(fd, name, buffer.data(), buffer.size(), 0);
}

static void
write_text(int fd, const char* name, const TagLib::String& value)
{
	std::string text = value.to8Bit(true);
	write_attribute(fd, name, kStringType, text.c_str(), text.empty() ? 0 : text.size() + 1);
}

static void
write_number(int fd, const char* name, unsigned int number)
{
	int32_t value = (int32_t)number;
	write_attribute(fd, name, kInt32Type, &value, number != 0 ? sizeof(value) : 0);
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		TagLib::FileRef file(argv[i], false);
		TagLib::Tag* tag = file.tag();
		if (tag == NULL || tag->isEmpty())
			continue;
		int fd = open(argv[i], O_RDWR);
		if (fd < 0)
			continue;
		write_text(fd, "user.haiku.Audio:Artist", tag->artist());
		write_text(fd, "user.haiku.Audio:Album", tag->album());
		write_text(fd, "user.haiku.Audio:Title", tag->title());
		write_number(fd, "user.haiku.Audio:Year", tag->year());
		write_text(fd, "user.haiku.Audio:Comment", tag->comment());
		write_number(fd, "user.haiku.Audio:Track", tag->track());
		write_text(fd, "user.haiku.Audio:Genre", tag->genre());
		close(fd);
	}
	return 0;
}
