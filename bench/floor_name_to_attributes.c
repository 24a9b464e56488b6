/* The floor for Name -> Attributes with the pattern "%{artist} - %{album} - %{track} -
 * %{title}": for each file named on the command line, its leaf split at " - " into the four
 * fields, then one open and the four attribute writes, laid out as the program stores them:
 * the 4-byte type code, then the text with its 0 byte (the track: a 32-bit integer). A name
 * that does not split into four is left alone. */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

static const uint32_t kStringType = 0x43535452; /* 'CSTR' */
static const uint32_t kInt32Type = 0x4c4f4e47;  /* 'LONG' */

static void
write_attribute(int fd, const char* name, uint32_t type, const void* data, size_t length)
{
	char buffer[300];
	memcpy(buffer, &type, 4);
	memcpy(buffer + 4, data, length);
	fsetxattr(fd, name, buffer, 4 + length, 0);
}

static void
write_text(int fd, const char* name, const char* text)
{
	write_attribute(fd, name, kStringType, text, strlen(text) + 1);
}

/* Splits leaf (without its extension) into parts at " - "; how many it found. */
static int
split(char* leaf, char** parts, int most)
{
	char* dot = strrchr(leaf, '.');
	if (dot != NULL)
		*dot = '\0';
	int count = 0;
	char* at = leaf;
	while (count < most) {
		parts[count++] = at;
		char* next = strstr(at, " - ");
		if (next == NULL)
			break;
		*next = '\0';
		at = next + 3;
	}
	return strstr(at, " - ") == NULL ? count : most + 1;
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		const char* slash = strrchr(argv[i], '/');
		char leaf[256];
		strncpy(leaf, slash != NULL ? slash + 1 : argv[i], sizeof(leaf) - 1);
		leaf[sizeof(leaf) - 1] = '\0';
		char* parts[4];
		if (split(leaf, parts, 4) != 4)
			continue;
		int fd = open(argv[i], O_RDONLY);
		if (fd < 0)
			continue;
		int32_t track = (int32_t)atol(parts[2]);
		write_text(fd, "user.haiku.Audio:Artist", parts[0]);
		write_text(fd, "user.haiku.Audio:Album", parts[1]);
		write_attribute(fd, "user.haiku.Audio:Track", kInt32Type, &track, sizeof(track));
		write_text(fd, "user.haiku.Audio:Title", parts[3]);
		close(fd);
	}
	return 0;
}
