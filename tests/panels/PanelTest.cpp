/*
 * Drives a panel inside a real, shown window: the test thread plays the user while the window's
 * thread handles the messages. SetUp builds the window around a StandInAppView, AddFile makes a
 * file with its list item, Select hands items to the panel, and ApplyAndWait posts MSG_APPLY and
 * waits for the batch to report its end. A panel must be added before Select, because SetUp leaves
 * fPanel NULL.
 */
#include "PanelTest.h"

#include <fstream>

#include <Alert.h>
#include <CheckBox.h>
#include <Entry.h>
#include <Looper.h>
#include <Path.h>
#include <UserInput.h>

#include "core/MessageCodes.h"
#include "panels/EditorView.h"
#include "panels/Selection.h"
#include "settings/Preferences.h"

void
PanelTest::SetUpTestSuite()
{
	if (prefs == NULL)
		Preferences::CreatePrefs();
}

void
PanelTest::SetUp()
{
	fWindow = new BWindow(BRect(100, 100, 800, 700), "Panels", B_TITLED_WINDOW, 0);
	fAppView = new StandInAppView(fWindow->Bounds());
	fWindow->AddChild(fAppView);
	fPanel = NULL;
	fWindow->Show();
}

void
PanelTest::TearDown()
{
	// Quit deletes the window and the views in it, so the panel is gone before the items its
	// selection points at are freed below.
	if (fWindow->Lock())
		fWindow->Quit();
	fItems.clear();
	SetFormatTags(false);
}

void
PanelTest::SetFormatTags(bool on)
{
	ASSERT_TRUE(prefs != NULL && prefs->Lock());
	BCheckBox* checkBox = dynamic_cast<BCheckBox*>(prefs->FindView("prefFormatTagsCheckBox"));
	if (checkBox != NULL && (checkBox->Value() == B_CONTROL_ON) != on) {
		checkBox->SetValue(on ? B_CONTROL_ON : B_CONTROL_OFF);
		prefs->ApplyAction();
	}
	prefs->Unlock();
	EXPECT_NE(nullptr, checkBox);
}

EntryRefItem*
PanelTest::AddFile(const char* name, const std::string& contents)
{
	std::string path = fDir.File(name);
	std::ofstream(path, std::ios::binary) << contents;
	entry_ref ref;
	EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
	fItems.push_back(std::make_unique<EntryRefItem>(&ref));
	return fItems.back().get();
}

std::string
PanelTest::PathOf(EntryRefItem* item) const
{
	BPath path(item->EntryRef());
	return path.InitCheck() == B_OK ? path.Path() : "";
}

std::string
PanelTest::TextOf(EntryRefItem* item)
{
	Lock();
	// The text is copied while the window is locked, since the item's own string may change once
	// the lock is released.
	std::string text = item->Text() != NULL ? item->Text() : "";
	Unlock();
	return text;
}

void
PanelTest::Select(const std::vector<EntryRefItem*>& items)
{
	auto selection =
	    std::make_shared<const Selection>(std::vector<BListItem*>(items.begin(), items.end()));
	Lock();
	fPanel->SelectionChanged(selection);
	Unlock();
	WaitForValues();
}

void
PanelTest::WaitForValues()
{
	EditorView* editor = dynamic_cast<EditorView*>(fPanel);
	if (editor == NULL)
		return;
	bigtime_t deadline = system_time() + 20000000;
	while (system_time() < deadline) {
		// The lock is held for the question alone, so that the window's thread can run between two
		// polls.
		Lock();
		bool reading = editor->IsReadingValues();
		Unlock();
		if (!reading)
			return;
		snooze(1000);
	}
	ADD_FAILURE() << "The Editor still reads the selection's values";
}

void
PanelTest::SelectAll()
{
	std::vector<EntryRefItem*> items;
	for (auto& item : fItems)
		items.push_back(item.get());
	Select(items);
}

void
PanelTest::ApplyAndWait()
{
	WaitForValues();
	// Forgets the finish of an earlier batch, which would otherwise end the wait below at once.
	fAppView->Clear();
	fWindow->PostMessage(MSG_APPLY, fAppView);
	// A rename that may surprise is asked about first: these tests mean every one.
	bool finished = false;
	// Waits in slices of 10 ms, because an open rename question holds the batch up until its
	// button 0 is pressed here.
	for (bigtime_t end = system_time() + 20000000; !finished && system_time() < end;) {
		finished = fAppView->WaitForFinished(1, 10000);
		thread_id question = find_thread(kRenameQuestionTitle);
		BAlert* alert =
		    question >= 0 ? dynamic_cast<BAlert*>(BLooper::LooperForThread(question)) : nullptr;
		if (alert != nullptr)
			BPrivate::user_dismiss_alert(alert, 0, BPrivate::UserWait::kNoWait);
	}
	ASSERT_TRUE(finished);
	// The finish is recorded while its message is still being handled, so the window must come to
	// rest before the test looks at it.
	BPrivate::wait_until_idle(fWindow);
}
