// Files as other programs tag them go through each panel's batch, with and without format
// tags: what the batch did not write is still there, the audio is the same, the file stays
// sound, other readers show what was written, and what could not be written is counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <Entry.h>
#include <List.h>
#include <View.h>

#include "common/AudioFiles.h"
#include "common/ExternalReaders.h"
#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "core/AudioFields.h"
#include "panels/EditorWork.h"
#include "panels/TAWork.h"
#include "shell/EntryRefItem.h"

namespace fs = std::filesystem;

namespace {

enum Panel
{
	kEditor,
	kAttributesToTags,
	kTagsToAttributes
};

// What a file of the corpus is.
enum
{
	// Format tags have a store for it, and write it.
	kStore = 1 << 0,
	kWritable = 1 << 1,
	// Without them, its ID3v1 tag is written.
	kMpeg = 1 << 2,
	// It carries tags of its own format beside ID3v1.
	kOwnTag = 1 << 3,
	// Its tag is written in a later version, under other frame names.
	kUpgraded = 1 << 4,
	// Its tag leaves room enough for the batch's values: the file keeps its length.
	kRoomy = 1 << 5,
};

struct Row
{
	const char* what;
	const char* name;
	int kind;
};

const int kMp3 = kStore | kWritable | kMpeg | kOwnTag;
const int kOwn = kStore | kWritable | kOwnTag;

const Row kRows[] = {
    {"frames of every kind, comments in three languages, a full date", "id3v24-rich.mp3", kMp3},
    {"ID3v2.3, a genre (17)Rock", "id3v23-rich.mp3", kMp3 | kRoomy},
    {"ID3v2.2, written as ID3v2.3", "id3v22.mp3", kMp3 | kUpgraded},
    {"an ID3v2.3 extended header", "id3v23-extended.mp3", kMp3},
    {"an ID3v2.3 extended header with a CRC", "id3v23-extended-crc.mp3", kMp3},
    {"an extended header longer than its tag", "id3v23-extended-broken.mp3",
     kStore | kMpeg | kOwnTag},
    {"ID3v2.3 unsynchronised", "id3v23-unsync.mp3", kMp3},
    {"lists of artists and genres", "id3v24-lists.mp3", kMp3 | kRoomy},
    {"an ID3v2.4 tag at the end", "id3v24-at-end.mp3", kStore | kWritable | kMpeg},
    {"two tags, one after the other", "two-tags.mp3", kMp3},
    {"APEv2 and ID3v1", "ape-id3v1.mp3", kStore | kWritable | kMpeg},
    {"Vorbis: lists, a picture, 200 KB of comments", "vorbis-rich.ogg", kOwn},
    {"Opus: lists, a picture, R128 gains", "vorbis-rich.opus", kOwn},
    {"oggenc's lower-case names", "oggenc-names.ogg", kOwn},
    {"a truncated Ogg", "truncated.ogg", kOwn},
    {"FLAC: picture, seek table, cue sheet, 1 MiB padding", "flac-rich.flac", kOwn | kRoomy},
    {"FLAC: an application block, no padding", "flac-no-padding.flac", kOwn},
    {"FLAC after an ID3v2 tag", "flac-id3v2.flac", kOwn},
    {"a truncated FLAC", "truncated.flac", kOwn},
    {"an empty .flac", "empty.flac", 0},
    {"MP4: a list, a cover, freeform atoms, a track of a total", "mp4-rich.m4a", kOwn},
    {"ADTS AAC", "adts.aac", 0},
};

// What The Editor writes, and the same as attributes for Attributes -> Tags: the year that
// every file of the corpus has already.
const char* const kWritten[AudioFields::kCount] = {"A; B",        "New Album", NULL, "2003",
                                                   "New comment", NULL,        NULL};
const char* const kJudgeKeys[AudioFields::kCount] = {"artist",  "album", "title", "date",
                                                     "comment", "track", "genre"};

// What the judge says of each file: its kinds of lines, each with its texts.
typedef std::map<std::string, std::map<std::string, std::vector<std::string>>> Judgement;

std::string
corpus_script()
{
	return std::string(QUORVANE_SOURCE_DIR) + "/tests/common/format_corpus.py";
}

Judgement
judge(const std::string& folder)
{
	int status = 0;
	std::string command = std::string(QUORVANE_SYSTEM_PYTHON) + " " +
	                      shell_quoted(corpus_script()) + " dump " + shell_quoted(folder);
	for (int field = 0; field < AudioFields::kCount; field++) {
		if (kWritten[field] != NULL)
			command += std::string(" ") + kJudgeKeys[field];
	}
	Judgement judgement;
	for (const std::string& line : lines_of(run_command(command, &status))) {
		size_t tab = line.find('\t');
		size_t second = line.find('\t', tab + 1);
		if (tab == std::string::npos || second == std::string::npos)
			continue;
		judgement[line.substr(0, tab)][line.substr(tab + 1, second - tab - 1)].push_back(
		    line.substr(second + 1));
	}
	EXPECT_EQ(status, 0) << command;
	return judgement;
}

std::map<std::string, std::string>
fields_of(const std::vector<std::string>& lines)
{
	std::map<std::string, std::string> fields;
	for (const std::string& line : lines) {
		size_t equals = line.find('=');
		fields[line.substr(0, equals)] = line.substr(equals + 1);
	}
	return fields;
}

// An ID3v1 tag the batch adds to an MP3 lies after the tag that keeps its room.
size_t
length_before_id3v1(const std::string& bytes)
{
	bool tagged = bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
	return bytes.size() - (tagged ? 128 : 0);
}

class FormatCorpusTest : public ::testing::TestWithParam<std::tuple<Panel, bool>>
{
protected:
	void SetUp() override
	{
		int status = 0;
		std::string made =
		    run_command(std::string(QUORVANE_SYSTEM_PYTHON) + " " + shell_quoted(corpus_script()) +
		                    " make " + shell_quoted(fDir.Path()),
		                &status);
		ASSERT_EQ(status, 0);
		for (const std::string& name : lines_of(made))
			fMade.insert(name);
	}

	BatchWork* MakeWork(Panel panel, bool formatTags)
	{
		if (panel == kEditor) {
			EditorWork* work = new EditorWork;
			work->SetStores(false, true);
			work->SetFormatTags(formatTags);
			for (int32 field = 0; field < AudioFields::kCount; field++) {
				work->SetText(field, kWritten[field]);
				work->SetChosen(field, kWritten[field] != NULL);
			}
			return work;
		}
		TAWork* work = new TAWork(panel == kTagsToAttributes ? TAWork::kTagsToAttributes
		                                                     : TAWork::kAttributesToTags);
		work->SetFormatTags(formatTags);
		for (int32 field = 0; field < AudioFields::kCount; field++)
			work->SetChosen(field, panel == kTagsToAttributes || kWritten[field] != NULL);
		return work;
	}

	void GiveAttributes(const std::string& path)
	{
		for (int field = 0; field < AudioFields::kCount; field++) {
			if (kWritten[field] == NULL)
				continue;
			if (field == AudioFields::kYear)
				write_int32_attribute(path, kAttributeNames[field], atoi(kWritten[field]));
			else
				write_string_attribute(path, kAttributeNames[field], kWritten[field]);
		}
	}

	// Runs the batch over every file made on this thread; the counts it ends with.
	std::pair<int32, int32> Run(BatchWork* work, const std::vector<std::string>& names)
	{
		std::vector<std::unique_ptr<EntryRefItem>> items;
		BList selection;
		for (const std::string& name : names) {
			entry_ref ref;
			EXPECT_EQ(get_ref_for_path(fDir.File(name.c_str()).c_str(), &ref), B_OK);
			items.push_back(std::make_unique<EntryRefItem>(&ref));
			selection.AddItem(items.back().get());
		}
		BView panel(BRect(0, 0, 10, 10), "panel", B_FOLLOW_NONE, 0);
		work->TakeSelection(&panel, &selection);
		work->Run();
		std::pair<int32, int32> counts(work->CountFailed(), work->CountOwnTagsLeft());
		delete work;
		return counts;
	}

	TempDir fDir;
	std::set<std::string> fMade;
};

} // namespace

TEST_P(FormatCorpusTest, WhatIsNotWrittenStaysAndWhatIsWrittenReadsBack)
{
	auto [panel, formatTags] = GetParam();
	bool writes = panel != kTagsToAttributes;
	std::vector<std::string> names;
	std::map<std::string, std::string> bytesBefore;
	int32 failing = 0;
	int32 ownTags = 0;
	for (const Row& row : kRows) {
		if (fMade.count(row.name) == 0) {
			printf("[ SKIPPED  ] %s: no encoder made %s\n", row.what, row.name);
			continue;
		}
		std::string path = fDir.File(row.name);
		names.push_back(row.name);
		// As the file type database types them when they are listed.
		if ((row.kind & kMpeg) != 0)
			write_string_attribute(path, "BEOS:TYPE", "audio/x-mpeg");
		bytesBefore[row.name] = read_file(path);
		if (panel == kAttributesToTags)
			GiveAttributes(path);
		bool stored =
		    formatTags ? (row.kind & (writes ? kWritable : kStore)) != 0 : (row.kind & kMpeg) != 0;
		failing += stored ? 0 : 1;
		ownTags += !formatTags && (row.kind & kOwnTag) != 0 ? 1 : 0;
	}
	Judgement before = judge(fDir.Path());

	std::pair<int32, int32> counts = Run(MakeWork(panel, formatTags), names);
	EXPECT_EQ(counts.first, failing) << "files counted as not written";
	EXPECT_EQ(counts.second, ownTags) << "files whose own tags were left aside";

	Judgement after = judge(fDir.Path());
	for (const Row& row : kRows) {
		if (fMade.count(row.name) == 0)
			continue;
		SCOPED_TRACE(std::string(row.what) + " (" + row.name + ")");
		std::string path = fDir.File(row.name);
		auto& was = before[row.name];
		auto& is = after[row.name];
		bool ownWritten = writes && formatTags && (row.kind & kWritable) != 0;
		if (!ownWritten) {
			// Only an MP3's ID3v1 tag may change, and only when a batch writes it.
			std::string bytes = read_file(path);
			if (writes && !formatTags && (row.kind & kMpeg) != 0) {
				EXPECT_EQ(was, is);
			} else {
				EXPECT_TRUE(bytes == bytesBefore[row.name]) << "the file changed";
			}
			continue;
		}
		if ((row.kind & kRoomy) != 0) {
			EXPECT_EQ(length_before_id3v1(read_file(path)),
			          length_before_id3v1(bytesBefore[row.name]))
			    << "the tag did not keep its room";
		}
		EXPECT_EQ(is["valid"], was["valid"]);
		EXPECT_EQ(is["audio"], was["audio"]) << "the audio changed";
		// One ID3v2 tag, where readers look: none stays behind with the old values.
		if ((row.kind & kMpeg) != 0) {
			EXPECT_EQ(is["tags"], std::vector<std::string>{"1"});
		}
		if ((row.kind & kUpgraded) == 0) {
			EXPECT_EQ(is["item"], was["item"]) << "what the batch did not write";
		}
		std::map<std::string, std::string> fieldsWere = fields_of(was["field"]);
		std::map<std::string, std::string> fields = fields_of(is["field"]);
		for (int field = 0; field < AudioFields::kCount; field++) {
			std::string key = kJudgeKeys[field];
			std::string expected = kWritten[field] != NULL ? kWritten[field] : fieldsWere[key];
			// A date of the year written keeps its month and day.
			if (field == AudioFields::kYear && fieldsWere[key].rfind(expected, 0) == 0)
				expected = fieldsWere[key];
			EXPECT_EQ(fields[key], expected) << key;
		}
	}
}

std::string
case_name(const ::testing::TestParamInfo<std::tuple<Panel, bool>>& info)
{
	const char* panels[] = {"TheEditor", "AttributesToTags", "TagsToAttributes"};
	return std::string(panels[std::get<0>(info.param)]) +
	       (std::get<1>(info.param) ? "FormatTags" : "ID3v1Only");
}

INSTANTIATE_TEST_SUITE_P(PanelsAndPreference, FormatCorpusTest,
                         ::testing::Combine(::testing::Values(kEditor, kAttributesToTags,
                                                              kTagsToAttributes),
                                            ::testing::Bool()),
                         case_name);
