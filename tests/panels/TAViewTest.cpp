// Tags & Attributes: the form, and copying both ways on real files.
#include "PanelTest.h"

#include <sys/stat.h>

#include <CheckBox.h>
#include <File.h>
#include <NodeInfo.h>
#include <RadioButton.h>
#include <TypeConstants.h>
#include <UserInput.h>

#include "common/ExternalReaders.h"
#include "core/AudioAttributes.h"
#include "core/ID3Tags.h"
#include "core/AudioFields.h"
#include "panels/TAView.h"

using namespace BPrivate;

namespace {

// Indexed by the field numbers of AudioFields, so the order must be the same as there: artist,
// album, title, year, comment, track, genre.
const char* const kCheckBoxNames[AudioFields::kCount] = {
    "artistCheckBox",  "albumCheckBox", "titleCheckBox", "yearCheckBox",
    "commentCheckBox", "trackCheckBox", "genreCheckBox"};

// Puts a TAView into the window of PanelTest and keeps pointers to its controls, so that the tests
// can click them as a user would and read their state back.
class TATest : public PanelTest
{
protected:
	virtual void SetUp() override
	{
		// The base builds the window first; AddPanel locks it and adds the view to it.
		PanelTest::SetUp();
		fTA = AddPanel<TAView>();
		Lock();
		fToTags = dynamic_cast<BRadioButton*>(fTA->FindView("a2tRadioButton"));
		fToAttributes = dynamic_cast<BRadioButton*>(fTA->FindView("t2aRadioButton"));
		// A box that is missing or of another class is kept as nullptr here and reported by name
		// in ExpectDefaults.
		for (int32 field = 0; field < AudioFields::kCount; field++)
			fBoxes[field] = dynamic_cast<BCheckBox*>(fTA->FindView(kCheckBoxNames[field]));
		Unlock();
		ASSERT_NE(fToTags, nullptr);
		ASSERT_NE(fToAttributes, nullptr);
	}

	// The defaults are Attributes -> Tags with all fields chosen. The values must be the same
	// whether or not the form is enabled, which depends on the selection alone.
	void ExpectDefaults(bool enabled)
	{
		Lock();
		EXPECT_EQ(fToTags->Value(), B_CONTROL_ON);
		EXPECT_EQ(fToAttributes->Value(), B_CONTROL_OFF);
		EXPECT_EQ(fToTags->IsEnabled(), enabled);
		EXPECT_EQ(fToAttributes->IsEnabled(), enabled);
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			ASSERT_NE(fBoxes[field], nullptr) << kCheckBoxNames[field];
			EXPECT_EQ(fBoxes[field]->Value(), B_CONTROL_ON) << field;
			EXPECT_EQ(fBoxes[field]->IsEnabled(), enabled) << field;
		}
		Unlock();
	}

	// Clicks toggle, so this works only while all boxes are on, as after SetUp or Reset. Called on
	// a form with some boxes off, it would switch those on.
	void ChooseOnly(int32 chosen)
	{
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			if (field != chosen)
				user_click(fBoxes[field]);
		}
	}

	// An MP3 file with every attribute set and no tag.
	EntryRefItem* AddAttributedFile(const char* name)
	{
		// The year and the track are stored as int32 attributes, the other five as strings.
		EntryRefItem* item = AddFile(name);
		std::string path = PathOf(item);
		write_string_attribute(path, "Audio:Artist", "Band");
		write_string_attribute(path, "Audio:Album", "Record");
		write_string_attribute(path, "Audio:Title", "Song");
		write_int32_attribute(path, "Audio:Year", 1999);
		write_string_attribute(path, "Audio:Comment", "Nice");
		write_int32_attribute(path, "Audio:Track", 7);
		write_string_attribute(path, "Audio:Genre", "Jazz");
		return item;
	}

	// These views belong to the window and are deleted with it in TearDown.
	TAView* fTA;
	BRadioButton* fToTags;
	BRadioButton* fToAttributes;
	BCheckBox* fBoxes[AudioFields::kCount];
};

// Gives -1 where stat fails, so that a missing file can never pass for one of the expected size.
off_t
file_size(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace

TEST_F(TATest, FormStartsAndResetsToAttributesToTagsWithEveryField)
{
	// Before the first selection the form shows its defaults but cannot be used.
	ExpectDefaults(false);

	EntryRefItem* item = AddFile("a.mp3");
	Select({item});
	ExpectDefaults(true);

	// The user's choices survive a selection change, and Reset restores the defaults.
	user_click(fToAttributes);
	user_click(fBoxes[AudioFields::kAlbum]);
	Select({item});
	Lock();
	EXPECT_EQ(fToAttributes->Value(), B_CONTROL_ON);
	EXPECT_EQ(fBoxes[AudioFields::kAlbum]->Value(), B_CONTROL_OFF);
	fTA->Reset();
	Unlock();
	ExpectDefaults(true);

	// An empty selection disables the form again without changing what is chosen in it.
	Select({});
	ExpectDefaults(false);
}

// Three files with the same attributes differ in name or type, so the type alone decides which of
// them gets a tag; the other two must keep their 1000 bytes.
TEST_F(TATest, AttributesToTagsWritesTheTagOfMpegFilesOnly)
{
	EntryRefItem* mp3 = AddAttributedFile("a.mp3");
	EntryRefItem* wave = AddAttributedFile("b.wav");
	// The type must be exactly "audio/x-mpeg".
	EntryRefItem* shouting = AddAttributedFile("c.mp3");
	BNode node(PathOf(shouting).c_str());
	BNodeInfo(&node).SetType("Audio/X-MPEG");
	SelectAll();

	ApplyAndWait();
	std::map<std::string, std::string> tags = mutagen_tags(PathOf(mp3));
	// An ID3v1 tag is a block of 128 bytes at the end of the file, after the untouched audio.
	EXPECT_EQ(file_size(PathOf(mp3)), 1000 + 128);
	EXPECT_EQ(tags["artist"], "Band");
	EXPECT_EQ(tags["album"], "Record");
	EXPECT_EQ(tags["title"], "Song");
	EXPECT_EQ(tags["year"], "1999");
	EXPECT_EQ(tags["comment"], "Nice");
	EXPECT_EQ(tags["track"], "7");
	EXPECT_EQ(tags["genre"], "Jazz");
	ID3Tags store(PathOf(mp3).c_str());
	EXPECT_STREQ(store.Genre(), "Jazz");

	EXPECT_EQ(file_size(PathOf(wave)), 1000);
	EXPECT_EQ(file_size(PathOf(shouting)), 1000);
}

// A missing attribute is no value: the tag field keeps its bytes, and a file without any of
// the chosen attributes gets no tag. An attribute that exists and is empty empties it.
TEST_F(TATest, AttributesToTagsCopiesOnlyAttributesThatExist)
{
	// id3v1_tag takes the title before the artist, then album, year, comment, track and genre
	// number. Genre 0 is "Blues", a real value that must not be taken for "none".
	const std::string tagged = mpeg_audio(1000) + id3v1_tag("Song", "Old Band", "", "", "", 1, 0);
	EntryRefItem* kept = AddFile("kept.mp3", tagged);
	EntryRefItem* fresh = AddFile("fresh.mp3");
	EntryRefItem* emptied = AddFile("emptied.mp3", tagged);
	// The attribute exists with no text, unlike in the other two files, which have no artist
	// attribute at all.
	write_string_attribute(PathOf(emptied), "Audio:Artist", "");
	SelectAll();

	ApplyAndWait();
	// Compared byte for byte: a file with nothing to copy must not even have its tag rewritten.
	EXPECT_EQ(read_file(PathOf(kept)), tagged);
	EXPECT_EQ(read_file(PathOf(fresh)), mpeg_audio(1000));
	std::map<std::string, std::string> tags = mutagen_tags(PathOf(emptied));
	EXPECT_EQ(tags.count("artist"), 0u);
	EXPECT_EQ(tags["title"], "Song");
	EXPECT_EQ(tags["genre"], "Blues") << "genre byte 0 was in the tag before";
}

TEST_F(TATest, TagsToAttributesCopiesTheChosenFields)
{
	EntryRefItem* item =
	    AddFile("a.mp3",
	            std::string(1000, 'x') + id3v1_tag("Song", "Band", "Record", "1999", "Nice", 7, 8));
	// Differs from the artist in the tag, so the checks can tell which of the two the attribute
	// holds.
	write_string_attribute(PathOf(item), "Audio:Artist", "Attribute Band");
	Select({item});
	user_click(fToAttributes);
	ChooseOnly(AudioFields::kTrack);

	ApplyAndWait();
	uint32 type;
	std::string data;
	ASSERT_TRUE(getfattr_value(PathOf(item), "Audio:Track", &type, &data));
	// The track must be stored as a number, not as text. It is 7 in the file, while
	// AudioAttributes gives it back with two digits, "07", as checked at the end.
	EXPECT_EQ(type, (uint32)B_INT32_TYPE);
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Track"), "7");
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Artist"), "Attribute Band");

	// Reset turns the boxes back on but also switches the direction back to Attributes -> Tags, so
	// t2aRadioButton has to be clicked again.
	Lock();
	fTA->Reset();
	Unlock();
	user_click(fToAttributes);
	ApplyAndWait();
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Artist"), "Band");
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Year"), "1999");
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Genre"), "Jazz");
	BFile file(item->EntryRef(), B_READ_ONLY);
	AudioAttributes attributes(&file);
	EXPECT_STREQ(attributes.Title(), "Song");
	EXPECT_STREQ(attributes.Comment(), "Nice");
	EXPECT_STREQ(attributes.Track(), "07");
}

// A file without a tag has no values to give. The attributes must stay as they are, not be
// emptied, and no tag may appear.
TEST_F(TATest, TagsToAttributesLeavesAFileWithoutTagAlone)
{
	EntryRefItem* item = AddAttributedFile("a.mp3");
	Select({item});
	user_click(fToAttributes);

	ApplyAndWait();
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Artist"), "Band");
	EXPECT_EQ(getfattr_text(PathOf(item), "Audio:Genre"), "Jazz");
	EXPECT_EQ(file_size(PathOf(item)), 1000);
	EXPECT_EQ(mutagen_tags(PathOf(item))["error"], "no tag");
}

// With format tags, every file of a mixed folder has a tag to copy: ID3v2 first, ID3v1
// where ID3v2 has nothing, Vorbis comments, MP4 atoms.
TEST_F(TATest, WithFormatTagsTagsToAttributesFillsEveryFileOfAMixedFolder)
{
	// Turned on before Apply for this test; TearDown turns it off again, since the preferences are
	// shared by the tests.
	SetFormatTags(true);
	std::string mp3 = encoded_audio(EncodedFormat::kMp3);
	ASSERT_FALSE(mp3.empty());
	// Chosen to need conversion: the attributes take the year 1997 from "1997-05-01" and the track
	// 3 from "3/12".
	const FormatTagValues values = {{"album", "Homogenic"}, {"date", "1997-05-01"},
	                                {"track", "3/12"},      {"genre", "Trip-Hop"},
	                                {"title", "Jóga"},      {"comment", "single"}};
	struct Case
	{
		const char* name;
		std::string bytes;
		// Whether a tag of the file's own format is written; v1only.mp3 is left with its ID3v1 tag
		// alone.
		bool formatTag;
	};
	// The artist names v1only.mp3 even where this tag is put into both.mp3. There the attribute
	// must read "Artist both.mp3", which proves that ID3v2 wins.
	std::string id3v1 =
	    id3v1_tag("Jóga", "Artist v1only.mp3", "Homogenic", "1997", "single", 3, 27);
	const Case cases[] = {{"v2only.mp3", mp3, true},
	                      {"v1only.mp3", mp3 + id3v1, false},
	                      {"both.mp3", mp3 + id3v1, true},
	                      {"song.ogg", encoded_audio(EncodedFormat::kOgg), true},
	                      {"song.opus", encoded_audio(EncodedFormat::kOpus), true},
	                      {"song.flac", encoded_audio(EncodedFormat::kFlac), true},
	                      {"song.m4a", encoded_audio(EncodedFormat::kM4a), true}};
	std::vector<EntryRefItem*> items;
	for (const Case& one : cases) {
		EntryRefItem* item = AddFile(one.name, one.bytes);
		if (one.formatTag) {
			FormatTagValues tags = values;
			tags["artist"] = std::string("Artist ") + one.name;
			mutagen_write_format_tags(PathOf(item), tags);
		}
		items.push_back(item);
	}
	Select(items);
	user_click(fToAttributes);
	ApplyAndWait();

	for (size_t index = 0; index < items.size(); index++) {
		std::string path = PathOf(items[index]);
		SCOPED_TRACE(path);
		EXPECT_EQ(std::string("Artist ") + cases[index].name, getfattr_text(path, "Audio:Artist"));
		EXPECT_EQ("Homogenic", getfattr_text(path, "Audio:Album"));
		EXPECT_EQ("Jóga", getfattr_text(path, "Audio:Title"));
		EXPECT_EQ("1997", getfattr_text(path, "Audio:Year"));
		EXPECT_EQ("single", getfattr_text(path, "Audio:Comment"));
		EXPECT_EQ("3", getfattr_text(path, "Audio:Track"));
		EXPECT_EQ("Trip-Hop", getfattr_text(path, "Audio:Genre"));
	}
}

TEST_F(TATest, WithFormatTagsAttributesToTagsWritesEachFilesOwnTag)
{
	SetFormatTags(true);
	const EncodedFormat formats[] = {EncodedFormat::kMp3, EncodedFormat::kOgg, EncodedFormat::kOpus,
	                                 EncodedFormat::kFlac, EncodedFormat::kM4a};
	std::vector<EntryRefItem*> items;
	for (EncodedFormat format : formats) {
		std::string name = std::string("song.") + extension_of(format);
		EntryRefItem* item = AddFile(name.c_str(), encoded_audio(format));
		write_string_attribute(PathOf(item), "Audio:Artist", "Björk");
		write_int32_attribute(PathOf(item), "Audio:Year", 1997);
		write_int32_attribute(PathOf(item), "Audio:Track", 3);
		write_string_attribute(PathOf(item), "Audio:Genre", "Post-Rock");
		items.push_back(item);
	}
	Select(items);
	// Switches the other six boxes off; the clicks below switch year, track and genre on again.
	// Album, title and comment stay off.
	ChooseOnly(AudioFields::kArtist);
	user_click(fBoxes[AudioFields::kYear]);
	user_click(fBoxes[AudioFields::kTrack]);
	user_click(fBoxes[AudioFields::kGenre]);
	ApplyAndWait();

	for (size_t index = 0; index < items.size(); index++) {
		std::string path = PathOf(items[index]);
		SCOPED_TRACE(path);
		FormatTagValues read = mutagen_format_tags(path);
		EXPECT_EQ("Björk", read["artist"]);
		EXPECT_EQ("1997", read["date"]);
		EXPECT_EQ("3", read["track"]);
		EXPECT_EQ("Post-Rock", read["genre"]);
		// The title was neither chosen nor set as an attribute, so the batch must not create one.
		EXPECT_EQ(0u, read.count("title"));
		EXPECT_TRUE(stream_is_sound(formats[index], path));
	}
	// The MP3's ID3v1 tag is written as ever: a genre it does not know is "Other".
	ID3Tags id3v1(PathOf(items[0]).c_str());
	EXPECT_STREQ("Björk", id3v1.Artist());
	EXPECT_STREQ("Other", id3v1.Genre());
}

// Each field chosen alone, both ways: only that field is copied, every other one is left as
// it was in the store written to.
TEST_F(TATest, EveryUnchosenFieldIsLeftAlone)
{
	// The attributes and the tag differ in each field, so a value found in the wrong store shows
	// at once. Both lists follow the order of the field numbers.
	const char* const attributeValues[] = {"Band", "Record", "Song", "1999", "Nice", "7", "Jazz"};
	const char* const tagValues[] = {"Tag Band",    "Tag Record", "Tag Song", "2001",
	                                 "Tag Comment", "5",          "Rock"};

	// Two directions times seven fields make fourteen runs, each on a file of its own such as
	// "1-0.mp3", the artist alone to tags.
	for (bool toTags : {true, false}) {
		for (int32 chosen = 0; chosen < AudioFields::kCount; chosen++) {
			SCOPED_TRACE(std::string(toTags ? "to tags, " : "to attributes, ") +
			             kMutagenKeys[chosen]);
			std::string name = std::to_string(toTags) + "-" + std::to_string(chosen) + ".mp3";
			EntryRefItem* item = AddFile(
			    name.c_str(), mpeg_audio(1000) + id3v1_tag("Tag Song", "Tag Band", "Tag Record",
			                                               "2001", "Tag Comment", 5, 17));
			std::string path = PathOf(item);
			for (int32 field = 0; field < AudioFields::kCount; field++) {
				if (field == AudioFields::kYear || field == AudioFields::kTrack)
					write_int32_attribute(path, kAttributeNames[field],
					                      atoi(attributeValues[field]));
				else
					write_string_attribute(path, kAttributeNames[field], attributeValues[field]);
			}
			Select({item});
			Lock();
			// Brings back the boxes that the round before switched off, as ChooseOnly needs them
			// all on. It also sets the direction to tags.
			fTA->Reset();
			Unlock();
			if (!toTags)
				user_click(fToAttributes);
			ChooseOnly(chosen);
			ApplyAndWait();

			std::map<std::string, std::string> tags = mutagen_tags(path);
			for (int32 field = 0; field < AudioFields::kCount; field++) {
				bool copied = field == chosen;
				// To tags with the artist chosen, both the tag and the attribute read "Band",
				// while the album stays "Tag Record" in the tag and "Record" in the attribute.
				const char* tag = toTags && copied ? attributeValues[field] : tagValues[field];
				const char* attribute =
				    !toTags && copied ? tagValues[field] : attributeValues[field];
				EXPECT_EQ(tags[kMutagenKeys[field]], tag) << kMutagenKeys[field];
				EXPECT_EQ(getfattr_text(path, kAttributeNames[field]), attribute)
				    << kMutagenKeys[field];
			}
		}
	}
}
