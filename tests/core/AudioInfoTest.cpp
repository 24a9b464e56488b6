/*
 * Checks the AudioInfo base record, both through a subclass whose field calls fail on request and
 * on a plain instance. FailingInfo overrides the per-field virtuals, so calling the inherited Read
 * and Write reveals which fields they visit, in what order, and which status they hand back. The
 * other tests pin the empty getters, the printed layout and the debug trace.
 */
#include "core/AudioInfo.h"

#include <stdio.h>
#include <unistd.h>

#include <DebugCapture.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fails the fields named in its constructor with their own distinct statuses, and records
// the order in which the record calls them.
class FailingInfo : public AudioInfo
{
public:
	FailingInfo(std::vector<std::string> failing) : fFailing(failing) {}

	virtual status_t ReadArtist() override { return _Call("Artist", -10); }
	virtual status_t ReadAlbum() override { return _Call("Album", -11); }
	virtual status_t ReadTitle() override { return _Call("Title", -12); }
	virtual status_t ReadYear() override { return _Call("Year", -13); }
	virtual status_t ReadComment() override { return _Call("Comment", -14); }
	virtual status_t ReadTrack() override { return _Call("Track", -15); }
	virtual status_t ReadGenre() override { return _Call("Genre", -16); }
	// Only these two writes are overridden, so the writes of the other fields stay with the base
	// and leave nothing in fCalls.
	virtual status_t WriteArtist() override { return _Call("Artist", -20); }
	virtual status_t WriteGenre() override { return _Call("Genre", -26); }

	std::string fCalls;

private:
	// Logs the field before choosing the result, so a failing call is recorded as well.
	status_t _Call(const char* field, status_t failure)
	{
		fCalls += field;
		fCalls += ' ';
		for (const std::string& name : fFailing) {
			if (name == field)
				return failure;
		}
		return B_OK;
	}

	std::vector<std::string> fFailing;
};

struct RecordCase
{
	std::vector<std::string> failing;
	status_t read;
	status_t write;
};

TEST(AudioInfo, WholeRecordReturnsTheLastFailureAndVisitsEveryField)
{
	// With Artist and Genre failing, Read meets -10 first and -16 last, and the later one wins. In
	// the last row the visiting order decides, not the order of the list: Album gives -11, then
	// Title gives -12.
	const RecordCase cases[] = {
	    {{}, B_OK, B_OK},
	    {{"Artist"}, -10, -20},
	    {{"Artist", "Genre"}, -16, -26},
	    {{"Title", "Album"}, -12, B_OK},
	};
	for (const RecordCase& recordCase : cases) {
		FailingInfo info(recordCase.failing);
		EXPECT_EQ(info.Read(), recordCase.read);
		EXPECT_EQ(info.fCalls, "Artist Album Title Year Comment Track Genre ");
		// The log grows across calls, so it is emptied to show Write's visits alone.
		info.fCalls.clear();
		EXPECT_EQ(info.Write(), recordCase.write);
		EXPECT_EQ(info.fCalls, "Artist Genre ");
	}
}

TEST(AudioInfo, BaseRecordHasNoValuesAndNeverFails)
{
	AudioInfo info;
	info.SetArtist("a");
	info.SetGenre("Rock");
	EXPECT_EQ(info.Artist(), nullptr);
	EXPECT_EQ(info.Album(), nullptr);
	EXPECT_EQ(info.Title(), nullptr);
	EXPECT_EQ(info.Year(), nullptr);
	EXPECT_EQ(info.Comment(), nullptr);
	EXPECT_EQ(info.Track(), nullptr);
	EXPECT_EQ(info.Genre(), nullptr);
	EXPECT_EQ(info.Read(), B_OK);
	EXPECT_EQ(info.Write(), B_OK);
	EXPECT_EQ(info.ReadTrack(), B_OK);
	EXPECT_EQ(info.WriteComment(), B_OK);
}

TEST(AudioInfo, PrintToStreamLinesUpTheSevenFields)
{
	AudioInfo info;
	// Pushes out text buffered earlier, which would otherwise land in the capture.
	fflush(stdout);
	testing::internal::CaptureStdout();
	info.PrintToStream();
	fflush(stdout);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
	          "\nArtist  = \nAlbum   = \nTitle   = \nYear    = \nComment = \nTrack   = \n"
	          "Genre   = \n");
}

TEST(AudioInfo, OperationsTrace)
{
	AudioInfo info;
	// Starts after the constructor has run, so the text can hold only what SetTitle traces.
	BPrivate::DebugCapture capture;
	info.SetTitle("x");
	EXPECT_EQ(capture.Text(), "AudioInfo::SetTitle(const char*)\n");
}

} // namespace
