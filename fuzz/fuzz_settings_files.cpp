#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <Directory.h>
#include <GuiContext.h>
#include <Path.h>
#include <Rect.h>

#include "settings/Preferences.h"
#include "settings/SettingsFile.h"
#include "shell/AppWindow.h"

namespace {

// Removed at the exit.
std::string sHome;

// A settings folder of the fuzzer's own under a fresh home.
std::string
settings_folder()
{
	static std::string folder = [] {
		char home[] = "/tmp/quorvane-fuzz-XXXXXX";
		if (mkdtemp(home) == nullptr)
			abort();
		sHome = home;
		atexit([] { std::filesystem::remove_all(sHome); });
		setenv("HOME", home, 1);
		setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
		setenv("QT_QPA_PLATFORM", "offscreen", 1);
		std::string runtime = std::string(home) + "/runtime";
		mkdir(runtime.c_str(), 0700);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		BPrivate::start_gui_context();
		BPath path;
		if (SettingsFile::GetFolder(&path) != B_OK || create_directory(path.Path(), 0755) != B_OK) {
			abort();
		}
		return std::string(path.Path());
	}();
	return folder;
}

void
write_file(const std::string& path, const uint8_t* data, size_t size)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		abort();
	fwrite(data, 1, size, file);
	fclose(file);
}

} // namespace

// The font library that Qt starts keeps a few blocks for the process's life.
extern "C" const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig\n";
}

// Any "preferences" and "window" files: the program starts from them as it does at launch,
// and what it takes is usable (a panel of the three, a frame within the window's limits).
extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string folder = settings_folder();
	// The first two bytes give the length of the preferences file; the window file holds
	// the rest.
	size_t head = size < 2 ? size : 2;
	size_t length = size < 2 ? 0 : (size_t)data[0] | (size_t)data[1] << 8;
	if (length > size - head)
		length = size - head;
	write_file(folder + "/preferences", data + head, length);
	write_file(folder + "/window", data + head + length, size - head - length);

	Preferences::CreatePrefs();
	AppWindow* window = AppWindow::CreateWindow();
	window->Lock();
	BRect frame = window->Frame();
	float minWidth, maxWidth, minHeight, maxHeight;
	window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
	bool usable = frame.IsValid() && frame.Width() >= minWidth && frame.Width() <= maxWidth &&
	              frame.Height() >= minHeight && frame.Height() <= maxHeight;
	window->Quit();
	if (prefs->Lock())
		prefs->Quit();
	if (!usable)
		__builtin_trap();
	return 0;
}
