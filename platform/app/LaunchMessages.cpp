#include "LaunchMessages.h"

#include <string.h>
#include <sys/stat.h>

#include <string>

#include <AppDefs.h>
#include <Entry.h>
#include <Looper.h>
#include <Message.h>

namespace BPrivate {

namespace {

// The arguments of one launch, looked up in turn: the files of one folder (a shell's
// expansion) share their folder's look-up, which costs more than the file's own.
class ArgumentRefs
{
public:
	status_t RefFor(const char* argument, entry_ref* ref);

private:
	std::string fFolder;
	bool fKnown = false;
	dev_t fDevice = -1;
	ino_t fDirectory = 0;
};

status_t
ArgumentRefs::RefFor(const char* argument, entry_ref* ref)
{
	const char* slash = strrchr(argument, '/');
	const char* leaf = slash != nullptr ? slash + 1 : argument;
	std::string folder(argument, leaf - argument);
	// Only a plain name lies in the folder its text names: ".", ".." and a trailing slash
	// are resolved in full.
	bool plain = leaf[0] != '\0' && strcmp(leaf, ".") != 0 && strcmp(leaf, "..") != 0;
	if (plain && fKnown && folder == fFolder) {
		ref->device = fDevice;
		ref->directory = fDirectory;
		return ref->set_name(leaf);
	}
	status_t status = get_ref_for_path(argument, ref);
	fKnown = status == B_OK && plain;
	if (fKnown) {
		fFolder = folder;
		fDevice = ref->device;
		fDirectory = ref->directory;
	}
	return status;
}

} // namespace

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
	ArgumentRefs lookUp;
	for (int i = 1; i < argc; i++) {
		struct stat st;
		entry_ref ref;
		if (lstat(argv[i], &st) == 0 && lookUp.RefFor(argv[i], &ref) == B_OK)
			refs.AddRef("refs", &ref);
	}
	if (!refs.IsEmpty())
		application->PostMessage(&refs);
}

} // namespace BPrivate
