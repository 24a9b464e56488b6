// quorvane-open: plays the file manager's part for the add-on. It runs an application and
// a display of its own, loads the add-on, calls its process_refs with the files named on
// its command line, on a thread of its own, and quits once the call has returned.
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <Application.h>
#include <Display.h>
#include <Entry.h>
#include <Message.h>
#include <OS.h>
#include <image.h>

#include "shell/AppIcon.h"
#include "shell/CommandLine.h"

static const char* const kSignature = "application/x-vnd.dunmarrowsoftware.quorvane-open";
static const char* const kAddOnName = "libquorvane-addon.so";
static const char* const kUsage =
    "Usage: quorvane-open [OPTION]... [FILE]...\n"
    "Open the audio files and folders given in Quorvane's window, as a file manager's\n"
    "\"Open With\" does, inside a host of its own; ends when the window is closed.\n";

typedef void (*process_refs_func)(entry_ref directory, BMessage* message, void* reserved);

class OpenHost : public BApplication
{
public:
	OpenHost(const BMessage& refs);

	virtual void ReadyToRun() override;

	int ExitStatus() const { return fExitStatus; }

private:
	static int32 _CallAddOn(void* data);
	static std::string _FindAddOn();

	BMessage fRefs;
	int fExitStatus;
};

OpenHost::OpenHost(const BMessage& refs) : BApplication(kSignature), fRefs(refs), fExitStatus(0)
{
}

void
OpenHost::ReadyToRun()
{
	thread_id thread = spawn_thread(_CallAddOn, "process_refs", B_NORMAL_PRIORITY, this);
	if (thread < 0 || resume_thread(thread) != B_OK) {
		fExitStatus = 1;
		PostMessage(B_QUIT_REQUESTED);
	}
}

int32
OpenHost::_CallAddOn(void* data)
{
	OpenHost* host = static_cast<OpenHost*>(data);
	std::string path = _FindAddOn();
	image_id image = load_add_on(path.c_str());
	void* symbol = NULL;
	if (image < 0 || get_image_symbol(image, "process_refs", B_SYMBOL_TYPE_TEXT, &symbol) != B_OK) {
		fprintf(stderr, "quorvane-open: cannot load the add-on %s\n", path.c_str());
		host->fExitStatus = 1;
	} else {
		// The folder a file manager would show; the add-on does not use it.
		entry_ref directory;
		get_ref_for_path(".", &directory);
		((process_refs_func)symbol)(directory, &host->fRefs, NULL);
	}
	// The add-on stays loaded: threads it started may still be finishing.
	host->PostMessage(B_QUIT_REQUESTED);
	return 0;
}

std::string
OpenHost::_FindAddOn()
{
	char executable[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	if (length <= 0)
		return kAddOnName;
	executable[length] = '\0';
	std::string folder(executable);
	folder.erase(folder.rfind('/') + 1);

	// Beside the host in the build tree, else where the install puts it.
	std::string beside = folder + kAddOnName;
	if (access(beside.c_str(), R_OK) == 0)
		return beside;
	return folder + QUORVANE_ADDON_INSTALLED;
}

int
main(int argc, char** argv)
{
	CommandLine commandLine("quorvane-open", kUsage);
	if (!commandLine.Parse(argc, argv))
		return commandLine.ExitStatus();

	BMessage refs(B_REFS_RECEIVED);
	for (int i = 1; i < commandLine.CountArguments(); i++) {
		const char* path = commandLine.Arguments()[i];
		entry_ref ref;
		if (BEntry(path).Exists() && get_ref_for_path(path, &ref) == B_OK)
			refs.AddRef("refs", &ref);
		else
			fprintf(stderr, "quorvane-open: %s: no such file or folder\n", path);
	}

	BPrivate::use_display();
	OpenHost* host = new OpenHost(refs);
	use_app_icon(host);
	host->Run();
	int status = host->ExitStatus();
	delete host;
	return status;
}
