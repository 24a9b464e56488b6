/* The floor for listing a folder with its values shown: for each regular file, what
 * floor_list does (open, status, the two type attributes), then the seven typed value
 * attributes a row shows, each read whole, and close. It prints every path read, one a
 * line, and the number of values found last. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

static const char* const kValueAttributes[] = {"user.haiku.Audio:Artist",  "user.haiku.Audio:Album",
                                               "user.haiku.Audio:Title",   "user.haiku.Audio:Year",
                                               "user.haiku.Audio:Comment", "user.haiku.Audio:Track",
                                               "user.haiku.Audio:Genre"};

static long sValuesFound = 0;

static void
read_file(int folder, const char* name, const char* path)
{
	int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return;
	struct stat status;
	char buffer[1024];
	if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
		fgetxattr(fd, "user.haiku.BEOS:TYPE", buffer, sizeof(buffer));
		fgetxattr(fd, "user.mime_type", buffer, sizeof(buffer));
		for (size_t i = 0; i < sizeof(kValueAttributes) / sizeof(kValueAttributes[0]); i++) {
			if (fgetxattr(fd, kValueAttributes[i], buffer, sizeof(buffer)) > 4)
				sValuesFound++;
		}
		printf("%s\n", path);
	}
	close(fd);
}

int
main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		DIR* entries = opendir(argv[i]);
		if (entries == NULL)
			continue;
		struct dirent* entry;
		while ((entry = readdir(entries)) != NULL) {
			if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
				continue;
			char path[4096];
			snprintf(path, sizeof(path), "%s/%s", argv[i], entry->d_name);
			read_file(dirfd(entries), entry->d_name, path);
		}
		closedir(entries);
	}
	printf("%ld\n", sValuesFound);
	return 0;
}
