#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <Bitmap.h>
#include <Directory.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <StorageDefs.h>

namespace {

// Removed at the exit.
std::string sHome;

struct Folders
{
	std::string settings[2];
	std::string file;
};

// Two settings folders, taken in turn, so that every input is read by a fresh load.
const Folders&
folders()
{
	static Folders sFolders = [] {
		char home[] = "/tmp/quorvane-fuzz-XXXXXX";
		if (mkdtemp(home) == nullptr)
			abort();
		sHome = home;
		atexit([] { std::filesystem::remove_all(sHome); });
		Folders made;
		for (int i = 0; i < 2; i++) {
			made.settings[i] = std::string(home) + "/config" + std::to_string(i);
			if (create_directory((made.settings[i] + "/beos_mime/audio").c_str(), 0755) != B_OK)
				abort();
		}
		made.file = std::string(home) + "/song.fuzz";
		FILE* file = fopen(made.file.c_str(), "wb");
		if (file == nullptr)
			abort();
		fputs("some words", file);
		fclose(file);
		return made;
	}();
	return sFolders;
}

} // namespace

// Any bytes as a type's record in the file type database: every call on the type answers
// without harm, the type counts as installed, and files are still typed.
extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static int sTurn = 0;
	const Folders& made = folders();
	const std::string& settings = made.settings[sTurn++ % 2];
	FILE* record = fopen((settings + "/beos_mime/audio/x-fuzz").c_str(), "wb");
	if (record == nullptr)
		abort();
	fwrite(data, 1, size, record);
	fclose(record);
	setenv("XDG_CONFIG_HOME", settings.c_str(), 1);

	BMimeType type("audio/x-fuzz");
	if (!type.IsInstalled())
		__builtin_trap();
	BMessage message;
	type.GetAttrInfo(&message);
	type.GetFileExtensions(&message);
	char text[B_MIME_TYPE_LENGTH];
	type.GetShortDescription(text);
	type.GetLongDescription(text);
	type.GetPreferredApp(text);
	for (icon_size iconSize : {B_LARGE_ICON, B_MINI_ICON}) {
		BBitmap icon(BRect(0, 0, iconSize - 1, iconSize - 1), B_CMAP8);
		type.GetIcon(&icon, iconSize);
	}

	// The extension the record may claim ("fuzz") is looked up, and the seeds still hold.
	BNode node(made.file.c_str());
	BNodeInfo(&node).GetType(text);
	if (!BMimeType("audio/x-mpeg").IsInstalled())
		__builtin_trap();
	return 0;
}
