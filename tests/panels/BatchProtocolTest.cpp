// The batch-work protocol as AppView sees it, for each of the three panels.
#include "PanelTest.h"

#include <OS.h>

#include "core/MessageCodes.h"
#include "panels/BatchWork.h"
#include "panels/EditorView.h"
#include "panels/NAView.h"
#include "panels/TAView.h"

namespace {

class BatchProtocol : public PanelTest, public ::testing::WithParamInterface<int>
{
protected:
	AddOnView* MakePanel()
	{
		switch (GetParam()) {
			case 0:
				return AddPanel<EditorView>();
			case 1:
				return AddPanel<TAView>();
			default:
				return AddPanel<NAView>();
		}
	}

	const char* ThreadName() const
	{
		static const char* const kNames[] = {kEditorThreadName, kTagsAttributesThreadName,
		                                     kNameAttributesThreadName};
		return kNames[GetParam()];
	}

	// Name & Attributes starts in "Attributes -> Name", which ends by sorting the list.
	bool SortsList() const { return GetParam() == 2; }

	std::vector<uint32> Expected(int32 entries) const
	{
		std::vector<uint32> messages = {MSG_WORK_STARTED, MSG_PROGRESS_MAX};
		messages.insert(messages.end(), entries, MSG_PROGRESS_STEP);
		if (SortsList())
			messages.push_back(MSG_SORT_LIST);
		messages.push_back(MSG_PROGRESS_RESET);
		messages.push_back(MSG_WORK_FINISHED);
		return messages;
	}
};

} // namespace

TEST_P(BatchProtocol, EmptySelectionSendsOnlyTheFrame)
{
	MakePanel();
	ApplyAndWait();
	EXPECT_EQ(fAppView->Messages(), Expected(0));
	EXPECT_EQ(fAppView->MaxValue(), 0);
}

TEST_P(BatchProtocol, OneStepPerEntryWhateverBecameOfIt)
{
	MakePanel();
	// An MP3, a file of another type and a file that has gone since it was listed.
	AddFile("Band - Record - 01 - Song.mp3");
	AddFile("notes.txt", "plain text\n");
	EntryRefItem* gone = AddFile("gone.mp3");
	remove(PathOf(gone).c_str());
	SelectAll();

	ApplyAndWait();
	EXPECT_EQ(fAppView->Messages(), Expected(3));
	EXPECT_EQ(fAppView->MaxValue(), 3);
}

TEST_P(BatchProtocol, SecondApplyWhileRunningStartsNothing)
{
	MakePanel();
	// Enough files that the first worker is still at work when the second Apply comes.
	for (int i = 0; i < 300; i++)
		AddFile(("file " + std::to_string(i) + ".txt").c_str(), "x");
	SelectAll();

	Lock();
	fPanel->Apply();
	thread_id worker = find_thread(ThreadName());
	fPanel->Apply();
	Unlock();
	EXPECT_GE(worker, 0) << ThreadName();

	ASSERT_TRUE(fAppView->WaitForFinished());
	// A second worker, had one started, is the one joined here; its messages are all in then.
	BatchWork::WaitForEnd();
	BPrivate::wait_until_idle(fWindow);
	EXPECT_EQ(fAppView->Messages(), Expected(300));

	// Once the batch has ended, Apply works again.
	ApplyAndWait();
	EXPECT_EQ(fAppView->Messages(), Expected(300));
}

TEST_P(BatchProtocol, WaitingForTheEndJoinsTheWorker)
{
	MakePanel();
	for (int i = 0; i < 300; i++)
		AddFile(("file " + std::to_string(i) + ".txt").c_str(), "x");
	SelectAll();

	Lock();
	fPanel->Apply();
	Unlock();
	BatchWork::WaitForEnd();
	EXPECT_FALSE(BatchWork::IsRunning());
	EXPECT_LT(find_thread(ThreadName()), 0);
	ASSERT_TRUE(fAppView->WaitForFinished());
	BPrivate::wait_until_idle(fWindow);
	EXPECT_EQ(fAppView->Messages(), Expected(300));
}

static std::string
panel_name(const ::testing::TestParamInfo<int>& info)
{
	static const char* const kNames[] = {"Editor", "TagsAndAttributes", "NameAndAttributes"};
	return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Panels, BatchProtocol, ::testing::Values(0, 1, 2), panel_name);
