// The value columns as a user meets them on a real X server: xvfb-run starts one and this
// program runs again under it. Files tagged by other programs are dropped; their values
// show from attributes and from tags, a click on the Track header sorts them as numbers
// and the next batch takes that order, an edit in a cell writes one file and Undo takes it
// back, and what other programs change shows while the files are listed.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include <Alert.h>
#include <Display.h>
#include <ColumnListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <OS.h>
#include <Path.h>
#include <TextControl.h>
#include <UserInput.h>
#include <Window.h>

#include "common/ExternalReaders.h"
#include "common/RunCommand.h"
#include "common/XvfbRun.h"
#include "core/AudioFields.h"
#include "panels/JournalFolder.h"
#include "panels/JournalReader.h"
#include "shell/AppView.h"
#include "shell/AppWindow.h"
#include "shell/EntryListView.h"
#include "DesktopShellTest.h"

namespace {

using Strings = std::vector<std::string>;

const int32 kArtist = EntryListView::kFirstValueField + int32(AudioFields::kArtist);
const int32 kTrack = EntryListView::kFirstValueField + int32(AudioFields::kTrack);

TEST(ColumnsUnderXvfb, RunTheUsersWayOnARealXServer)
{
	if (on_desktop())
		GTEST_SKIP() << "already on the X server";
	std::string command = xvfb_run("-screen 0 1280x1024x24") + "env QT_QPA_PLATFORM=xcb " +
	                      shell_quoted(this_program()) + " --gtest_filter=ColumnsOnXServer.* 2>&1";
	int status;
	std::string output = run_command(command, &status);
	EXPECT_EQ(status, 0) << output;
	EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
	EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

class ColumnsOnXServer : public ShellTest
{
protected:
	virtual void SetUp() override
	{
		if (!on_desktop())
			GTEST_SKIP() << "runs under xvfb-run, started by ColumnsUnderXvfb";
		BPrivate::use_display();
		ShellTest::SetUp();
	}

	// The window handles what was posted to it, then the display shows the result.
	void SettleDisplay()
	{
		for (int round = 0; round < 3; round++) {
			Settle();
			BPrivate::flush_display();
		}
	}

	// The list's table, as the display shows it.
	QTableView* Table()
	{
		SettleDisplay();
		for (QWidget* window : QApplication::topLevelWidgets()) {
			QTableView* table = window->isVisible() ? window->findChild<QTableView*>() : nullptr;
			if (table != nullptr)
				return table;
		}
		return nullptr;
	}

	int Section(QTableView* table, const char* title)
	{
		QAbstractItemModel* model = table->model();
		for (int i = 0; i < model->columnCount(); i++) {
			if (model->headerData(i, Qt::Horizontal).toString() == title)
				return i;
		}
		return -1;
	}

	void ClickHeader(const char* title)
	{
		QTableView* table = Table();
		ASSERT_NE(table, nullptr);
		QHeaderView* header = table->horizontalHeader();
		int section = Section(table, title);
		ASSERT_GE(section, 0);
		QPointF where(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
		              header->height() / 2);
		QPointF global = header->viewport()->mapToGlobal(where);
		QMouseEvent press(QEvent::MouseButtonPress, where, global, Qt::LeftButton, Qt::LeftButton,
		                  Qt::NoModifier);
		QApplication::sendEvent(header->viewport(), &press);
		QMouseEvent release(QEvent::MouseButtonRelease, where, global, Qt::LeftButton, Qt::NoButton,
		                    Qt::NoModifier);
		QApplication::sendEvent(header->viewport(), &release);
		SettleDisplay();
	}

	void PressKey(QWidget* widget, int key)
	{
		QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
		QApplication::sendEvent(widget, &down);
		QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
		QApplication::sendEvent(widget, &up);
	}

	// F2 on the cell, the new text, Enter: as the user edits in place.
	void EditCell(int row, const char* title, const char* text)
	{
		QTableView* table = Table();
		ASSERT_NE(table, nullptr);
		table->setCurrentIndex(table->model()->index(row, Section(table, title)));
		table->setFocus();
		PressKey(table, Qt::Key_F2);
		QLineEdit* editor = table->findChild<QLineEdit*>();
		ASSERT_NE(editor, nullptr);
		editor->setText(QString::fromUtf8(text));
		PressKey(editor, Qt::Key_Return);
		// The item delegate commits the text from Qt's queue.
		QCoreApplication::processEvents();
		SettleDisplay();
	}

	void ChooseValuesFrom(const char* store)
	{
		fWindow->Lock();
		BMenuItem* list = fWindow->KeyMenuBar()->FindItem("File List");
		BMenuItem* from = list != nullptr ? list->Submenu()->FindItem("Values From") : nullptr;
		BMenuItem* item = from != nullptr ? from->Submenu()->FindItem(store) : nullptr;
		fWindow->Unlock();
		ASSERT_NE(item, nullptr);
		ASSERT_EQ(BPrivate::user_choose(item), B_OK);
	}

	// The leaves of the newest batch's files, in the order it took them.
	Strings LatestBatch()
	{
		BPath folder;
		BString path;
		JournalReader journal;
		BString error;
		Strings leaves;
		if (JournalFolder::GetFolder(&folder) != B_OK ||
		    JournalFolder::FindLatest(folder.Path(), &path) != B_OK ||
		    journal.Load(path.String(), &error) != B_OK)
			return leaves;
		for (int32 i = 0; i < journal.CountFiles(); i++)
			leaves.push_back(journal.FileAt(i).leaf);
		return leaves;
	}

	std::string MakeSong(const std::string& folder, const char* name, EncodedFormat format,
	                     const char* artist, const char* track, const char* attribute)
	{
		std::string path = folder + "/" + name;
		make_file(path, encoded_audio(format));
		mutagen_write_format_tags(path, {{"artist", artist}, {"track", track}});
		EXPECT_TRUE(setfattr_string(path, "Audio:Artist", attribute));
		return path;
	}
};

TEST_F(ColumnsOnXServer, FilesTaggedElsewhereAreShownSortedEditedAndKeptCurrent)
{
	ASSERT_EQ(QGuiApplication::platformName(), QString("xcb"));
	std::string album = make_folder(Path("Album"));
	std::string mp3 = MakeSong(album, "a.mp3", EncodedFormat::kMp3, "Mp3 Band", "10", "Attr A");
	std::string ogg = MakeSong(album, "b.ogg", EncodedFormat::kOgg, "Ogg Band", "2", "Attr B");
	std::string flac = MakeSong(album, "c.flac", EncodedFormat::kFlac, "Flac Band", "1", "Attr C");
	Drop({album});
	ASSERT_EQ(Listed(), (Strings{"a.mp3", "b.ogg", "c.flac"}));

	// From the attributes, then from each file's own tags.
	EXPECT_TRUE(WaitUntil([&] { return Field(kArtist) == Strings{"Attr A", "Attr B", "Attr C"}; }));
	UseFormatTags();
	ChooseValuesFrom("Tags");
	EXPECT_TRUE(WaitUntil([&] {
		return Field(kArtist) == Strings{"Mp3 Band", "Ogg Band", "Flac Band"};
	})) << Field(kArtist)[0];
	EXPECT_EQ(Field(kTrack), (Strings{"10", "02", "01"}));

	// Track sorts as numbers, and the next batch goes in the order shown.
	ClickHeader("Track");
	EXPECT_EQ(Listed(), (Strings{"c.flac", "b.ogg", "a.mp3"}));
	// A screen reader hears the order and reads each cell with its column's name.
	QTableView* table = Table();
	ASSERT_NE(table, nullptr);
	EXPECT_EQ(table->horizontalHeader()->accessibleDescription(),
	          QString("Sorted by Track, ascending"));
	QAccessibleInterface* access = QAccessible::queryAccessibleInterface(table);
	ASSERT_TRUE(access != nullptr && access->tableInterface() != nullptr);
	QAccessibleInterface* cell = access->tableInterface()->cellAt(0, Section(table, "Artist"));
	ASSERT_TRUE(cell != nullptr && cell->tableCellInterface() != nullptr);
	QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
	ASSERT_EQ(headers.size(), 1);
	EXPECT_EQ(headers[0]->text(QAccessible::Name), QString("Artist"));
	// The cell names its column too, for readers that do not say the header.
	EXPECT_EQ(cell->text(QAccessible::Name), QString("Artist: Flac Band"));
	ASSERT_EQ(BPrivate::user_click(Control("Attributes")), B_OK);
	for (const char* field : {"Artist", "Album", "Title", "Year", "Comment", "Track", "Genre"})
		SetTicked(field, strcmp(field, "Comment") == 0);
	fWindow->Lock();
	BTextControl* comment = dynamic_cast<BTextControl*>(Control("Comment")->NextSibling());
	fWindow->Unlock();
	ASSERT_NE(comment, nullptr);
	ASSERT_EQ(BPrivate::user_type(comment, "batch"), B_OK);
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'M'), B_OK);
	WaitForBatch();
	EXPECT_EQ(LatestBatch(), (Strings{"c.flac", "b.ogg", "a.mp3"}));

	// One file edited in its cell, in the store shown; Undo takes it back.
	EditCell(0, "Artist", "Edited Band");
	WaitForBatch();
	EXPECT_EQ(LatestBatch(), (Strings{"c.flac"}));
	EXPECT_EQ(mutagen_format_tags(flac)["artist"], "Edited Band");
	EXPECT_EQ(mutagen_format_tags(ogg)["artist"], "Ogg Band");
	EXPECT_TRUE(WaitUntil([&] { return Field(kArtist)[0] == "Edited Band"; }));
	ASSERT_EQ(BPrivate::user_shortcut(fWindow, 'Z'), B_OK);
	BWindow* alert = WaitForWindow("Undo Last Batch");
	ASSERT_NE(alert, nullptr);
	WaitForBatch();
	if (alert->Lock())
		alert->Quit();
	EXPECT_EQ(mutagen_format_tags(flac)["artist"], "Flac Band");
	EXPECT_TRUE(WaitUntil([&] { return Field(kArtist)[0] == "Flac Band"; }));

	// Another tagger, then setfattr, while the files are listed.
	ASSERT_TRUE(run_quietly("mid3v2 -a 'Outside Band' " + shell_quoted(mp3)));
	EXPECT_TRUE(WaitUntil([&] { return Field(kArtist)[2] == "Outside Band"; }));
	ChooseValuesFrom("Attributes");
	EXPECT_TRUE(WaitUntil([&] { return Field(kArtist)[1] == "Attr B"; }));
	ASSERT_TRUE(setfattr_string(ogg, "Audio:Artist", "Set Outside"));
	EXPECT_TRUE(WaitUntil([&] { return Field(kArtist)[1] == "Set Outside"; }));
}

} // namespace
