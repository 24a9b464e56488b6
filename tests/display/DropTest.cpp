// Files dropped from a file manager arrive as B_SIMPLE_DATA with their refs, at the view
// under the drop point; anything else dropped is ignored.

#include "DisplayTesting.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QUrl>

#include <Entry.h>
#include <ListItem.h>
#include <ListView.h>
#include <ScrollView.h>

#include "common/TempDir.h"

namespace {

// Two views side by side fill the window, the left one up to x = 99 and the right one from x =
// 100, so the x of a drop decides which recorder gets the message: 20 is left, 150 is right.
class Drop : public DisplayTest
{
protected:
	void SetUp() override
	{
		fWindow = new TestWindow;
		fLeft = new DropView(BRect(0, 0, 99, 199), "left");
		fRight = new DropView(BRect(100, 0, 299, 199), "right");
		fWindow->AddChild(fLeft);
		fWindow->AddChild(fRight);
		fQtWindow = ShowWindow(fWindow);
		ASSERT_NE(fQtWindow, nullptr);
	}

	void TearDown() override { Close(fWindow); }

	// Drops the data at a point of the Qt window, as a drag from a file manager ends.
	bool DropAt(QMimeData* data, QPointF where)
	{
		// A drop counts as taken only if the enter event before it was accepted too, as Qt sends
		// no drop to a widget that refused the drag.
		QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, data, Qt::LeftButton,
		                      Qt::NoModifier);
		QApplication::sendEvent(fQtWindow, &enter);
		QDropEvent drop(where, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(fQtWindow, &drop);
		// The events are handled before sendEvent returns, but the message they lead to still has
		// to pass through the window's queue before a recorder can show it.
		Settle(fWindow);
		// DropAt owns the data it is given, so callers pass a new object each time and must not
		// use it afterwards.
		delete data;
		return enter.isAccepted() && drop.isAccepted();
	}

	std::string MakeFile(const char* name)
	{
		// The name is passed on as plain bytes and may be invalid UTF-8; the file stays empty, as
		// only its name and place matter here.
		std::string path = fFolder.File(name);
		int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
		close(fd);
		return path;
	}

	static entry_ref RefFor(const std::string& path)
	{
		entry_ref ref;
		get_ref_for_path(path.c_str(), &ref);
		return ref;
	}

	TempDir fFolder;
	BStringItem fRow{"first.mp3"}; // outlives the window, as a list's rows must
	TestWindow* fWindow;
	DropView* fLeft;
	DropView* fRight;
	BPrivate::QtWindow* fQtWindow;
};

TEST_F(Drop, FileUrlsArriveAsRefsAtTheViewUnderThePoint)
{
	// Spaces and # have to be escaped in a URL, where a bare # would start a fragment and cut the
	// name short.
	std::string song = MakeFile("Song with spaces & signs #1.mp3");
	std::string folder = fFolder.Path();
	QMimeData* data = new QMimeData;
	data->setUrls({QUrl::fromLocalFile(QString::fromStdString(song)),
	               QUrl::fromLocalFile(QString::fromStdString(folder))});
	EXPECT_TRUE(DropAt(data, QPointF(150, 50)));

	EXPECT_TRUE(fLeft->recorder.Messages().empty());
	std::vector<BMessage> received = fRight->recorder.Messages();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, uint32(B_SIMPLE_DATA));
	entry_ref ref;
	ASSERT_EQ(received[0].FindRef("refs", 0, &ref), B_OK);
	EXPECT_EQ(ref, RefFor(song));
	ASSERT_EQ(received[0].FindRef("refs", 1, &ref), B_OK);
	EXPECT_EQ(ref, RefFor(folder));
	// No third ref: the two URLs gave two refs, in the order they were dropped, in a single
	// message.
	EXPECT_NE(received[0].FindRef("refs", 2, &ref), B_OK);
	EXPECT_TRUE(received[0].WasDropped());
}

TEST_F(Drop, ANameThatIsNotUtf8KeepsItsBytes)
{
	// A Latin-1 name from an old disk, sent as a file manager sends it: percent-encoded bytes.
	std::string latin1 = MakeFile("Bj\xf6rk - Post.mp3");
	std::string utf8 = MakeFile("Bj\xc3\xb6rk - Post.mp3");
	// The list is put together by hand because a QString cannot carry the lone byte f6, which is
	// not valid UTF-8. Encoded byte by byte, the first name holds %F6 and the second %C3%B6;
	// slashes stay as they are, and each line ends in CR LF.
	QByteArray list;
	for (const std::string& path : {latin1, utf8})
		list += "file://" + QByteArray(path.c_str()).toPercentEncoding("/") + "\r\n";
	QMimeData* data = new QMimeData;
	data->setData("text/uri-list", list);
	EXPECT_TRUE(DropAt(data, QPointF(20, 20)));

	std::vector<BMessage> received = fLeft->recorder.Messages();
	ASSERT_EQ(received.size(), 1u);
	entry_ref ref;
	ASSERT_EQ(received[0].FindRef("refs", 0, &ref), B_OK);
	EXPECT_EQ(ref, RefFor(latin1));
	// The two names look alike to a reader but are different files, so the bytes themselves are
	// compared.
	EXPECT_STREQ(ref.name, "Bj\xf6rk - Post.mp3");
	ASSERT_EQ(received[0].FindRef("refs", 1, &ref), B_OK);
	EXPECT_EQ(ref, RefFor(utf8));
}

TEST_F(Drop, OnlyTheLocalFilesOfAMixedDropArrive)
{
	std::string song = MakeFile("a.mp3");
	QMimeData* data = new QMimeData;
	// One local file is enough for the drop to be accepted; the web address and the file on
	// another host are left out of the refs without making it fail.
	data->setUrls({QUrl("https://example.com/b.mp3"), QUrl("file://otherhost/c.mp3"),
	               QUrl::fromLocalFile(QString::fromStdString(song))});
	EXPECT_TRUE(DropAt(data, QPointF(20, 20)));
	std::vector<BMessage> received = fLeft->recorder.Messages();
	ASSERT_EQ(received.size(), 1u);
	entry_ref ref;
	ASSERT_EQ(received[0].FindRef("refs", 0, &ref), B_OK);
	EXPECT_EQ(ref, RefFor(song));
	EXPECT_NE(received[0].FindRef("refs", 1, &ref), B_OK);
}

TEST_F(Drop, AnythingButLocalFilesIsIgnored)
{
	struct Case
	{
		const char* what;
		QMimeData* data;
	};
	// The text is the path of a file that exists, so it is refused for being plain text and not
	// for a missing file.
	QMimeData* text = new QMimeData;
	text->setText(QString::fromStdString(MakeFile("as-text.mp3")));
	QMimeData* web = new QMimeData;
	web->setUrls({QUrl("https://example.com/song.mp3")});
	QMimeData* empty = new QMimeData;
	empty->setUrls({});
	for (const Case& test :
	     {Case{"plain text", text}, Case{"a web address", web}, Case{"no urls", empty}}) {
		SCOPED_TRACE(test.what);
		EXPECT_FALSE(DropAt(test.data, QPointF(20, 20)));
	}
	// Neither the view under the point nor the window itself may have got a message, not even an
	// empty one.
	EXPECT_TRUE(fLeft->recorder.Messages().empty());
	EXPECT_TRUE(fWindow->recorder.Messages().empty());
}

TEST_F(Drop, ADropOnTheListReachesTheViewThatHoldsIt)
{
	// This test needs another layout, so the window from SetUp is closed first and its views and
	// Qt window are not used again. The new one goes into fWindow for TearDown to close.
	Close(fWindow);
	fWindow = new TestWindow;
	DropView* holder = new DropView(BRect(0, 0, 299, 199), "AppView");
	BListView* list = new BListView(BRect(10, 10, 200, 150), "list");
	list->AddItem(&fRow);
	holder->AddChild(new BScrollView("scrollView", list, B_FOLLOW_ALL, 0, false, true));
	fWindow->AddChild(holder);
	ShowWindow(fWindow);

	// Sent to the list's rows, as Qt sends it to the widget under the pointer: it passes
	// the drop on to the window.
	QWidget* rows = WidgetOf<QListView>(list)->viewport();
	std::string song = MakeFile("dropped.mp3");
	// On the stack, as the events are sent here directly and not through DropAt, which would
	// delete the data.
	QMimeData data;
	data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song))});
	// In the coordinates of the rows' own widget, not of the window as in DropAt.
	QPointF where(20, 20);
	QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(rows, &enter);
	QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(rows, &drop);
	Settle(fWindow);

	// The message is expected at the view around the list and its scroll view, though the events
	// were sent to the rows.
	std::vector<BMessage> received = holder->recorder.Messages();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, uint32(B_SIMPLE_DATA));
	entry_ref ref;
	ASSERT_EQ(received[0].FindRef("refs", 0, &ref), B_OK);
	EXPECT_EQ(ref, RefFor(song));
}

} // namespace
