/* The floor for listing a tree by type: the least a program must do to learn each file's
 * type in the design's first three steps. It walks the folders given on the command line
 * and, for each regular file, opens it, takes its status, reads the typed type attribute
 * and the freedesktop one, and closes it; a file that names no type in either is typed by
 * its extension. It prints the path of every audio file, one a line. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

/* The extensions of the audio types the program's file type database is seeded with. */
static const char* const kAudioExtensions[] = {"mp3", "wav", "aif", "aiff", "flac", "ogg"};

static int
is_audio_name(const char* name)
{
	const char* dot = strrchr(name, '.');
	if (dot == NULL)
		return 0;
	for (size_t i = 0; i < sizeof(kAudioExtensions) / sizeof(kAudioExtensions[0]); i++) {
		if (strcasecmp(dot + 1, kAudioExtensions[i]) == 0)
			return 1;
	}
	return 0;
}

/* A type attribute holds its 4-byte type code before the text. */
static int
is_audio_type(const char* type, ssize_t length)
{
	return length > 6 && strncmp(type, "audio/", 6) == 0;
}

static void
look_at_file(int folder, const char* name, const char* path)
{
	int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return;
	struct stat status;
	char type[256];
	int audio = 0;
	int typed = 0;
	if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
		ssize_t length = fgetxattr(fd, "user.haiku.BEOS:TYPE", type, sizeof(type) - 1);
		if (length > 4) {
			type[length] = '\0';
			typed = 1;
			audio = is_audio_type(type + 4, length - 4);
		}
		length = fgetxattr(fd, "user.mime_type", type, sizeof(type) - 1);
		if (!typed && length > 0) {
			type[length] = '\0';
			typed = 1;
			audio = is_audio_type(type, length);
		}
		if (!typed)
			audio = is_audio_name(name);
	}
	close(fd);
	if (audio)
		printf("%s\n", path);
}

static void
walk(int parent, const char* name, const char* path)
{
	int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0)
		return;
	DIR* entries = fdopendir(folder);
	if (entries == NULL) {
		close(folder);
		return;
	}
	struct dirent* entry;
	while ((entry = readdir(entries)) != NULL) {
		if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
			continue;
		char child[4096];
		snprintf(child, sizeof(child), "%s/%s", path, entry->d_name);
		if (entry->d_type == DT_DIR)
			walk(dirfd(entries), entry->d_name, child);
		else if (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN)
			look_at_file(dirfd(entries), entry->d_name, child);
	}
	closedir(entries);
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++)
		walk(AT_FDCWD, argv[i], argv[i]);
	return 0;
}
