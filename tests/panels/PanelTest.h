#ifndef PANEL_TEST_H
#define PANEL_TEST_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <Window.h>

#include "StandInAppView.h"
#include "common/AudioFiles.h"
#include "common/TempDir.h"
#include "panels/AddOnView.h"
#include "shell/EntryRefItem.h"

// A shown window whose "AppView" stand-in holds one panel, and real files in a fresh
// folder with a list item for each.
class PanelTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	virtual void SetUp() override;
	virtual void TearDown() override;

	template <class Panel> Panel* AddPanel()
	{
		fWindow->Lock();
		Panel* panel = new Panel(BRect(0, 0, 400, 400));
		fAppView->AddChild(panel);
		fAppView->SetPanel(panel);
		fPanel = panel;
		fWindow->Unlock();
		return panel;
	}

	// A file of the given bytes (by default 1000 bytes of MPEG audio) in the test folder,
	// and a list item for it.
	EntryRefItem* AddFile(const char* name, const std::string& contents = mpeg_audio(1000));
	// Where the item's file is now.
	std::string PathOf(EntryRefItem* item) const;
	std::string TextOf(EntryRefItem* item);

	// Hands the panel a selection, as AppView does on the window's thread.
	void Select(const std::vector<EntryRefItem*>& items);
	void SelectAll();
	// Presses Apply and waits until the worker's MSG_WORK_FINISHED has been handled.
	void ApplyAndWait();
	// Waits until The Editor shows the selection's values, which it reads away from the
	// window's thread.
	void WaitForValues();

	// Turns "Also use ID3v2, Vorbis comment and MP4 tags" on or off and applies it, as the
	// user does in the preferences window; each test starts with it off.
	static void SetFormatTags(bool on);

	void Lock() { fWindow->Lock(); }
	void Unlock() { fWindow->Unlock(); }

	TempDir fDir;
	BWindow* fWindow;
	StandInAppView* fAppView;
	AddOnView* fPanel;
	std::vector<std::unique_ptr<EntryRefItem>> fItems;
};

#endif // PANEL_TEST_H
