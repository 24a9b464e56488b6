#ifndef APPLICATION_H
#define APPLICATION_H

#include <Application.h>
#include <Messenger.h>

class AppWindow;
struct entry_ref;

// The program's signature, which the running program is found by.
extern const char* const kAppSignature;

// The program in application mode: registers the Ogg Vorbis file type, reads the
// preferences, opens the main window and hands it the documents it is launched with.
class Application : public BApplication
{
public:
	Application();
	virtual ~Application() override;

	virtual void ArgvReceived(int32 argc, char** argv) override;
	virtual void RefsReceived(BMessage* message) override;

	// Returns once no batch runs, so that the last file of one is not left half-written,
	// and no adding thread, so that none runs on into the static objects as the process
	// exits; the adding threads are given a few seconds. False when one still runs.
	static bool WaitForRunningWork();

private:
	AppWindow* fMainWindow;
	// Reaches the window safely once it may have gone.
	BMessenger fMainWindowMessenger;
};

// The add-on entry: opens the main window in the host's process with the files of
// message and returns once the window has closed.
extern "C" _EXPORT void process_refs(entry_ref directory, BMessage* message, void* reserved);

#endif // APPLICATION_H
