#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <Looper.h>

class BMessage;
class BWindow;

namespace BPrivate {
struct WindowList;
struct ApplicationTester;
} // namespace BPrivate

class BApplication : public BLooper
{
public:
	BApplication(const char* signature);
	virtual ~BApplication();

	// Runs the message loop until a B_QUIT_REQUESTED is accepted. With a display, the
	// calling (main) thread drives the display and the loop runs on the looper's thread.
	virtual thread_id Run() override;
	virtual void Quit() override;
	// Asks every window, hidden ones too, to quit; true when all agreed and quit.
	virtual bool QuitRequested() override;

	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;

	const char* Signature() const;
	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

	// How the desktop knows the program's windows, once the display is in use (before
	// Run): the name of its desktop entry without ".desktop", and its icon, one picture
	// given as PNG images of several sizes, shown by every window. Without a display they
	// do nothing (B_NO_INIT); an image that is no PNG is refused with B_BAD_DATA.
	void SetDesktopEntry(const char* name);
	status_t AddWindowIcon(const void* png, size_t length);

private:
	friend class BWindow;
	// Tests register stand-in windows through it.
	friend struct BPrivate::ApplicationTester;

	static int32 _LoopThread(void* data);
	thread_id _RunLoop();
	// Asks every window to quit and quits those that agree, until one refuses.
	bool _QuitWindows();

	// Windows register here while they exist.
	void _AddWindow(BLooper* window);
	void _RemoveWindow(BLooper* window);

	char* fSignature;
	BPrivate::WindowList* fWindows; // guarded by its own lock
};

extern BApplication* be_app;

#endif // _APPLICATION_H
