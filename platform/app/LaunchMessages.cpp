#include "LaunchMessages.h"

#include <sys/stat.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Looper.h>
#include <Message.h>

namespace BPrivate {

void
post_launch_messages(BLooper* application, int argc, const char* const* argv)
{
	if (application == nullptr || argc <= 1)
		return;
	BMessage arguments(B_ARGV_RECEIVED);
	arguments.AddInt32("argc", argc);
	for (int i = 0; i < argc; i++)
		arguments.AddString("argv", argv[i]);
	application->PostMessage(&arguments);

	BMessage refs(B_REFS_RECEIVED);
	for (int i = 1; i < argc; i++) {
		struct stat st;
		entry_ref ref;
		if (lstat(argv[i], &st) == 0 && get_ref_for_path(argv[i], &ref) == B_OK)
			refs.AddRef("refs", &ref);
	}
	if (!refs.IsEmpty())
		application->PostMessage(&refs);
}

} // namespace BPrivate
