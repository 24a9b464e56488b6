// The preview of Attributes -> Name says exactly what the run then does, refusals included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <Entry.h>
#include <List.h>
#include <View.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/TempDir.h"
#include "panels/NAWork.h"
#include "panels/RenamePreviewWindow.h"
#include "shell/EntryRefItem.h"

namespace fs = std::filesystem;

// Preview is asked first and compared with the table, then a real NAWork runs with the same
// pattern and the same order of files. The contents of each file hold its first name, so the last
// loop can tell which file ended up under which name.
TEST(RenamePreviewTest, ThePreviewListsWhatApplyThenDoes)
{
	TempDir dir;
	// "L - " and ".mp3" around the title: one name of 255 bytes, one of 256.
	const std::string longest(247, 'x');
	// 4 + 248 + 4 makes 256 bytes, one more than a file name may have; with 247 the name just
	// fits.
	const std::string tooLong(248, 'x');
	struct File
	{
		const char* name;
		// NULL means that neither the artist nor the title attribute is written.
		const char* artist;
		const char* title;
		NAWork::rename_outcome expected;
	} files[] = {
	    {"a.mp3", "Same", "Song", NAWork::kRename},
	    // The name the file before it takes.
	    {"b.mp3", "Same", "Song", NAWork::kNameTaken},
	    {"c.mp3", "AC/DC", "Song", NAWork::kNotALeaf},
	    {"Keep - Me.mp3", "Keep", "Me", NAWork::kUnchanged},
	    // A file of that name that is not selected.
	    {"e.mp3", "Existing", "One", NAWork::kNameTaken},
	    {"f.mp3", NULL, NULL, NAWork::kNoValues},
	    // Renamed away first, so that the next file may take its name.
	    {"Z - 1.mp3", "Y", "1", NAWork::kRename},
	    {"w.mp3", "Z", "1", NAWork::kRename},
	    {"g.mp3", "L", longest.c_str(), NAWork::kRename},
	    {"h.mp3", "L", tooLong.c_str(), NAWork::kTooLong},
	};
	// Its contents differ from those of the selected files, so an overwrite by e.mp3 would show at
	// the end.
	std::ofstream(dir.File("Existing - One.mp3")) << "not selected";
	std::vector<entry_ref> refs;
	for (const File& file : files) {
		std::string path = dir.File(file.name);
		std::ofstream(path) << "contents of " << file.name;
		if (file.artist != NULL) {
			write_string_attribute(path, "Audio:Artist", file.artist);
			write_string_attribute(path, "Audio:Title", file.title);
		}
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		refs.push_back(ref);
	}

	// With artist "Keep" and title "Me" this gives "Keep - Me.mp3", the name that file already
	// has, hence kUnchanged.
	const char* pattern = "/a - /t.mp3";
	std::vector<NAWork::PreviewLine> lines =
	    NAWork::Preview(NAWork::kAttributesToName, pattern, refs);
	ASSERT_EQ(lines.size(), refs.size());
	for (size_t i = 0; i < lines.size(); i++)
		EXPECT_EQ(lines[i].outcome, files[i].expected) << files[i].name;
	// Nothing changed yet.
	for (const File& file : files)
		EXPECT_TRUE(fs::exists(dir.File(file.name))) << file.name;

	// The vector owns the list items, while the BList holds bare pointers to them; both must live
	// until Run returns.
	std::vector<std::unique_ptr<EntryRefItem>> items;
	BList selection;
	for (entry_ref& ref : refs) {
		items.push_back(std::make_unique<EntryRefItem>(&ref));
		selection.AddItem(items.back().get());
	}
	NAWork* work = new NAWork(NAWork::kAttributesToName, pattern);
	BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
	work->TakeSelection(&panel, &selection);
	// Run is called directly, not through a panel, so the batch is over when it returns.
	work->Run();
	delete work;

	for (size_t i = 0; i < lines.size(); i++) {
		// A line that is no rename must leave the file where it was: a.mp3 is looked for at "Same
		// - Song.mp3", c.mp3 still at "c.mp3".
		std::string now =
		    lines[i].outcome == NAWork::kRename ? lines[i].newName.String() : files[i].name;
		EXPECT_EQ(read_file(dir.File(now.c_str())), std::string("contents of ") + files[i].name)
		    << files[i].name << " is not at " << now;
	}
	EXPECT_EQ(read_file(dir.File("Existing - One.mp3")), "not selected");
}

// In this direction names are read, not written, so the preview must answer kNotRenaming. It must
// not write attributes either: the artist is still missing afterwards.
TEST(RenamePreviewTest, NameToAttributesRenamesNothing)
{
	TempDir dir;
	std::ofstream(dir.File("a.mp3")) << "a";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(dir.File("a.mp3").c_str(), &ref), B_OK);
	std::vector<NAWork::PreviewLine> lines =
	    NAWork::Preview(NAWork::kNameToAttributes, "/a.mp3", {ref});
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].outcome, NAWork::kNotRenaming);
	EXPECT_EQ(getfattr_text(dir.File("a.mp3"), "Audio:Artist"), "(none)");
}

// What Apply asks about, as the preview marks it: a new extension (letter case aside), and a
// name built from an empty value; a file whose values are all empty keeps its name.
TEST(RenamePreviewTest, MarksNewExtensionsAndNamesFromEmptyValues)
{
	TempDir dir;
	struct File
	{
		const char* name;
		// The track is written for all files, even when it is "", while a NULL title leaves the
		// attribute out. Both count as an empty value.
		const char* track;
		const char* title;
		NAWork::rename_outcome outcome;
		bool newExtension;
		bool emptyValue;
	} files[] = {
	    {"song.ogg", "1", NULL, NAWork::kRename, true, true},
	    {"same.mp3", "2", "Song", NAWork::kRename, false, false},
	    {"upper.MP3", "3", "Loud", NAWork::kRename, false, false},
	    {"bare", "4", "Plain", NAWork::kRename, true, false},
	    {"empty.mp3", "", "", NAWork::kNoValues, false, true},
	};
	std::vector<entry_ref> refs;
	for (const File& file : files) {
		std::string path = dir.File(file.name);
		std::ofstream(path) << file.name;
		write_string_attribute(path, "Audio:Track", file.track);
		if (file.title != NULL)
			write_string_attribute(path, "Audio:Title", file.title);
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		refs.push_back(ref);
	}
	std::vector<NAWork::PreviewLine> lines =
	    NAWork::Preview(NAWork::kAttributesToName, "/k - /t.mp3", refs);
	ASSERT_EQ(lines.size(), refs.size());
	for (size_t i = 0; i < lines.size(); i++) {
		SCOPED_TRACE(files[i].name);
		EXPECT_EQ(lines[i].outcome, files[i].outcome);
		EXPECT_EQ(lines[i].facts.newExtension, files[i].newExtension) << lines[i].newName.String();
		EXPECT_EQ(lines[i].facts.emptyValue, files[i].emptyValue);
	}
	// Track "1" is padded to "01", and the missing title leaves nothing between " - " and ".mp3".
	EXPECT_EQ(std::string(RenamePreviewWindow::LineFor(lines[0]).String()),
	          "song.ogg  ->  01 - .mp3   [new extension, from an empty value]");
	EXPECT_EQ(std::string(RenamePreviewWindow::LineFor(lines[3]).String()),
	          "bare  ->  04 - Plain.mp3   [new extension]");

	int32 newExtensions;
	int32 emptyValues;
	// song.ogg and bare get a new extension, which makes two. song.ogg is also the one rename from
	// an empty value: empty.mp3 has empty values too, but keeps its name and so is not counted.
	NAWork::CountSurprises(lines, &newExtensions, &emptyValues);
	EXPECT_EQ(newExtensions, 2);
	EXPECT_EQ(emptyValues, 1);
	EXPECT_EQ(std::string(NAWork::SurprisesQuestion(3, 0).String()),
	          "3 files would change their extension.\n\nPreview Renames shows which. Rename "
	          "the files anyway?");
	// Without a surprise there is no question, and the text is empty.
	EXPECT_EQ(std::string(NAWork::SurprisesQuestion(0, 0).String()), "");
}
