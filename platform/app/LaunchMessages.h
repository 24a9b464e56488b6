#ifndef _LAUNCH_MESSAGES_H
#define _LAUNCH_MESSAGES_H

class BLooper;

namespace BPrivate {

// The launch mechanism on Linux: a file manager or a shell starts a program with the paths
// of its documents on the command line. Queues for the application, as a launch does, a
// B_ARGV_RECEIVED with every argument ("argc", "argv") when there is more than the
// program's name, and then a B_REFS_RECEIVED with the references of the arguments that
// name existing entries under "refs", when there are any.
void post_launch_messages(BLooper* application, int argc, const char* const* argv);

// A launch of a program that runs once per user: when a program of this signature already
// runs for the same user, hands it this launch's arguments, which it posts to its
// application as post_launch_messages() does, and returns true: the caller ends. Otherwise
// this process claims the signature and returns false; once its BApplication runs, later
// launches reach it. They meet in $XDG_RUNTIME_DIR when it is the user's own and mode 0700,
// otherwise in such a folder made in the temporary folder; when neither can be had, or the
// running program does not answer, every launch runs on its own.
bool hand_launch_to_running(const char* signature, int argc, const char* const* argv);

} // namespace BPrivate

#endif // _LAUNCH_MESSAGES_H
