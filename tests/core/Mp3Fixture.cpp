/*
 * Builds the bytes of small MP3 files and their tags in memory, writes and reads them as files,
 * and runs a check in a child process without root's rights.
 */
#include "Mp3Fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "common/AudioFiles.h"

namespace mp3_fixture {

namespace {

void
put_field(std::string& tag, size_t offset, size_t width, const std::string& text)
{
	tag.replace(offset, width,
	            text.substr(0, width) + std::string(width - std::min(width, text.size()), '\0'));
}

} // namespace

std::string
Audio(size_t size)
{
	return mpeg_audio(size);
}

std::string
Tag(const TagFields& fields)
{
	std::string tag(128, '\0');
	tag.replace(0, 3, "TAG");
	put_field(tag, 3, 30, fields.title);
	put_field(tag, 33, 30, fields.artist);
	put_field(tag, 63, 30, fields.album);
	put_field(tag, 93, 4, fields.year);
	put_field(tag, 97, 28, fields.comment);
	tag[125] = (char)fields.trackMarker;
	tag[126] = (char)fields.track;
	tag[127] = (char)fields.genre;
	return tag;
}

void
WriteFile(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string
ReadFile(const std::string& path)
{
	return read_file(path);
}

int
RunUnprivileged(const std::function<int()>& check)
{
	if (geteuid() != 0)
		return check();
	pid_t child = fork();
	if (child < 0)
		return -1;
	if (child == 0) {
		const uid_t kNobody = 65534;
		// The group goes first: once the user is changed, the process may no longer change its
		// group.
		if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
			_exit(255);
		// _exit skips the exit handlers and stream buffers copied from the parent, which would
		// otherwise run or be written twice.
		_exit(check());
	}
	int status = 0;
	if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
		return -1;
	// 255 is kept for a failed switch of user, and an exit status holds 8 bits, so check has 0 to
	// 254 for its own results.
	return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

} // namespace mp3_fixture
