// The list: a Qt model over the rows, the model's selection and scroll position shown, and
// the user's selection and scrolling sent back.

#include "DisplayTesting.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <thread>

#include <QItemSelectionModel>
#include <QListView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <ListItem.h>
#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>

namespace {

// Checks a BListView against the QListView that shows it, in both directions. Rows, selection and
// scroll position are set on one side, Settle lets the change through, and the other side is
// compared, with the model read under the window's lock. Qt's rows are a copy kept up to date by
// syncs, so some tests also count the rows reported as changed, or the syncs themselves, to hold
// that copying down. WideList swaps in a list that scrolls sideways too and keeps the helpers and
// the tear-down of List.
const int32 kRows = 100000;

// Sets up a list of 300 by 200 pixels in a scroll view with just a vertical bar. The window is
// built but not shown, so a test can add rows before the first sync, after it, or both.
class List : public DisplayTest
{
protected:
	void SetUp() override
	{
		fWindow = new TestWindow(BRect(100, 100, 499, 399));
		fList = new BListView(BRect(0, 0, 299, 199), "list", B_MULTIPLE_SELECTION_LIST);
		// Gives a change of selection a message, so tests can count in the recorder how often a
		// change is reported.
		fList->SetSelectionMessage(new BMessage('sele'));
		fScrollView = new BScrollView("scrollView", fList, B_FOLLOW_ALL, 0, false, true);
		fWindow->AddChild(fScrollView);
	}

	// The list does not own its rows.
	void TearDown() override { CloseAndDeleteRows(fWindow, fList); }

	// Adds rows named by their index from 0, all in one hold of the lock. A second call starts the
	// names again: after two calls with 600, row 600 is "Track 000000.mp3" like row 0.
	void AddRows(int32 count)
	{
		ASSERT_TRUE(fWindow->Lock());
		// Long enough for any count: ten digits make 6 + 10 + 4 = 20 characters and the closing
		// zero.
		char text[32];
		for (int32 i = 0; i < count; i++) {
			snprintf(text, sizeof(text), "Track %06d.mp3", int(i));
			fList->AddItem(new BStringItem(text));
		}
		fWindow->Unlock();
	}

	TestWindow* fWindow;
	BListView* fList;
	BScrollView* fScrollView;
};

TEST_F(List, AHundredThousandRowsAreAllInTheQtModel)
{
	AddRows(kRows);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	ASSERT_EQ(view->model()->rowCount(), kRows);
	EXPECT_EQ(view->model()->index(kRows - 1, 0).data().toString(), QString("Track 099999.mp3"));
	// With uniform sizes QListView takes one row's size for the rest instead of asking for each of
	// the 100000.
	EXPECT_TRUE(view->uniformItemSizes());
	ASSERT_TRUE(fWindow->Lock());
	// A BRect's height is one less than the pixels it covers, hence the + 1. Row 1 must start
	// right below row 0.
	int rowHeight = fList->ItemFrame(0).IntegerHeight() + 1;
	fWindow->Unlock();
	EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).top(), rowHeight);
}

// Rows are found by arithmetic, not laid out: each lies at its index times the row height,
// a point maps back to its row, a scroll shows a far row, and a rubber band or the keyboard
// selects the rows it meets in the model.
TEST_F(List, RowsLieWhereTheirIndexPutsThemAndPointsFindThem)
{
	AddRows(600);
	ShowWindow(fWindow);
	// This batch comes after the window is up, so rows 600 to 1199 reach Qt as additions to a
	// model already in use.
	AddRows(600);
	Settle(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	QAbstractItemModel* rows = view->model();
	ASSERT_EQ(rows->rowCount(), 1200);
	int height = view->visualRect(rows->index(0, 0)).height();
	ASSERT_GT(height, 0);
	view->scrollTo(rows->index(1000, 0));
	Settle(fWindow);
	// The bar counts pixels, so a row's top in the viewport is its index times the height, less
	// this offset. With a height of 15 and an offset of 14800, row 1000 would lie at 200 and row 0
	// at -14800.
	int offset = view->verticalScrollBar()->value();
	EXPECT_GT(offset, 0);
	// Takes in both ends, the seam between the two batches at 599 and 600, and the row scrolled
	// to.
	for (int row : {0, 1, 599, 600, 1000, 1199}) {
		QRect rect = view->visualRect(rows->index(row, 0));
		EXPECT_EQ(rect.top(), row * height - offset) << row;
		EXPECT_GE(rect.width(), view->viewport()->width()) << row;
	}
	EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(rows->index(1000, 0))));
	QPoint inside = view->visualRect(rows->index(1000, 0)).center();
	EXPECT_EQ(view->indexAt(inside).row(), 1000);
	// The last row ends at pixel 1200 * height - offset - 1, so this point lies below it and
	// belongs to no row.
	EXPECT_FALSE(view->indexAt(QPoint(5, 1200 * height - offset + 1)).isValid());

	// A click on row 1000, then Shift+Down twice: rows 1000 to 1002 in the model.
	for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
		// The press reports the button as held and the release does not. Item views take the mouse
		// on their viewport, while the keys below go to the view itself.
		QMouseEvent click(
		    type, QPointF(inside), view->viewport()->mapToGlobal(QPointF(inside)), Qt::LeftButton,
		    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
		QApplication::sendEvent(view->viewport(), &click);
	}
	// The click made row 1000 the current row and the anchor; each Shift+Down extends the
	// selection by one row from there.
	for (int i = 0; i < 2; i++) {
		QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
		QApplication::sendEvent(view, &down);
	}
	Settle(fWindow);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fList->CountSelected(), 3);
	// CurrentSelection takes a place among the selected rows, not a row number: places 0 and 2 are
	// the first and last of the three.
	EXPECT_EQ(fList->CurrentSelection(0), 1000);
	EXPECT_EQ(fList->CurrentSelection(2), 1002);
	fWindow->Unlock();
}

TEST_F(List, TheModelsSelectionAndScrollPositionShowInQt)
{
	AddRows(1000);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	ASSERT_TRUE(fWindow->Lock());
	// Selects ten rows, both ends included. The true in the next call extends the selection
	// instead of replacing it, which makes 11. Two calls are two changes, hence the two messages
	// expected at the end.
	fList->Select(10, 19);
	fList->Select(500, true);
	// The 400 is in pixels, not rows, and Qt's bar must show the same number.
	fList->ScrollTo(0, 400);
	fWindow->Unlock();
	Settle(fWindow);
	QItemSelectionModel* selection = view->selectionModel();
	EXPECT_EQ(selection->selectedRows().size(), 11);
	EXPECT_TRUE(selection->isRowSelected(10));
	EXPECT_TRUE(selection->isRowSelected(19));
	EXPECT_FALSE(selection->isRowSelected(20));
	EXPECT_TRUE(selection->isRowSelected(500));
	EXPECT_EQ(view->verticalScrollBar()->value(), 400);

	// The selection set in code goes to the target once per change, not again from Qt.
	EXPECT_EQ(fWindow->recorder.Whats(), (std::vector<uint32>{'sele', 'sele'}));
}

TEST_F(List, AWholeSelectionAndThenAllButOneRowShowInQt)
{
	AddRows(1000);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	// -1 deselects nothing; 999 and 0 take out the last and the first row, so that the run of
	// selected rows ends early or starts late. Each round selects the whole list again, which puts
	// back the row the round before took out.
	for (int32 deselected : {-1, 999, 0}) {
		SCOPED_TRACE(deselected);
		ASSERT_TRUE(fWindow->Lock());
		fList->Select(0, 999);
		if (deselected >= 0)
			fList->Deselect(deselected);
		fWindow->Unlock();
		Settle(fWindow);
		QItemSelectionModel* selection = view->selectionModel();
		EXPECT_EQ(selection->selectedRows().size(), deselected >= 0 ? 999 : 1000);
		for (int row : {0, 500, 999})
			EXPECT_EQ(selection->isRowSelected(row), row != deselected) << row;
	}
}

TEST_F(List, RowsTheUserSelectsReachTheModel)
{
	AddRows(50);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	QAbstractItemModel* rows = view->model();
	// Stands for the user's choice without mouse or keys. Both ends of the range count, so rows 3,
	// 4 and 5 are selected.
	view->selectionModel()->select(QItemSelection(rows->index(3, 0), rows->index(5, 0)),
	                               QItemSelectionModel::ClearAndSelect);
	Settle(fWindow);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fList->CountSelected(), 3);
	EXPECT_EQ(fList->CurrentSelection(0), 3);
	EXPECT_EQ(fList->CurrentSelection(2), 5);
	fWindow->Unlock();
	EXPECT_EQ(fWindow->recorder.Whats(), std::vector<uint32>{'sele'});

	view->selectionModel()->clearSelection();
	Settle(fWindow);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fList->CountSelected(), 0);
	fWindow->Unlock();
}

TEST_F(List, AWheelScrollInQtScrollsTheModelAndItsBar)
{
	AddRows(1000);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	BScrollBar* bar = fScrollView->ScrollBar(B_VERTICAL);
	ASSERT_TRUE(fWindow->Lock());
	// Makes sure that 240 lies within the bar's range; a bar cannot hold a value beyond its end.
	bar->SetRange(0, 10000);
	fWindow->Unlock();
	Settle(fWindow);
	// A turn of the wheel ends in a new value of this bar, so setting it takes the same path to
	// the model's bounds and bar.
	view->verticalScrollBar()->setValue(240);
	Settle(fWindow);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fList->Bounds().top, 240);
	EXPECT_EQ(bar->Value(), 240);
	fWindow->Unlock();
	EXPECT_EQ(WidgetOf<QScrollBar>(bar)->value(), 240);
}

TEST_F(List, ARowTheCodeChangesShowsItsNewTextButASelectionLeavesTheRowsAlone)
{
	AddRows(20);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	// Counts signals, not rows. A selection must raise none, or each click would copy rows whose
	// text is the same.
	int copied = 0;
	QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
	                 [&copied] { copied++; });
	ASSERT_TRUE(fWindow->Lock());
	fList->Select(4);
	fWindow->Unlock();
	Settle(fWindow);
	EXPECT_TRUE(view->selectionModel()->isRowSelected(4));
	EXPECT_EQ(copied, 0);

	ASSERT_TRUE(fWindow->Lock());
	static_cast<BStringItem*>(fList->ItemAt(7))->SetText("Renamed.mp3");
	// An item does not know which list it is in, so after SetText the list has to be told that the
	// row changed.
	fList->InvalidateItem(7);
	fWindow->Unlock();
	Settle(fWindow);
	EXPECT_EQ(view->model()->index(7, 0).data().toString(), QString("Renamed.mp3"));
	// The new text must not cost the selection, which a reset of the whole Qt model would clear.
	EXPECT_TRUE(view->selectionModel()->isRowSelected(4));
}

// Every row Qt holds says what the model's row says.
void
expect_rows_as_in_the_model(BWindow* window, BListView* list, QAbstractItemModel* rows)
{
	ASSERT_TRUE(window->Lock());
	ASSERT_EQ(rows->rowCount(), list->CountItems());
	for (int32 i = 0; i < list->CountItems(); i++) {
		ASSERT_EQ(rows->index(i, 0).data().toString(),
		          QString::fromUtf8(static_cast<BStringItem*>(list->ItemAt(i))->Text()))
		    << "row " << i;
	}
	window->Unlock();
}

// Sorts from Z to A by turning round the sign of strcmp. SortItems passes pointers to the list's
// item pointers, hence the extra dereference before Text().
int
compare_backwards(const void* a, const void* b)
{
	return -strcmp((*static_cast<BStringItem* const*>(a))->Text(),
	               (*static_cast<BStringItem* const*>(b))->Text());
}

// Each change is copied alone: the rows Qt is told changed are the rows that did.
TEST_F(List, ASyncCopiesTheRowsThatChangedAndEveryRowStaysRight)
{
	AddRows(1000);
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	QAbstractItemModel* rows = view->model();
	int changed = 0;
	QObject::connect(rows, &QAbstractItemModel::dataChanged, view,
	                 [&changed](const QModelIndex& from, const QModelIndex& to) {
		                 // Both ends of the range are changed rows, hence the + 1: from 10 to 12
		                 // makes 3.
		                 changed += to.row() - from.row() + 1;
	                 });
	// RemoveItem gives the row back to the caller, so it is kept here and deleted after the loop.
	std::vector<BListItem*> removed;
	// A change and what it should cost. The cases run in order on one list, so each count builds
	// on the rows left before it: 1000 at first, 1001 after the addition at the end, 1002 after
	// the one in front, 1001 after the removal.
	struct Case
	{
		const char* change;
		std::function<void()> apply;
		// Rows added or taken away at the end are not in this count. A row in front gives the 1001
		// places already there a new text, and the one extra place is an insertion. Removing row
		// 998 of 1002 leaves places 998, 999 and 1000 with new texts, so 3.
		int rowsChanged;
	} cases[] = {
	    {"a longer text in the middle",
	     [&] {
		     static_cast<BStringItem*>(fList->ItemAt(500))->SetText("A much longer name.mp3");
		     fList->InvalidateItem(500);
	     },
	     1},
	    {"a shorter text in two rows",
	     [&] {
		     // Rows 10 and 12 are expected as one range, so row 11 between them is counted too.
		     // They are invalidated with the later one first, so the range may not depend on the
		     // order.
		     static_cast<BStringItem*>(fList->ItemAt(10))->SetText("x");
		     static_cast<BStringItem*>(fList->ItemAt(12))->SetText("");
		     fList->InvalidateItem(12);
		     fList->InvalidateItem(10);
	     },
	     3},
	    {"rows added at the end", [&] { fList->AddItem(new BStringItem("Zebra.mp3")); }, 0},
	    {"a row added in front", [&] { fList->AddItem(new BStringItem("Aardvark.mp3"), 0); }, 1001},
	    {"a row removed near the end", [&] { removed.push_back(fList->RemoveItem(998)); }, 3},
	    {"rows sorted", [&] { fList->SortItems(compare_backwards); }, 1001},
	    {"a selection only", [&] { fList->Select(3); }, 0},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.change);
		changed = 0;
		ASSERT_TRUE(fWindow->Lock());
		test.apply();
		fWindow->Unlock();
		Settle(fWindow);
		EXPECT_EQ(changed, test.rowsChanged);
		// The count could be right with a stale text in some row, so the texts are compared as
		// well.
		expect_rows_as_in_the_model(fWindow, fList, rows);
	}
	for (BListItem* item : removed)
		delete item;
}

// Rows added one by one from another thread, as the adding of files does.
TEST_F(List, RowsPouringInAreSyncedAtABoundedRate)
{
	ShowWindow(fWindow);
	BPrivate::display_sync_info before;
	BPrivate::get_display_sync_info(&before);
	std::atomic<bool> done(false);
	bigtime_t started = system_time();
	// Takes the lock anew for each row and sleeps a millisecond after it, so the 300 rows need at
	// least 0.3 seconds.
	std::thread adder([this, &done] {
		for (int32 i = 0; i < 300; i++) {
			if (fWindow->Lock()) {
				fList->AddItem(new BStringItem("Poured in.mp3"));
				fWindow->Unlock();
			}
			snooze(1000);
		}
		done = true;
	});
	// This thread runs Qt, so it has to keep handling events while rows arrive; joining at once
	// would stop the syncs being measured.
	while (!done)
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	adder.join();
	bigtime_t elapsed = system_time() - started;
	Settle(fWindow);
	BPrivate::display_sync_info after;
	// The limit follows the time that really passed: 300 ms allow 300000 / 30000 + 3 = 13 syncs
	// for 300 rows.
	BPrivate::get_display_sync_info(&after);
	// One sync per 30 ms at most, with one more at either end.
	EXPECT_LE(after.syncs - before.syncs, elapsed / 30000 + 3);
	EXPECT_EQ(WidgetOf<QListView>(fList)->model()->rowCount(), 300);
}

// A list that scrolls both ways, with one name far wider than the list.
class WideList : public List
{
protected:
	// Stands in place of List's set-up and does not call it, but fills the same members, which
	// AddRows and the inherited tear-down use. The short rows take indices 0 to 29, so the wide
	// one is row 30.
	void SetUp() override
	{
		fWindow = new TestWindow(BRect(100, 100, 499, 399));
		fList = new BListView(BRect(0, 0, 199, 199), "list", B_MULTIPLE_SELECTION_LIST);
		fScrollView = new BScrollView("scrollView", fList, B_FOLLOW_ALL, 0, true, true);
		fWindow->AddChild(fScrollView);
		AddRows(30);
		ASSERT_TRUE(fWindow->Lock());
		fList->AddItem(new BStringItem(kWide));
		// Leaves room for the sideways positions 150 and 90 that the tests scroll to.
		fScrollView->ScrollBar(B_HORIZONTAL)->SetRange(0, 800);
		fWindow->Unlock();
	}

	static constexpr const char* kWide = "Artist - A Record With A Long Name - 01 - The First Song "
	                                     "Of The Record, Which Has A Very Long Title.mp3";
};

TEST_F(WideList, LongNamesAreDrawnWholeAndScrollSideways)
{
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->textElideMode(), Qt::ElideNone);
	QModelIndex wide = view->model()->index(30, 0);
	int textWidth = view->fontMetrics().horizontalAdvance(QString(kWide));
	// Guards the test itself: if the name fitted into the viewport, the checks below would prove
	// nothing.
	EXPECT_GT(textWidth, view->viewport()->width());
	EXPECT_GE(view->visualRect(wide).width(), textWidth);
	// The bar must reach the end of the name: 700 pixels of text in a viewport of 180 need a
	// maximum of at least 520.
	EXPECT_GE(view->horizontalScrollBar()->maximum(), textWidth - view->viewport()->width());

	ASSERT_TRUE(fWindow->Lock());
	fList->ScrollTo(150, 0);
	fWindow->Unlock();
	Settle(fWindow);
	EXPECT_EQ(view->horizontalScrollBar()->value(), 150);
	// Scrolling 150 to the right moves the row's left edge as far to the left.
	EXPECT_EQ(view->visualRect(wide).left(), -150);
}

// Rows are measured apart from the first sync: one that comes later, in letters beyond
// ASCII, widens every row as much.
TEST_F(WideList, ALaterWiderRowWidensEveryRow)
{
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	const char* wider = "Ärtist – Äl Bum With Ëven Lönger Ñames Than The Fïrst One Had, "
	                    "Which Is Saying A Lot – 02 – Sëcond.mp3";
	ASSERT_TRUE(fWindow->Lock());
	fList->AddItem(new BStringItem(wider));
	fWindow->Unlock();
	Settle(fWindow);
	int textWidth = view->fontMetrics().horizontalAdvance(QString::fromUtf8(wider));
	EXPECT_GT(textWidth, view->fontMetrics().horizontalAdvance(QString(kWide)));
	// Row 0 has a short name, so its width shows that the widest row sets the width of the others.
	EXPECT_GE(view->visualRect(view->model()->index(0, 0)).width(), textWidth);
}

TEST_F(WideList, ASidewaysScrollInQtMovesTheModelsHorizontalBar)
{
	ShowWindow(fWindow);
	QListView* view = WidgetOf<QListView>(fList);
	ASSERT_NE(view, nullptr);
	view->horizontalScrollBar()->setValue(90);
	Settle(fWindow);
	BScrollBar* bar = fScrollView->ScrollBar(B_HORIZONTAL);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(bar->Value(), 90);
	EXPECT_EQ(fList->Bounds().left, 90);
	// The sideways scroll must leave the vertical position alone.
	EXPECT_EQ(fList->Bounds().top, 0);
	fWindow->Unlock();
	EXPECT_EQ(WidgetOf<QScrollBar>(bar)->value(), 90);
	// The model's answer to the scroll must not move Qt's bar away from where the user put it.
	EXPECT_EQ(view->horizontalScrollBar()->value(), 90);
}

} // namespace
