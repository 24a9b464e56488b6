#include <Display.h>
#include <LaunchMessages.h>

#include "shell/Application.h"

int
main()
{
	BPrivate::use_display();
	Application* application = new Application();
	// Documents given on the command line arrive as B_REFS_RECEIVED, as from a launch.
	BPrivate::post_launch_messages(application);
	application->Run();
	// A batch still running after the window closed is let finish first.
	Application::WaitForRunningBatch();
	delete application;
	return 0;
}
