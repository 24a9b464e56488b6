/* The floor for Tags -> Attributes: for each file named on the command line, one open,
 * one 128-byte read of the tag and the seven attribute writes. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

static void
write_field(int fd, const char* name, const char* field, size_t width)
{
	char buffer[64];
	uint32_t type = 0x43535452; /* 'CSTR' */
	size_t length = strnlen(field, width);
	memcpy(buffer, &type, 4);
	memcpy(buffer + 4, field, length);
	buffer[4 + length] = '\0';
	fsetxattr(fd, name, buffer, 5 + length, 0);
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		int fd = open(argv[i], O_RDWR);
		if (fd < 0)
			continue;
		char tag[128];
		off_t end = lseek(fd, 0, SEEK_END);
		if (end >= 128 && pread(fd, tag, 128, end - 128) == 128) {
			char track[4];
			snprintf(track, sizeof(track), "%02d", (unsigned char)tag[126]);
			write_field(fd, "user.haiku.Audio:Artist", tag + 33, 30);
			write_field(fd, "user.haiku.Audio:Album", tag + 63, 30);
			write_field(fd, "user.haiku.Audio:Title", tag + 3, 30);
			write_field(fd, "user.haiku.Audio:Year", tag + 93, 4);
			write_field(fd, "user.haiku.Audio:Comment", tag + 97, 28);
			write_field(fd, "user.haiku.Audio:Track", track, 3);
			write_field(fd, "user.haiku.Audio:Genre", "Rock", 4);
		}
		close(fd);
	}
	return 0;
}
