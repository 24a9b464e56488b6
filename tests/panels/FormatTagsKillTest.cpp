// The Editor writing each file's own tags, killed with SIGKILL in the middle of a batch of
// 2,000 files: every file must be as before or as after, and its audio untouched, as
// mutagen and each format's own checker see it.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <Entry.h>
#include <List.h>
#include <OS.h>
#include <View.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "core/FormatTags.h"
#include "core/AudioFields.h"
#include "panels/EditorWork.h"
#include "shell/EntryRefItem.h"

namespace {

// Divisible by the four formats, so each format gets 500 files.
const int kFiles = 2000;
const char* kFolderVariable = "QUORVANE_KILL_FOLDER";
const EncodedFormat kFormats[] = {EncodedFormat::kMp3, EncodedFormat::kOgg, EncodedFormat::kOpus,
                                  EncodedFormat::kFlac};
const int kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

EncodedFormat
format_of(int index)
{
	// Formats go round by index: 0 is MP3, 1 Ogg, 2 Opus, 3 FLAC, 4 MP3 again. The sampling steps
	// of 20 further down rely on this order.
	return kFormats[index % kFormatCount];
}

std::string
name_of(int index)
{
	return std::to_string(index) + "." + extension_of(format_of(index));
}

// Every other file already has a tag of the same length as the new one, which fits in
// place; the others get a new tag, which goes through a copy.
bool
has_old_tag(int index)
{
	// Files 0 to 3 have an old tag, 4 to 7 have none, 8 to 11 have one again, so each format meets
	// both cases.
	return (index / kFormatCount) % 2 == 0;
}

// Looks for the text in the raw bytes, with no tag reader, so that it can be polled while the
// batch is writing.
bool
shows_new_artist(const std::string& path)
{
	return read_file(path).find("New Artist") != std::string::npos;
}

std::string
checker_files(const std::string& folder, EncodedFormat format)
{
	// Each name brings its own leading space, so the result can be appended straight to a command.
	std::string files;
	for (int index = 0; index < kFiles; index++) {
		if (format_of(index) == format)
			files += " " + shell_quoted(folder + "/" + name_of(index));
	}
	return files;
}

} // namespace

// Disabled so that a normal run skips it: the kill test starts it in a child process, which finds
// the folder in its environment.
TEST(FormatTagsKillHelper, DISABLED_RunsAnEditorBatch)
{
	const char* folder = getenv(kFolderVariable);
	ASSERT_NE(folder, nullptr);
	// Owns the items; the list holds bare pointers to them, so this must outlive the batch.
	std::vector<std::unique_ptr<EntryRefItem>> items;
	BList selection;
	for (int index = 0; index < kFiles; index++) {
		entry_ref ref;
		std::string path = std::string(folder) + "/" + name_of(index);
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		items.push_back(std::make_unique<EntryRefItem>(&ref));
		selection.AddItem(items.back().get());
	}
	EditorWork* work = new EditorWork;
	work->SetStores(false, true);
	work->SetFormatTags(true);
	work->SetText(AudioFields::kArtist, "New Artist");
	work->SetChosen(AudioFields::kArtist, true);
	work->SetText(AudioFields::kComment, "New comment");
	work->SetChosen(AudioFields::kComment, true);
	BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
	work->TakeSelection(&panel, &selection);
	// Runs on this thread, so the process ends by itself once the batch is done, which the parent
	// takes as a failure.
	work->Run();
	delete work;
}

TEST(FormatTagsKillTest, KilledInTheMiddleOfABatchEveryFileIsAsBeforeOrAsAfter)
{
	TempDir folder;
	std::vector<std::string> paths;
	std::vector<std::string> framesBefore;
	for (int index = 0; index < kFiles; index++) {
		std::string bytes = encoded_audio(format_of(index));
		ASSERT_FALSE(bytes.empty()) << "no encoder for " << extension_of(format_of(index));
		std::string path = folder.File(name_of(index).c_str());
		FILE* file = fopen(path.c_str(), "wb");
		ASSERT_NE(file, nullptr);
		fwrite(bytes.data(), 1, bytes.size(), file);
		fclose(file);
		if (has_old_tag(index)) {
			FormatTags tags(path.c_str());
			tags.SetArtist("Old Artist");
			tags.WriteArtist();
			tags.SetComment("Old comment");
			tags.WriteComment();
			ASSERT_EQ(tags.Commit(), B_OK) << path;
		}
		paths.push_back(path);
		// Taken after any old tag is written, so it describes the file as the batch finds it.
		framesBefore.push_back(mpeg_frames(read_file(path)));
	}

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		setenv(kFolderVariable, folder.Path(), 1);
		// The program starts afresh as the helper, so the batch doesn't run in a forked copy of
		// this test's state.
		execl("/proc/self/exe", "helper", "--gtest_also_run_disabled_tests",
		      "--gtest_filter=FormatTagsKillHelper.DISABLED_RunsAnEditorBatch", (char*)NULL);
		// Reached only if execl fails. It skips the parent's cleanup, such as removing the folder,
		// and a plain exit fails the WIFSIGNALED check.
		_exit(127);
	}
	// Killed once a good part of the files is written, before the last one is.
	int written = 0;
	// In microseconds: 60 seconds at most.
	bigtime_t end = system_time() + 60000000;
	while (system_time() < end) {
		written = 0;
		// Reads 100 of the 2,000 files to keep the poll short. Fifteen hits, if files are written
		// in order, mean the batch has reached index 280.
		for (int index = 0; index < kFiles; index += 20)
			written += shows_new_artist(paths[index]) ? 1 : 0;
		if (written >= 15)
			break;
		snooze(1000);
	}
	kill(child, SIGKILL);
	int status = 0;
	waitpid(child, &status, 0);
	// A child that had already exited keeps its exit status in spite of the kill, so this tells
	// the two apart.
	ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended before it was killed";
	ASSERT_GE(written, 15);
	ASSERT_FALSE(shows_new_artist(paths.back()));

	std::map<std::string, FormatTagValues> tags = mutagen_format_tags(paths);
	int after = 0;
	for (int index = 0; index < kFiles; index++) {
		SCOPED_TRACE(paths[index]);
		const FormatTagValues& read = tags[paths[index]];
		// A missing field reads as "(none)", which keeps it distinct from an empty one.
		auto value = [&read](const char* key) {
			auto found = read.find(key);
			return found != read.end() ? found->second : std::string("(none)");
		};
		// The artist decides which state the file must be in, and the comment has to agree: one
		// new and one old value would be a half-written tag.
		if (value("artist") == "New Artist") {
			after++;
			EXPECT_EQ(value("comment"), "New comment");
		} else if (has_old_tag(index)) {
			EXPECT_EQ(value("artist"), "Old Artist");
			EXPECT_EQ(value("comment"), "Old comment");
		} else {
			EXPECT_EQ(value("artist"), "(none)");
			EXPECT_EQ(value("comment"), "(none)");
		}
		// Only MP3 frames are compared byte for byte; the other formats go to their checkers
		// below.
		if (format_of(index) == EncodedFormat::kMp3) {
			EXPECT_EQ(mpeg_frames(read_file(paths[index])), framesBefore[index]);
		}
	}
	EXPECT_GE(after, 15);
	EXPECT_LT(after, kFiles);

	int checked;
	run_command("flac -s -t" + checker_files(folder.Path(), EncodedFormat::kFlac) + " 2>&1",
	            &checked);
	EXPECT_EQ(checked, 0) << "flac -t";
	std::string ogg = run_command(
	    "ogginfo -q" + checker_files(folder.Path(), EncodedFormat::kOgg) + " 2>&1", &checked);
	EXPECT_EQ(checked, 0) << ogg;
	// Warnings count as failures too, even when the exit status is 0.
	EXPECT_EQ(ogg.find("WARNING"), std::string::npos) << ogg;
	for (int index = 0; index < kFiles; index++) {
		// As 20 is a multiple of the four formats, remainder 2 is always Opus: files 2, 22, 42 and
		// so on, 100 in all.
		if (format_of(index) == EncodedFormat::kOpus && index % 20 == 2) {
			EXPECT_TRUE(stream_is_sound(EncodedFormat::kOpus, paths[index])) << paths[index];
		}
	}

	// At most the copy in hand at the kill is left beside the files, hidden.
	int others = 0;
	for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
		std::string leaf = entry.path().filename().string();
		if (leaf.find(".tmp") != std::string::npos) {
			EXPECT_EQ(leaf[0], '.');
			others++;
		}
	}
	// None is fine too: the kill may fall between two copies or during a write in place.
	EXPECT_LE(others, 1);
}
