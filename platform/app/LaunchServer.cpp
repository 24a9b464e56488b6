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

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <Debug.h>
#include <FindDirectory.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <Path.h>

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
// A connection has this long for its whole launch, however it trickles in; the launch
// waits longer for its answer, so that a program that serves it in time is never missed.
static const bigtime_t kMessageWait = 1000000;
static const bigtime_t kAnswerWait = 3000000;
// Launches read at once; more wait in the listening queue.
static const size_t kMaxConnections = 16;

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

// A folder that only this user can enter: its own, mode 0700, and not a link (a link in a
// shared folder could lead anywhere).
static bool
is_private_folder(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
	       (st.st_mode & 07777) == 0700;
}

// The user's runtime folder when it is private; otherwise, and without one (a session
// started without a login manager, sudo, a container), a private folder of the user's own
// in the temporary folder, made when missing. A folder of that name that someone else made
// is not used: every launch then runs on its own.
static bool
runtime_folder(std::string* folder)
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != nullptr && runtime[0] == '/') {
		*folder = runtime;
		while (folder->size() > 1 && folder->back() == '/')
			folder->pop_back();
		if (is_private_folder(*folder))
			return true;
		_debugPrintf("launch: the runtime folder %s is not private, not used\n", runtime);
	}
	BPath temporary;
	if (find_directory(B_SYSTEM_TEMP_DIRECTORY, &temporary) != B_OK)
		return false;
	*folder = std::string(temporary.Path()) + "/quorvane-" + std::to_string(geteuid());
	mkdir(folder->c_str(), 0700);
	return is_private_folder(*folder);
}

// The socket of a signature in the user's runtime folder, one per display the user has
// open; false without a private folder for it.
static bool
socket_path(const char* signature, std::string* path)
{
	std::string folder;
	if (signature == nullptr || signature[0] == '\0' || !runtime_folder(&folder))
		return false;
	const char* display = getenv("WAYLAND_DISPLAY");
	if (display == nullptr || display[0] == '\0')
		display = getenv("DISPLAY");
	std::string name = std::string(signature) + "@" + (display != nullptr ? display : "");
	for (char& c : name) {
		if (c == '/')
			c = '-';
	}
	*path = folder + "/" + name + ".launch";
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

// Whether the socket is ready for events before the deadline.
static bool
wait_for(int socket, short events, bigtime_t deadline)
{
	for (;;) {
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			return false;
		pollfd waiting = {socket, events, 0};
		int ready = poll(&waiting, 1, int((left + 999) / 1000));
		if (ready > 0)
			return true;
		if (ready < 0 && errno != EINTR)
			return false;
	}
}

// The sockets do not block: every transfer ends by its deadline.
static bool
write_all(int socket, const char* data, size_t size, bigtime_t deadline)
{
	while (size > 0) {
		ssize_t written = send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (written < 0 && errno == EINTR)
			continue;
		if (written < 0 && errno == EAGAIN && wait_for(socket, POLLOUT, deadline))
			continue;
		if (written <= 0)
			return false;
		data += written;
		size -= size_t(written);
	}
	return true;
}

static bool
read_all(int socket, char* data, size_t size, bigtime_t deadline)
{
	while (size > 0) {
		ssize_t got = recv(socket, data, size, MSG_DONTWAIT);
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 && errno == EAGAIN && wait_for(socket, POLLIN, deadline))
			continue;
		if (got <= 0)
			return false;
		data += got;
		size -= size_t(got);
	}
	return true;
}

// A program whose queue is full refuses a connection at once rather than making it wait:
// it is tried again until the deadline.
static bool
connect_before(int socket, const std::string& path, bigtime_t deadline)
{
	sockaddr_un address = address_of(path);
	for (;;) {
		if (connect(socket, (sockaddr*)&address, sizeof(address)) == 0)
			return true;
		if (errno == EINPROGRESS) {
			int error = 0;
			socklen_t length = sizeof(error);
			return wait_for(socket, POLLOUT, deadline) &&
			       getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
		}
		if ((errno != EAGAIN && errno != EINTR) || system_time() >= deadline)
			return false;
		snooze(kRetryInterval);
	}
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
	int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (connection < 0)
		return false;
	bigtime_t deadline = system_time() + kAnswerWait;
	bool sent = connect_before(connection, path, deadline) && peer_is_this_user(connection);
	if (sent) {
		std::vector<char> data(launch.FlattenedSize());
		uint32 size = uint32(data.size());
		char answer = 0;
		sent = launch.Flatten(data.data(), ssize_t(data.size())) == B_OK &&
		       write_all(connection, (const char*)&size, sizeof(size), deadline) &&
		       write_all(connection, data.data(), data.size(), deadline) &&
		       read_all(connection, &answer, 1, deadline) && answer == kLaunchAnswer;
	}
	close(connection);
	return sent;
}

// Takes the signature over: the lock is held, so a socket left by a dead program is stale.
static bool
claim(LaunchServer* server, const char* signature, const std::string& path, int lockFile)
{
	unlink(path.c_str());
	int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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

namespace {

// A connection being read: its launch comes whole by its deadline or not at all. The data
// is first the length, then the whole message.
struct Connection
{
	int socket;
	bigtime_t deadline;
	std::vector<char> data;
	size_t received;
};

enum class Progress
{
	kMore,
	kWhole,
	kFailed
};

} // namespace

// Takes what the connection holds now without waiting for more.
static Progress
receive_launch(Connection* connection)
{
	for (;;) {
		ssize_t got = recv(connection->socket, connection->data.data() + connection->received,
		                   connection->data.size() - connection->received, MSG_DONTWAIT);
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 && errno == EAGAIN)
			return Progress::kMore;
		if (got <= 0)
			return Progress::kFailed;
		connection->received += size_t(got);
		if (connection->received < connection->data.size())
			continue;
		if (connection->data.size() > sizeof(uint32))
			return Progress::kWhole;
		uint32 size = 0;
		memcpy(&size, connection->data.data(), sizeof(size));
		if (size == 0 || size > kMaxLaunchSize)
			return Progress::kFailed;
		connection->data.resize(sizeof(uint32) + size);
	}
}

static void
answer_launch(LaunchServer* server, const Connection& connection)
{
	BMessage launch;
	ssize_t size = ssize_t(connection.data.size() - sizeof(uint32));
	if (launch.Unflatten(connection.data.data() + sizeof(uint32), size) != B_OK ||
	    launch.what != kLaunchCode) {
		return;
	}
	std::vector<const char*> argv;
	const char* argument;
	for (int32 i = 0; launch.FindString("argv", i, &argument) == B_OK; i++)
		argv.push_back(argument);
	post_launch_messages(server->application, int(argv.size()), argv.data());
	write_all(connection.socket, &kLaunchAnswer, 1, connection.deadline);
}

// Whether the connection stays: its launch is not whole yet and its time is not up.
static bool
serve_connection(LaunchServer* server, Connection* connection, bool readable)
{
	if (readable) {
		Progress progress = receive_launch(connection);
		if (progress == Progress::kWhole)
			answer_launch(server, *connection);
		if (progress != Progress::kMore)
			return false;
	}
	return system_time() < connection->deadline;
}

static void
accept_launch(LaunchServer* server, std::vector<Connection>* connections)
{
	int connection = accept4(server->listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
	if (connection < 0)
		return;
	if (!peer_is_this_user(connection)) {
		close(connection);
		return;
	}
	connections->push_back(
	    {connection, system_time() + kMessageWait, std::vector<char>(sizeof(uint32)), 0});
}

// Until the nearest deadline, in milliseconds; for ever without a connection.
static int
poll_timeout(const std::vector<Connection>& connections)
{
	if (connections.empty())
		return -1;
	bigtime_t nearest = connections.front().deadline;
	for (const Connection& connection : connections)
		nearest = std::min(nearest, connection.deadline);
	bigtime_t left = nearest - system_time();
	return left > 0 ? int((left + 999) / 1000) : 0;
}

// Several launches are read at once, so that none that trickles in holds the others up.
static int32
serve(void* data)
{
	LaunchServer* server = static_cast<LaunchServer*>(data);
	std::vector<Connection> connections;
	for (;;) {
		short accepting = connections.size() < kMaxConnections ? POLLIN : 0;
		std::vector<pollfd> waiting = {{server->listening, accepting, 0},
		                               {server->wake[0], POLLIN, 0}};
		for (const Connection& connection : connections)
			waiting.push_back({connection.socket, POLLIN, 0});
		if (poll(waiting.data(), waiting.size(), poll_timeout(connections)) < 0 && errno != EINTR) {
			break;
		}
		if (waiting[1].revents != 0)
			break;
		for (size_t i = connections.size(); i-- > 0;) {
			if (!serve_connection(server, &connections[i], waiting[i + 2].revents != 0)) {
				close(connections[i].socket);
				connections.erase(connections.begin() + ptrdiff_t(i));
			}
		}
		if ((waiting[0].revents & POLLIN) != 0)
			accept_launch(server, &connections);
	}
	for (const Connection& connection : connections)
		close(connection.socket);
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
