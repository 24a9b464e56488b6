#include <stdio.h>
#include <stdlib.h>

#include <Display.h>
#include <LaunchMessages.h>

#include "shell/AppIcon.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"

static const char* const kUsage =
    "Usage: quorvane [OPTION]... [FILE]...\n"
    "Edit Artist, Album, Title, Year, Comment, Track and Genre of many audio files at once,\n"
    "in their extended attributes and in the ID3v1 tags of MP3s. Every FILE is listed when it\n"
    "is an audio file, and every folder with the audio files inside it.\n"
    "\n"
    "The Editor writes typed values, Tags & Attributes copies between tags and attributes,\n"
    "Name & Attributes fills attributes from names or renames files by a pattern; Edit >\n"
    "Preview Renames shows the new names first. Edit > Undo Last Batch (Ctrl+Z) takes the\n"
    "last batches back. In Edit > Preferences,\n"
    "\"Also use ID3v2, Vorbis comment and MP4 tags\" makes \"Tags\" mean each file's own\n"
    "tag format. See quorvane(1).\n";

int
main(int argc, char** argv)
{
	CommandLine commandLine("quorvane", kUsage);
	if (!commandLine.Parse(argc, argv))
		return commandLine.ExitStatus();

	// A launch while the program runs hands its documents to the running program's main
	// window, as a launch with documents does on the original platform, and ends here.
	if (BPrivate::hand_launch_to_running(kAppSignature, commandLine.CountArguments(),
	                                     commandLine.Arguments()))
		return 0;

	BPrivate::use_display();
	Application* application = new Application();
	use_app_icon(application);
	// Documents given on the command line arrive as B_REFS_RECEIVED, as from a launch.
	BPrivate::post_launch_messages(application, commandLine.CountArguments(),
	                               commandLine.Arguments());
	application->Run();
	// A batch still running after the window closed is let finish first.
	bool ended = Application::WaitForRunningWork();
	delete application;
	if (!ended) {
		// A thread held in a system call must not run on into the static objects as they
		// go: the process ends without destroying them.
		fflush(NULL);
		_Exit(0);
	}
	return 0;
}
