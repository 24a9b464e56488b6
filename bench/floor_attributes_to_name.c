/* The floor for Attributes -> Name with the pattern "%{artist} - %{album} - %{track} -
 * %{title}": for each file named on the command line, one open, the four attribute reads
 * (the 4-byte type code, then the text with its 0 byte; the track a 32-bit integer, two
 * digits at least in the name), and one rename that replaces nothing, keeping the file's
 * extension. A file that lacks one of the four keeps its name. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

/* The attribute's text, without its type code; 0 when it is missing. */
static int
read_text(int fd, const char* name, char* text, size_t size)
{
	char buffer[300];
	ssize_t length = fgetxattr(fd, name, buffer, sizeof(buffer));
	if (length <= 5 || (size_t)(length - 4) > size)
		return 0;
	memcpy(text, buffer + 4, (size_t)length - 4);
	text[length - 5] = '\0';
	return 1;
}

static int
read_number(int fd, const char* name, int32_t* number)
{
	char buffer[8];
	if (fgetxattr(fd, name, buffer, sizeof(buffer)) != 8)
		return 0;
	memcpy(number, buffer + 4, 4);
	return 1;
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		int fd = open(argv[i], O_RDONLY);
		if (fd < 0)
			continue;
		char artist[256];
		char album[256];
		char title[256];
		int32_t track = 0;
		int found = read_text(fd, "user.haiku.Audio:Artist", artist, sizeof(artist)) &&
		            read_text(fd, "user.haiku.Audio:Album", album, sizeof(album)) &&
		            read_number(fd, "user.haiku.Audio:Track", &track) &&
		            read_text(fd, "user.haiku.Audio:Title", title, sizeof(title));
		close(fd);
		if (!found)
			continue;
		const char* slash = strrchr(argv[i], '/');
		const char* dot = strrchr(argv[i], '.');
		if (dot == NULL || (slash != NULL && dot < slash))
			dot = "";
		char name[4096];
		snprintf(name, sizeof(name), "%.*s%s - %s - %02d - %s%s",
		         slash != NULL ? (int)(slash - argv[i] + 1) : 0, argv[i], artist, album, (int)track,
		         title, dot);
		if (strcmp(name, argv[i]) != 0 &&
		    renameat2(AT_FDCWD, argv[i], AT_FDCWD, name, RENAME_NOREPLACE) != 0)
			perror("floor_attributes_to_name");
	}
	return 0;
}
