// Each batch plans what it changes before it opens a file for writing, changes exactly that,
// and leaves a file that already holds what it would write untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Entry.h>
#include <File.h>
#include <List.h>
#include <View.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/FileState.h"
#include "common/TempDir.h"
#include "core/AudioAttributes.h"
#include "core/GenreList.h"
#include "core/ID3Tags.h"
#include "panels/EditorWork.h"
#include "panels/NAWork.h"
#include "panels/TAWork.h"
#include "shell/EntryRefItem.h"

namespace {

const char* const kName = "Band - Record - 03 - Song.mp3";
const char* const kPattern = "/a - /n - /k - /t.mp3";

// An MP3 whose ID3v1 tag and attributes agree, as another program left them.
entry_ref
agreeing_file(TempDir& dir, const char* name, int genre)
{
	std::string path = dir.File(name);
	std::ofstream(path, std::ios::binary)
	    << mpeg_audio(1000) + id3v1_tag("Song", "Band", "Record", "1999", "Nice", 3, genre);
	write_string_attribute(path, "Audio:Artist", "Band");
	write_string_attribute(path, "Audio:Album", "Record");
	write_string_attribute(path, "Audio:Title", "Song");
	write_int32_attribute(path, "Audio:Year", 1999);
	write_string_attribute(path, "Audio:Comment", "Nice");
	write_int32_attribute(path, "Audio:Track", 3);
	write_string_attribute(path, "Audio:Genre", GenreList::Genre(genre));
	entry_ref ref;
	EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	return ref;
}

EditorWork*
editor_work(bool attributes, const char* genre)
{
	const char* texts[] = {"Band", "Record", " Song ", "1999", "Nice", "3", genre};
	EditorWork* work = new EditorWork;
	for (int32 field = 0; field < AudioFields::kCount; field++) {
		work->SetText(field, texts[field]);
		work->SetChosen(field, true);
	}
	work->SetStores(attributes, !attributes);
	return work;
}

TAWork*
ta_work(TAWork::direction way)
{
	TAWork* work = new TAWork(way);
	for (int32 field = 0; field < AudioFields::kCount; field++)
		work->SetChosen(field, true);
	return work;
}

// Runs the work on the files as a panel does, with a stand-in for the panel.
void
run(BatchWork* work, const std::vector<entry_ref>& refs)
{
	std::vector<std::unique_ptr<EntryRefItem>> items;
	BList selection;
	for (entry_ref ref : refs) {
		items.push_back(std::make_unique<EntryRefItem>(&ref));
		selection.AddItem(items.back().get());
	}
	BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
	work->TakeSelection(&panel, &selection);
	work->Run();
	delete work;
}

struct Values
{
	std::string fields[2][AudioFields::kCount];
};

// Both stores' values, as the stores show them.
Values
values_of(const entry_ref& ref)
{
	Values values;
	BFile file(&ref, B_READ_ONLY);
	AudioAttributes attributes(&file);
	ID3Tags tags(&file);
	AudioInfo* stores[] = {&attributes, &tags};
	for (int32 store = 0; store < 2; store++) {
		for (int32 field = 0; field < AudioFields::kCount; field++) {
			const char* value = AudioFields::Get(stores[store], field);
			values.fields[store][field] = value != NULL ? value : "";
		}
	}
	return values;
}

} // namespace

// Genre bytes outside the table (121, and 255 for none) show as "Other"; written back as
// "Other" they would become 12.
TEST(ChangePlanTest, ARunOfValuesTheFilesHoldTouchesNoFile)
{
	struct
	{
		const char* what;
		std::function<BatchWork*(const char* genre)> work;
	} cases[] = {
	    {"The Editor, attributes", [](const char* genre) { return editor_work(true, genre); }},
	    {"The Editor, tags", [](const char* genre) { return editor_work(false, genre); }},
	    {"Attributes -> Tags", [](const char*) { return ta_work(TAWork::kAttributesToTags); }},
	    {"Tags -> Attributes", [](const char*) { return ta_work(TAWork::kTagsToAttributes); }},
	    {"Name -> Attributes",
	     [](const char*) { return new NAWork(NAWork::kNameToAttributes, kPattern); }},
	};
	for (const auto& test : cases) {
		for (int genre : {17, 121, 255}) {
			SCOPED_TRACE(std::string(test.what) + ", genre byte " + std::to_string(genre));
			TempDir dir;
			entry_ref ref = agreeing_file(dir, kName, genre);
			std::string path = dir.File(kName);
			wait_past_change_time(path);
			FileState before = file_state(path);

			std::unique_ptr<BatchWork> preview(test.work(GenreList::Genre(genre)));
			std::vector<ChangePlan> plans = preview->Preview({ref});
			ASSERT_EQ(plans.size(), 1u);
			EXPECT_FALSE(plans[0].ChangesFile());
			EXPECT_FALSE(plans[0].Failed());
			EXPECT_NE(plans[0].Why(), nullptr);
			run(test.work(GenreList::Genre(genre)), {ref});

			EXPECT_TRUE(file_state(path) == before);
			EXPECT_EQ((uint8)read_file(path).back(), genre);
		}
	}
}

// The run changes what its plan, shown beforehand, says, and nothing else.
TEST(ChangePlanTest, TheRunChangesWhatThePreviewSaid)
{
	TempDir dir;
	std::vector<entry_ref> refs = {agreeing_file(dir, "a.mp3", 17),
	                               agreeing_file(dir, "b.mp3", 121),
	                               agreeing_file(dir, "Band - Other - 03 - Song.mp3", 255)};
	// One file holds the album typed below already; another's tag says another year.
	write_string_attribute(dir.File("a.mp3"), "Audio:Album", "New Record");
	{
		std::string path = dir.File("b.mp3");
		std::ofstream(path, std::ios::binary)
		    << mpeg_audio(1000) + id3v1_tag("Song", "Band", "Record", "2001", "Nice", 3, 121);
	}
	EditorWork* editor = new EditorWork;
	editor->SetText(AudioFields::kAlbum, "New Record");
	editor->SetChosen(AudioFields::kAlbum, true);
	editor->SetText(AudioFields::kYear, "2001");
	editor->SetChosen(AudioFields::kYear, true);
	editor->SetStores(true, true);
	TAWork* copy = ta_work(TAWork::kTagsToAttributes);
	NAWork* names = new NAWork(NAWork::kNameToAttributes, kPattern);

	for (BatchWork* work : std::initializer_list<BatchWork*>{editor, copy, names}) {
		std::vector<Values> before;
		std::vector<FileState> states;
		for (const entry_ref& ref : refs) {
			wait_past_change_time(dir.File(ref.name));
			before.push_back(values_of(ref));
			states.push_back(file_state(dir.File(ref.name)));
		}
		std::vector<ChangePlan> plans = work->Preview(refs);
		ASSERT_EQ(plans.size(), refs.size());
		run(work, refs);

		for (size_t i = 0; i < refs.size(); i++) {
			SCOPED_TRACE(refs[i].name);
			if (!plans[i].ChangesFile()) {
				EXPECT_TRUE(file_state(dir.File(refs[i].name)) == states[i]);
				continue;
			}
			Values expected = before[i];
			for (const ChangePlan::Change& change : plans[i].Changes()) {
				EXPECT_NE(change.before, change.after);
				expected.fields[change.where][change.field] = change.after.String();
			}
			Values now = values_of(refs[i]);
			for (int32 store = 0; store < 2; store++) {
				for (int32 field = 0; field < AudioFields::kCount; field++)
					EXPECT_EQ(now.fields[store][field], expected.fields[store][field])
					    << "store " << store << ", field " << field;
			}
		}
	}
	// What each run did, in short: the album where it differed, the year only where the tag
	// held another, then the tag's year back into the attributes.
	EXPECT_EQ(getfattr_text(dir.File("a.mp3"), "Audio:Album"), "New Record");
	EXPECT_EQ(mutagen_tags(dir.File("b.mp3"))["year"], "2001");
	EXPECT_EQ(getfattr_text(dir.File("b.mp3"), "Audio:Year"), "2001");
	EXPECT_EQ(getfattr_text(dir.File("Band - Other - 03 - Song.mp3"), "Audio:Album"), "Other");
}
