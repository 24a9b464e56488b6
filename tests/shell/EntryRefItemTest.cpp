/*
 * Checks how a list item holds an entry_ref and the text it shows for it. The item keeps its own
 * copy, which EntryRef() hands out for writing, and the text is a second state beside it.
 * Construction and SetEntryRef set both, but after a write through the pointer the text stays as
 * it was until UpdateText. The last test reads the trace these calls leave.
 */
#include <gtest/gtest.h>

#include <DebugCapture.h>
#include <Entry.h>

#include "shell/EntryRefItem.h"

namespace {

struct LeafCase
{
	dev_t device;
	ino_t directory;
	const char* name;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside LeafCase; a
// failing case then shows its file name.
void
PrintTo(const LeafCase& c, std::ostream* stream)
{
	*stream << c.name;
}

class EntryRefItemLeafName : public ::testing::TestWithParam<LeafCase>
{
};

} // namespace

TEST_P(EntryRefItemLeafName, ShowsTheLeafNameInAnyFolder)
{
	entry_ref ref(GetParam().device, GetParam().directory, GetParam().name);
	EntryRefItem item(&ref, 0, true);
	EXPECT_STREQ(GetParam().name, item.Text());
	EXPECT_EQ(ref, *item.EntryRef());
}

INSTANTIATE_TEST_SUITE_P(Folders, EntryRefItemLeafName,
                         ::testing::Values(LeafCase{1, 2, "Song.mp3"},
                                           LeafCase{7, 123456, "Song.mp3"},
                                           LeafCase{3, 4, "A - B - 01 - C.ogg"},
                                           LeafCase{3, 4, "ümlaut ☃.mp3"}));

TEST(EntryRefItem, KeepsItsOwnCopyOfTheReference)
{
	entry_ref ref(1, 2, "Song.mp3");
	EntryRefItem item(&ref);
	ref.set_name("Other.mp3");
	ref.directory = 99;

	EXPECT_NE(&ref, item.EntryRef());
	EXPECT_STREQ("Song.mp3", item.EntryRef()->name);
	EXPECT_EQ(2, item.EntryRef()->directory);
	EXPECT_STREQ("Song.mp3", item.Text());
}

TEST(EntryRefItem, OverwrittenReferenceShowsOnlyAfterUpdateText)
{
	entry_ref ref(1, 2, "Song.mp3");
	EntryRefItem item(&ref);
	entry_ref* held = item.EntryRef();
	*held = entry_ref(1, 2, "Artist - Song.mp3");

	EXPECT_EQ(held, item.EntryRef());
	EXPECT_STREQ("Song.mp3", item.Text());
	item.UpdateText();
	EXPECT_STREQ("Artist - Song.mp3", item.Text());
}

TEST(EntryRefItem, SetEntryRefChangesReferenceAndTextAtOnce)
{
	entry_ref ref(1, 2, "Song.mp3");
	EntryRefItem item(&ref);
	entry_ref renamed(5, 6, "Renamed.mp3");
	item.SetEntryRef(&renamed);

	EXPECT_EQ(renamed, *item.EntryRef());
	EXPECT_NE(&renamed, item.EntryRef());
	EXPECT_STREQ("Renamed.mp3", item.Text());
}

TEST(EntryRefItem, SetEntryRefWithItsOwnReferenceKeepsIt)
{
	entry_ref ref(1, 2, "Song.mp3");
	EntryRefItem item(&ref);
	// Source and target are the same object here, so the name must survive being copied onto
	// itself.
	item.SetEntryRef(item.EntryRef());

	EXPECT_EQ(ref, *item.EntryRef());
	EXPECT_STREQ("Song.mp3", item.Text());
}

TEST(EntryRefItem, WritesATraceLinePerOperation)
{
	BPrivate::DebugCapture capture;
	entry_ref ref(1, 2, "Song.mp3");
	{
		// The inner block ends the item's life before the lines are checked, so that the
		// destructor's line is there too; the capture opens earlier to get the constructor's.
		EntryRefItem item(&ref, 0, true);
		item.EntryRef();
		item.SetEntryRef(&ref);
		item.UpdateText();
	}
	for (const char* line :
	     {"EntryRefItem::EntryRefItem(entry_ref*, uint32, bool)\n", "EntryRefItem::EntryRef()\n",
	      "EntryRefItem::SetEntryRef(entry_ref*)\n", "EntryRefItem::UpdateText()\n",
	      "EntryRefItem::~EntryRefItem()\n"}) {
		EXPECT_TRUE(capture.Contains(line)) << line;
	}
}
