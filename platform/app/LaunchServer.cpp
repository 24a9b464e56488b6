#include "LaunchServer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include <Debug.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include "LaunchMessages.h"

namespace BPrivate {

// A launch on the socket: a 4-byte length in host order, then a flattened message of this
// code with the launch's arguments under "argv", relative paths already made absolute. The
// program that runs answers one byte once it has posted them.
static const uint32 kLaunchCode = 'QLCH';
static const char kLaunchAnswer = 'k';
static const uint32 kMaxLaunchSize = 16 * 1024 * 1024;
// A launch waits this long for a program that is still starting to listen.
static const bigtime_t kStartingWait = 5000000;
static const bigtime_t kRetryInterval = 50000;
static const int kTransferSeconds = 10;

namespace {

// The claimed signature: its lock (held for the process's life, so a dead program's lock
// goes with it), its listening socket and the thread that answers. Never destroyed: the
// thread may still look at it while the process exits.
struct LaunchServer
{
	std::mutex lock;
	std::string signature;
	std::string socketPath;
	int lockFile = -1;
	int listening = -1;
	int wake[2] = {-1, -1};
	thread_id thread = -1;
	BLooper* application = nullptr;
};

LaunchServer* sServer = new LaunchServer;

} // namespace

// The socket of a signature in the user's runtime folder, one per display the user has
// open; false without a runtime folder.
static bool
socket_path(const char* signature, std::string* path)
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (signature == nullptr || signature[0] == '\0' || runtime == nullptr || runtime[0] != '/')
		return false;
	const char* display = getenv("WAYLAND_DISPLAY");
	if (display == nullptr || display[0] == '\0')
		display = getenv("DISPLAY");
	std::string name = std::string(signature) + "@" + (display != nullptr ? display : "");
	for (char& c : name) {
		if (c == '/')
			c = '-';
	}
	*path = std::string(runtime) + "/" + name + ".launch";
	return path->size() < sizeof(sockaddr_un::sun_path);
}

static sockaddr_un
address_of(const std::string& path)
{
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	return address;
}

// Only a program of the same user is answered, and only one of the same user is handed a
// launch.
static bool
peer_is_this_user(int socket)
{
	struct ucred peer = {};
	socklen_t length = sizeof(peer);
	return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
	       peer.uid == geteuid();
}

static void
set_timeouts(int socket)
{
	struct timeval timeout = {kTransferSeconds, 0};
	setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
	setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

static bool
write_all(int socket, const char* data, size_t size)
{
	while (size > 0) {
		ssize_t written = send(socket, data, size, MSG_NOSIGNAL);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		data += written;
		size -= size_t(written);
	}
	return true;
}

static bool
read_all(int socket, char* data, size_t size)
{
	while (size > 0) {
		ssize_t got = recv(socket, data, size, 0);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		data += got;
		size -= size_t(got);
	}
	return true;
}

// The launch's arguments, each path made absolute against this process's folder, since the
// running program has a folder of its own. An empty argument names nothing, here or there.
static BMessage
launch_message(int argc, const char* const* argv)
{
	BMessage launch(kLaunchCode);
	char folder[4096];
	bool haveFolder = getcwd(folder, sizeof(folder)) != nullptr;
	for (int i = 0; i < argc; i++) {
		std::string argument(argv[i]);
		if (i > 0 && !argument.empty() && argument[0] != '/' && haveFolder)
			argument = std::string(folder) + "/" + argument;
		launch.AddString("argv", argument.c_str());
	}
	return launch;
}

static bool
send_launch(const std::string& path, const BMessage& launch)
{
	int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (connection < 0)
		return false;
	sockaddr_un address = address_of(path);
	bool sent = connect(connection, (sockaddr*)&address, sizeof(address)) == 0 &&
	            peer_is_this_user(connection);
	if (sent) {
		set_timeouts(connection);
		std::vector<char> data(launch.FlattenedSize());
		uint32 size = uint32(data.size());
		char answer = 0;
		sent = launch.Flatten(data.data(), ssize_t(data.size())) == B_OK &&
		       write_all(connection, (const char*)&size, sizeof(size)) &&
		       write_all(connection, data.data(), data.size()) &&
		       read_all(connection, &answer, 1) && answer == kLaunchAnswer;
	}
	close(connection);
	return sent;
}

// Takes the signature over: the lock is held, so a socket left by a dead program is stale.
static bool
claim(LaunchServer* server, const char* signature, const std::string& path, int lockFile)
{
	unlink(path.c_str());
	int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (listening < 0)
		return false;
	sockaddr_un address = address_of(path);
	mode_t mask = umask(0077);
	bool bound = bind(listening, (sockaddr*)&address, sizeof(address)) == 0;
	umask(mask);
	if (!bound || listen(listening, 16) != 0 || pipe2(server->wake, O_CLOEXEC) != 0) {
		close(listening);
		return false;
	}
	server->signature = signature;
	server->socketPath = path;
	server->lockFile = lockFile;
	server->listening = listening;
	return true;
}

bool
hand_launch_to_running(const char* signature, int argc, const char* const* argv)
{
	std::string path;
	if (!socket_path(signature, &path))
		return false;
	int lockFile = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (lockFile < 0)
		return false;
	// While another program holds the signature, it runs or is starting and listens soon;
	// one that ends meanwhile lets the lock go.
	BMessage launch = launch_message(argc, argv);
	bigtime_t end = system_time() + kStartingWait;
	for (;;) {
		if (flock(lockFile, LOCK_EX | LOCK_NB) == 0) {
			std::lock_guard<std::mutex> guard(sServer->lock);
			if (!claim(sServer, signature, path, lockFile))
				close(lockFile);
			return false;
		}
		if (send_launch(path, launch)) {
			close(lockFile);
			return true;
		}
		if (system_time() >= end)
			break;
		snooze(kRetryInterval);
	}
	close(lockFile);
	_debugPrintf("hand_launch_to_running(the program of %s does not answer)\n", signature);
	return false;
}

static void
answer_launch(LaunchServer* server, int connection)
{
	if (!peer_is_this_user(connection))
		return;
	set_timeouts(connection);
	uint32 size = 0;
	if (!read_all(connection, (char*)&size, sizeof(size)) || size == 0 || size > kMaxLaunchSize)
		return;
	std::vector<char> data(size);
	BMessage launch;
	if (!read_all(connection, data.data(), size) ||
	    launch.Unflatten(data.data(), ssize_t(size)) != B_OK || launch.what != kLaunchCode)
		return;
	std::vector<const char*> argv;
	const char* argument;
	for (int32 i = 0; launch.FindString("argv", i, &argument) == B_OK; i++)
		argv.push_back(argument);
	post_launch_messages(server->application, int(argv.size()), argv.data());
	write_all(connection, &kLaunchAnswer, 1);
}

static int32
serve(void* data)
{
	LaunchServer* server = static_cast<LaunchServer*>(data);
	for (;;) {
		pollfd waiting[2] = {{server->listening, POLLIN, 0}, {server->wake[0], POLLIN, 0}};
		if (poll(waiting, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (waiting[1].revents != 0)
			break;
		int connection = accept4(server->listening, nullptr, nullptr, SOCK_CLOEXEC);
		if (connection < 0)
			continue;
		answer_launch(server, connection);
		close(connection);
	}
	return 0;
}

void
serve_launches(BLooper* application, const char* signature)
{
	std::lock_guard<std::mutex> guard(sServer->lock);
	if (sServer->listening < 0 || sServer->thread >= 0 || signature == nullptr ||
	    sServer->signature != signature)
		return;
	sServer->application = application;
	sServer->thread = spawn_thread(serve, "launch server", B_NORMAL_PRIORITY, sServer);
	if (sServer->thread >= 0)
		resume_thread(sServer->thread);
}

void
stop_serving_launches()
{
	std::lock_guard<std::mutex> guard(sServer->lock);
	if (sServer->listening < 0)
		return;
	if (sServer->thread >= 0) {
		char stop = 0;
		ssize_t written = write(sServer->wake[1], &stop, 1);
		(void)written;
		wait_for_thread(sServer->thread, nullptr);
		sServer->thread = -1;
	}
	// The socket goes before the lock, so that the next launch finds neither.
	unlink(sServer->socketPath.c_str());
	close(sServer->listening);
	close(sServer->wake[0]);
	close(sServer->wake[1]);
	close(sServer->lockFile);
	sServer->listening = -1;
	sServer->lockFile = -1;
	sServer->application = nullptr;
}

} // namespace BPrivate
