// The file list's value columns: what they show, how they sort, and that the order shown
// is the order the panels and batches get.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ColumnListView.h>
#include <Display.h>
#include <File.h>
#include <ListItem.h>
#include <OS.h>
#include <Window.h>

#include <InputMessages.h>

#include "common/ExternalReaders.h"
#include "core/AudioAttributes.h"
#include "core/AudioFields.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/EntryListView.h"
#include "shell/EntryRefItem.h"
#include "shell/EntryValues.h"
#include "ShellTest.h"

namespace {

// Writes through the program's own attribute code, so the values are stored in the form the
// program gives them. The BFile is declared first and so outlives the attributes object that
// points to it.
void
write_values(const std::string& path, const char* artist, const char* track)
{
	BFile file(path.c_str(), B_READ_WRITE);
	AudioAttributes attributes(&file);
	AudioFields::SetAndWrite(&attributes, AudioFields::kArtist, artist);
	AudioFields::SetAndWrite(&attributes, AudioFields::kTrack, track);
}

// Adds helpers for the columns, whose values arrive some time after the files are listed. Each
// helper takes the window's lock itself, so a test must not expect the lock to be held after
// calling one.
class ValueColumnsTest : public ShellTest
{
protected:
	bool AllRead()
	{
		fWindow->Lock();
		// An empty list counts as read, so this says something only once files have been dropped.
		bool read = true;
		for (int32 i = 0; i < fList->CountItems(); i++)
			read = read && static_cast<EntryRefItem*>(fList->ItemAt(i))->Values().IsRead();
		fWindow->Unlock();
		return read;
	}

	void ShowValues(bool show)
	{
		fWindow->Lock();
		fAppView->SetShowValues(show);
		fWindow->Unlock();
	}

	bool IsCurrent(int32 row)
	{
		fWindow->Lock();
		// Not the same as IsRead: values that were read stop being current when the file changes
		// afterwards.
		bool current = static_cast<EntryRefItem*>(fList->ItemAt(row))->Values().IsCurrent();
		fWindow->Unlock();
		return current;
	}

	bool WaitUntilRead()
	{
		return WaitUntil([this] { return AllRead(); });
	}

	bool WaitForField(int32 field, const std::vector<std::string>& texts)
	{
		// Compares the whole column, so the number of rows and their order must be right as well
		// as the texts.
		return WaitUntil([&] { return Field(field) == texts; });
	}

	void ClickHeader(int32 field)
	{
		// Names the column by its number in an input message instead of clicking at a position, so
		// the result does not depend on column widths.
		BMessage input = BPrivate::make_view_input(BPrivate::kInputSortColumn, fList);
		input.AddInt32(BPrivate::kInputIndexField, field);
		fWindow->PostMessage(&input);
		Settle();
	}

	// The value columns follow each other in the order of AudioFields, so a field's column is its
	// number there added to the first value column.
	static const int32 kTrack = EntryListView::kFirstValueField + int32(AudioFields::kTrack);
	static const int32 kArtist = EntryListView::kFirstValueField + int32(AudioFields::kArtist);
};

TEST_F(ValueColumnsTest, ShowsEachFilesAttributesAndAnEmptyCellForNone)
{
	std::string first = make_mp3(Path("a.mp3"));
	std::string second = make_mp3(Path("b.mp3"));
	write_values(first, "Nina", "2");
	Drop({first, second});
	ASSERT_TRUE(WaitUntilRead());
	// The file without attributes still has its row, with an empty text in it.
	EXPECT_EQ(Field(kArtist), (std::vector<std::string>{"Nina", ""}));
	// The attribute store writes a track with two digits.
	EXPECT_EQ(Field(kTrack), (std::vector<std::string>{"02", ""}));
}

TEST_F(ValueColumnsTest, AHeaderClickSortsTracksAsNumbersAndTheNextReverses)
{
	std::vector<std::string> files;
	const char* tracks[] = {"10", "2", "1/12", ""};
	const char* names[] = {"a.mp3", "b.mp3", "c.mp3", "d.mp3"};
	for (int i = 0; i < 4; i++) {
		files.push_back(make_mp3(Path(names[i])));
		write_values(files.back(), "X", tracks[i]);
	}
	Drop(files);
	ASSERT_TRUE(WaitUntilRead());
	ClickHeader(kTrack);
	// The tracks count as 10, 2, 1 and none: "1/12" goes by the number before the slash, and a
	// file without a track comes before all numbers. Ascending, that is d, c, b, a, the reverse of
	// the names, so the result cannot be the order the files started in.
	EXPECT_EQ(Listed(), (std::vector<std::string>{"d.mp3", "c.mp3", "b.mp3", "a.mp3"}));
	ClickHeader(kTrack);
	EXPECT_EQ(Listed(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
	// Ties keep the order by name, whichever way the column goes.
	ClickHeader(kArtist);
	EXPECT_EQ(Listed(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
	fWindow->Lock();
	fAppView->SortByName();
	fWindow->Unlock();
	EXPECT_EQ(Listed(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
}

TEST_F(ValueColumnsTest, AFileThatCannotBeReadSaysWhy)
{
	std::string song = make_mp3(Path("gone.mp3"));
	Drop({song});
	ASSERT_TRUE(WaitUntilRead());
	unlink(song.c_str());
	fWindow->Lock();
	// Asks for a new reading outright, so the test need not wait for the removal to be noticed.
	fAppView->ReadValuesAgain();
	fWindow->Unlock();
	bigtime_t deadline = system_time() + 10000000;
	const char* problem = NULL;
	// The problem stays NULL until the new reading has met the missing file, so it is asked for
	// again until it is set or ten seconds have passed.
	while (problem == NULL && system_time() < deadline) {
		Settle();
		fWindow->Lock();
		problem = static_cast<EntryRefItem*>(fList->ItemAt(0))->Values().Problem();
		fWindow->Unlock();
	}
	ASSERT_NE(problem, nullptr);
	EXPECT_STREQ(problem, "The file is gone");
}

TEST_F(ValueColumnsTest, AnotherProgramsChangesShowWhileListed)
{
	std::string first = make_mp3(Path("a.mp3"));
	std::string second = make_mp3(Path("b.mp3"));
	write_values(first, "Nina", "1");
	write_values(second, "Nico", "2");
	Drop({first, second});
	ASSERT_TRUE(WaitUntilRead());

	// The test tells the window nothing, so the new text can appear only if the program itself
	// notices changes to listed files.
	ASSERT_TRUE(setfattr_string(first, "Audio:Artist", "Nina Simone"));
	EXPECT_TRUE(WaitForField(kArtist, {"Nina Simone", "Nico"}));

	// Renamed, the entry follows its new name and keeps its place in the order.
	ASSERT_EQ(rename(second.c_str(), Path("c.mp3").c_str()), 0);
	EXPECT_TRUE(WaitUntil([&] { return Listed() == std::vector<std::string>{"a.mp3", "c.mp3"}; }));
	// Written only after the list shows the new name, which proves that the file is still followed
	// under it.
	ASSERT_TRUE(setfattr_string(Path("c.mp3"), "Audio:Artist", "Nico Muhly"));
	EXPECT_TRUE(WaitForField(kArtist, {"Nina Simone", "Nico Muhly"}));

	// Removed, it stays listed and says it is gone.
	ASSERT_EQ(unlink(first.c_str()), 0);
	EXPECT_TRUE(WaitForField(kArtist, {"", "Nico Muhly"}));
	fWindow->Lock();
	const char* problem = static_cast<EntryRefItem*>(fList->ItemAt(0))->Values().Problem();
	// Compared before Unlock, while the window cannot change the item. EXPECT does not return on
	// failure, so the Unlock below is reached.
	EXPECT_STREQ(problem != NULL ? problem : "", "The file is gone");
	fWindow->Unlock();
}

TEST_F(ValueColumnsTest, HiddenColumnsReadNothingUntilShownAgain)
{
	std::string first = make_mp3(Path("a.mp3"));
	std::string second = make_mp3(Path("b.mp3"));
	write_values(first, "Nina", "1");
	write_values(second, "Nico", "2");
	// Hidden before the drop, so the files are listed without their values ever being asked for.
	ShowValues(false);
	Drop({first, second});
	EXPECT_FALSE(AllRead());
	ShowValues(true);
	ASSERT_TRUE(WaitForField(kArtist, {"Nina", "Nico"}));

	// A change while hidden is noted, and read once the columns are back.
	ShowValues(false);
	ASSERT_TRUE(setfattr_string(first, "Audio:Artist", "Nina Simone"));
	// Waiting until the row is no longer current shows that the change was noticed while the
	// columns were hidden. Without this wait they could be shown again before the notice came.
	ASSERT_TRUE(WaitUntil([this] { return !IsCurrent(0); }));
	ShowValues(true);
	EXPECT_TRUE(WaitForField(kArtist, {"Nina Simone", "Nico"}));
}

TEST_F(ValueColumnsTest, ATagWrittenByAnotherTaggerShowsWhileListed)
{
	// Comes first, so that tags of this kind are in use before the song is listed.
	UseFormatTags();
	std::string song = Path("song.mp3");
	{
		std::string bytes = encoded_audio(EncodedFormat::kMp3);
		ASSERT_FALSE(bytes.empty());
		FILE* file = fopen(song.c_str(), "wb");
		ASSERT_NE(file, nullptr);
		fwrite(bytes.data(), 1, bytes.size(), file);
		fclose(file);
	}
	mutagen_write_format_tags(song, {{"artist", "Sigur R\xc3\xb3s"}});
	Drop({song});
	fWindow->Lock();
	// Switches the columns from attributes to tags. The song was given no artist attribute by this
	// test, so the name expected below comes from its tag.
	fAppView->SetValuesFrom(1);
	fWindow->Unlock();
	EXPECT_TRUE(WaitForField(kArtist, {"Sigur R\xc3\xb3s"}));

	mutagen_write_format_tags(song, {{"artist", "Bj\xc3\xb6rk"}});
	EXPECT_TRUE(WaitForField(kArtist, {"Bj\xc3\xb6rk"}));
}

TEST(EntryValues, KeepsEachValueAndTellsNoneFromEmpty)
{
	EntryValues values;
	EXPECT_FALSE(values.IsRead());
	EXPECT_EQ(values.Value(AudioFields::kArtist), nullptr);
	// One entry for each field in the order of AudioFields: the NULL is the album and the "" is
	// the title.
	const char* read[AudioFields::kCount] = {"Nina", NULL, "", "1997", "c", "3/12", "Jazz"};
	values.Set(read);
	EXPECT_TRUE(values.IsRead());
	EXPECT_STREQ(values.Value(AudioFields::kArtist), "Nina");
	EXPECT_EQ(values.Value(AudioFields::kAlbum), nullptr);
	// An empty string comes back as null, just like a missing value, so a caller has one case to
	// handle.
	EXPECT_EQ(values.Value(AudioFields::kTitle), nullptr);
	EXPECT_STREQ(values.Value(AudioFields::kTrack), "3/12");
	EXPECT_STREQ(values.Value(AudioFields::kGenre), "Jazz");
	EXPECT_EQ(values.Problem(), nullptr);
	values.SetProblem("why");
	EXPECT_STREQ(values.Problem(), "why");
	// Setting a problem takes the values away, so a file that cannot be read shows no old ones.
	EXPECT_EQ(values.Value(AudioFields::kArtist), nullptr);
}

TEST_F(ValueColumnsTest, RendersAsATable)
{
	std::vector<std::string> files;
	for (const char* name : {"01 - Intro.mp3", "02 - Song.mp3"}) {
		files.push_back(make_mp3(Path(name)));
		// The second character of the name chooses the track: "01 - Intro.mp3" has '1' there and
		// gets track 1, the other gets 2.
		write_values(files.back(), "The Band", name[1] == '1' ? "1" : "2");
	}
	Drop(files);
	ASSERT_TRUE(WaitUntilRead());
	// QUORVANE_COLUMNS_SHOT keeps the picture where it says.
	const char* kept = getenv("QUORVANE_COLUMNS_SHOT");
	// Without the variable the picture goes into the test's temporary folder.
	std::string shot = kept != NULL ? kept : Path("columns.png");
	EXPECT_EQ(BPrivate::render_window_png(fWindow, shot.c_str()), B_OK);
}

} // namespace
