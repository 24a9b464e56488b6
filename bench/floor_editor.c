/* The floor for The Editor's workload: for each file named on the command line, the four
 * attribute writes and the four ID3v1 field writes with the fewest system calls. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

static int
write_string_attribute(int fd, const char* name, const char* value)
{
	char buffer[256];
	uint32_t type = 0x43535452; /* 'CSTR' */
	size_t length = strlen(value) + 1;
	memcpy(buffer, &type, 4);
	memcpy(buffer + 4, value, length);
	return fsetxattr(fd, name, buffer, 4 + length, 0);
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		int fd = open(argv[i], O_RDWR);
		if (fd < 0)
			continue;
		write_string_attribute(fd, "user.haiku.Audio:Artist", "Floor Artist");
		write_string_attribute(fd, "user.haiku.Audio:Album", "Floor Album");
		write_string_attribute(fd, "user.haiku.Audio:Year", "1999");
		write_string_attribute(fd, "user.haiku.Audio:Genre", "Rock");

		char tag[128];
		off_t end = lseek(fd, 0, SEEK_END);
		int hasTag = end >= 128 && pread(fd, tag, 128, end - 128) == 128
			&& memcmp(tag, "TAG", 3) == 0;
		if (!hasTag) {
			memset(tag, 0, sizeof(tag));
			memcpy(tag, "TAG", 3);
			end += 128;
		}
		memset(tag + 33, 0, 60);
		memcpy(tag + 33, "Floor Artist", 12);
		memcpy(tag + 63, "Floor Album", 11);
		memcpy(tag + 93, "1999", 4);
		tag[127] = 17;
		pwrite(fd, tag, 128, end - 128);
		close(fd);
	}
	return 0;
}
