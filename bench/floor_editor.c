/* The floor for The Editor's workload: for each file named on the command line, the four
 * attribute writes and the four ID3v1 field writes with the fewest system calls. The
 * attributes are laid out as the program stores them: the 4-byte type code, then the data
 * (a text with its 0 byte, or a 32-bit integer for the year). */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

/* The values scripts/bench gives the program and kid3-cli. */
static const char kArtist[] = "Floor Artist";
static const char kAlbum[] = "Floor Album";
static const char kYear[] = "1999";
static const char kGenre[] = "Rock";
static const int kGenreNumber = 17;

static int
write_attribute(int fd, const char* name, uint32_t type, const void* data, size_t length)
{
	char buffer[256];
	memcpy(buffer, &type, 4);
	memcpy(buffer + 4, data, length);
	return fsetxattr(fd, name, buffer, 4 + length, 0);
}

static int
write_string_attribute(int fd, const char* name, const char* value)
{
	return write_attribute(fd, name, 0x43535452 /* 'CSTR' */, value, strlen(value) + 1);
}

static void
write_attributes(int fd)
{
	int32_t year = 1999;
	write_string_attribute(fd, "user.haiku.Audio:Artist", kArtist);
	write_string_attribute(fd, "user.haiku.Audio:Album", kAlbum);
	write_attribute(fd, "user.haiku.Audio:Year", 0x4c4f4e47 /* 'LONG' */, &year, sizeof(year));
	write_string_attribute(fd, "user.haiku.Audio:Genre", kGenre);
}

/* One read of the old tag and one write of the new one; a file without a tag gets one. */
static void
write_tag(int fd)
{
	char tag[128];
	off_t end = lseek(fd, 0, SEEK_END);
	int hasTag = end >= 128 && pread(fd, tag, 128, end - 128) == 128 && memcmp(tag, "TAG", 3) == 0;
	if (!hasTag) {
		memset(tag, 0, sizeof(tag));
		memcpy(tag, "TAG", 3);
		end += 128;
	}
	memset(tag + 33, 0, 64);
	memcpy(tag + 33, kArtist, strlen(kArtist));
	memcpy(tag + 63, kAlbum, strlen(kAlbum));
	memcpy(tag + 93, kYear, 4);
	tag[127] = (char)kGenreNumber;
	if (pwrite(fd, tag, 128, end - 128) != 128)
		perror("floor_editor");
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		int fd = open(argv[i], O_RDWR);
		if (fd < 0)
			continue;
		write_attributes(fd);
		write_tag(fd);
		close(fd);
	}
	return 0;
}
