// The file list's value columns: what they show, how they sort, and that the order shown
// is the order the panels and batches get.
#include <stdlib.h>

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

#include "core/AudioAttributes.h"
#include "core/AudioFields.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/EntryListView.h"
#include "shell/EntryRefItem.h"
#include "shell/EntryValues.h"
#include "ShellTest.h"

namespace {

void
write_values(const std::string& path, const char* artist, const char* track)
{
	BFile file(path.c_str(), B_READ_WRITE);
	AudioAttributes attributes(&file);
	AudioFields::SetAndWrite(&attributes, AudioFields::kArtist, artist);
	AudioFields::SetAndWrite(&attributes, AudioFields::kTrack, track);
}

class ValueColumnsTest : public ShellTest
{
protected:
	BColumnListView* Columns() { return dynamic_cast<BColumnListView*>(fList); }

	// The field of every row, in list order.
	std::vector<std::string> Field(int32 field)
	{
		std::vector<std::string> texts;
		fWindow->Lock();
		for (int32 i = 0; i < fList->CountItems(); i++) {
			BString text;
			Columns()->GetFieldText(fList->ItemAt(i), field, &text);
			texts.push_back(text.String());
		}
		fWindow->Unlock();
		return texts;
	}

	bool AllRead()
	{
		fWindow->Lock();
		bool read = true;
		for (int32 i = 0; i < fList->CountItems(); i++)
			read = read && static_cast<EntryRefItem*>(fList->ItemAt(i))->Values().IsRead();
		fWindow->Unlock();
		return read;
	}

	// Waits on the readers, never on a fixed time.
	bool WaitUntilRead()
	{
		bigtime_t deadline = system_time() + 10000000;
		while (!AllRead()) {
			if (system_time() > deadline)
				return false;
			Settle();
			snooze(2000);
		}
		Settle();
		return true;
	}

	void ClickHeader(int32 field)
	{
		BMessage input = BPrivate::make_view_input(BPrivate::kInputSortColumn, fList);
		input.AddInt32(BPrivate::kInputIndexField, field);
		fWindow->PostMessage(&input);
		Settle();
	}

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
	fAppView->ReadValuesAgain();
	fWindow->Unlock();
	bigtime_t deadline = system_time() + 10000000;
	const char* problem = NULL;
	while (problem == NULL && system_time() < deadline) {
		Settle();
		fWindow->Lock();
		problem = static_cast<EntryRefItem*>(fList->ItemAt(0))->Values().Problem();
		fWindow->Unlock();
	}
	ASSERT_NE(problem, nullptr);
	EXPECT_STREQ(problem, "The file is gone");
}

TEST(EntryValues, KeepsEachValueAndTellsNoneFromEmpty)
{
	EntryValues values;
	EXPECT_FALSE(values.IsRead());
	EXPECT_EQ(values.Value(AudioFields::kArtist), nullptr);
	const char* read[AudioFields::kCount] = {"Nina", NULL, "", "1997", "c", "3/12", "Jazz"};
	values.Set(read);
	EXPECT_TRUE(values.IsRead());
	EXPECT_STREQ(values.Value(AudioFields::kArtist), "Nina");
	EXPECT_EQ(values.Value(AudioFields::kAlbum), nullptr);
	EXPECT_EQ(values.Value(AudioFields::kTitle), nullptr);
	EXPECT_STREQ(values.Value(AudioFields::kTrack), "3/12");
	EXPECT_STREQ(values.Value(AudioFields::kGenre), "Jazz");
	EXPECT_EQ(values.Problem(), nullptr);
	values.SetProblem("why");
	EXPECT_STREQ(values.Problem(), "why");
	EXPECT_EQ(values.Value(AudioFields::kArtist), nullptr);
}

TEST_F(ValueColumnsTest, RendersAsATable)
{
	std::vector<std::string> files;
	for (const char* name : {"01 - Intro.mp3", "02 - Song.mp3"}) {
		files.push_back(make_mp3(Path(name)));
		write_values(files.back(), "The Band", name[1] == '1' ? "1" : "2");
	}
	Drop(files);
	ASSERT_TRUE(WaitUntilRead());
	// QUORVANE_COLUMNS_SHOT keeps the picture where it says.
	const char* kept = getenv("QUORVANE_COLUMNS_SHOT");
	std::string shot = kept != NULL ? kept : Path("columns.png");
	EXPECT_EQ(BPrivate::render_window_png(fWindow, shot.c_str()), B_OK);
}

} // namespace
