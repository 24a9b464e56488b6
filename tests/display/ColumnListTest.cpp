// The column list: a change of a row's values reaches Qt where Qt holds the row, and only
// there.

#include "DisplayTesting.h"

#include <stdio.h>

#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QTableView>

#include <ColumnListView.h>
#include <ListItem.h>
#include <ScrollView.h>

namespace {

// Enough rows that the last one lies far outside a view 200 pixels high.
const int32 kRows = 2000;
const int32 kValueField = 1;

// Each row's value is the test's to change.
class ValuesList : public BColumnListView
{
public:
	ValuesList()
	    : BColumnListView(BRect(0, 0, 299, 199), "list", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL,
	                      B_WILL_DRAW),
	      fValues(kRows, "old")
	{
		AddColumn(new BColumn("Name", 100, 20, 400), 0);
		AddColumn(new BColumn("Value", 100, 20, 400), kValueField);
	}

	// Looks the value up at each call, by the item's position in the list, so a new value shows
	// only once the field is asked for again. The item must be in the list, as its index picks the
	// entry of fValues.
	virtual void GetFieldText(const BListItem* item, int32 field, BString* text) const override
	{
		if (field != kValueField) {
			BColumnListView::GetFieldText(item, field, text);
			return;
		}
		*text = fValues[IndexOf(const_cast<BListItem*>(item))].c_str();
	}

	// One entry for each of the kRows rows; the list must not hold more.
	std::vector<std::string> fValues;
};

class ColumnList : public DisplayTest
{
protected:
	void SetUp() override
	{
		fWindow = new TestWindow(BRect(100, 100, 499, 399));
		fList = new ValuesList;
		fWindow->AddChild(new BScrollView("scrollView", fList, B_FOLLOW_ALL, 0, false, true));
		char text[32];
		for (int32 i = 0; i < kRows; i++) {
			snprintf(text, sizeof(text), "Track %04d.mp3", int(i));
			fList->AddItem(new BStringItem(text));
		}
	}

	void TearDown() override { CloseAndDeleteRows(fWindow, fList); }

	void SetValue(int32 row, const char* value)
	{
		// The lock keeps the window's thread away while the value changes. Writing to fValues
		// tells the list nothing, so InvalidateFields has to follow.
		ASSERT_TRUE(fWindow->Lock());
		fList->fValues[row] = value;
		fList->InvalidateFields(row);
		fWindow->Unlock();
	}

	QString Shown(QAbstractItemModel* rows, int32 row)
	{
		// Asks Qt's model rather than fValues, which holds the new value even if the change never
		// reached the display.
		return rows->index(row, kValueField).data().toString();
	}

	TestWindow* fWindow;
	ValuesList* fList;
};

TEST_F(ColumnList, AValueChangedInViewShowsAndOneFarAwayShowsOnceScrolledTo)
{
	ShowWindow(fWindow);
	QTableView* table = WidgetOf<QWidget>(fList)->findChild<QTableView*>();
	ASSERT_NE(table, nullptr);
	QAbstractItemModel* rows = table->model();

	SetValue(3, "near");
	Settle(fWindow);
	EXPECT_EQ(Shown(rows, 3), QString("near"));

	// Far from the view the change asks the display for nothing.
	SetValue(kRows - 1, "far");
	ASSERT_TRUE(fWindow->Lock());
	// Checked before Settle, which lets the display catch up and would hide a sync that was asked
	// for.
	EXPECT_FALSE(fWindow->_SyncPending());
	fList->ScrollTo(BPoint(0, fList->ItemFrame(kRows - 1).top));
	fWindow->Unlock();
	Settle(fWindow);
	EXPECT_EQ(Shown(rows, kRows - 1), QString("far"));
}

} // namespace
