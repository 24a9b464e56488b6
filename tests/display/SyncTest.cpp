// A model change shows up in the Qt widget that mirrors it.

#include "DisplayTesting.h"

#include "platform/display/QtConvert.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>
#include <thread>
#include <unistd.h>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StatusBar.h>
#include <StringView.h>

namespace {

// Checks that changes to a window's views reach the Qt widgets that mirror them. A typical test
// builds a TestWindow with its views, shows it and looks up the widget of a view. It then changes
// the model under the window's lock, releases the lock, and lets Settle or a flush carry the
// change across before it reads the widget. The order matters: while another thread holds the
// lock, the display leaves the old state showing, which the last test relies on.
class Sync : public DisplayTest
{
protected:
	// A shown window holding one button, and the Qt button that mirrors it.
	QPushButton* ShowButton(TestWindow* window, BButton** button)
	{
		*button = new BButton(BRect(10, 10, 89, 34), "ok", "OK", new BMessage('okay'));
		window->AddChild(*button);
		ShowWindow(window);
		return WidgetOf<QPushButton>(*button);
	}
};

TEST_F(Sync, AShownWindowAppearsWhereItsFrameSays)
{
	TestWindow* window = new TestWindow(BRect(120, 80, 419, 279));
	BPrivate::QtWindow* qtWindow = ShowWindow(window);
	ASSERT_NE(qtWindow, nullptr);
	EXPECT_TRUE(qtWindow->isVisible());
	// A BRect includes its right and bottom edges, so 120 to 419 is 300 pixels wide and 80 to 279
	// is 200 high, while QRect takes the pixel counts directly.
	EXPECT_EQ(qtWindow->geometry(), QRect(120, 80, 300, 200));
	EXPECT_EQ(qtWindow->windowTitle(), QString("Display test"));
	Close(window);
}

TEST_F(Sync, OnlyAWindowThatCanGrowOffersToMaximise)
{
	struct Case
	{
		const char* what;
		bool fixed;
		bool maximise;
	} cases[] = {{"limits left open", false, true}, {"one size only", true, false}};
	for (const Case& test : cases) {
		TestWindow* window = new TestWindow(BRect(100, 100, 399, 249), B_MODAL_WINDOW);
		// Equal lower and upper limits leave a single size. The numbers are BRect distances and
		// match the frame above: 399 - 100 = 299 and 249 - 100 = 149.
		if (test.fixed)
			window->SetSizeLimits(299, 299, 149, 149);
		BPrivate::QtWindow* qtWindow = ShowWindow(window);
		ASSERT_NE(qtWindow, nullptr);
		EXPECT_EQ(qtWindow->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), test.maximise)
		    << test.what;
		if (test.fixed) {
			EXPECT_EQ(qtWindow->minimumSize(), qtWindow->maximumSize());
		}
		Close(window);
	}
}

TEST_F(Sync, AFlushedChangeShowsWithoutWaitingItsTurn)
{
	TestWindow* window = new TestWindow;
	BButton* button = NULL;
	QPushButton* widget = ShowButton(window, &button);
	ASSERT_NE(widget, nullptr);

	// Just after a sync the rate holds the next one back; a flush goes ahead of it.
	ASSERT_TRUE(window->Lock());
	button->SetLabel("Done");
	window->Flush();
	window->Unlock();
	// This delivers posted events but fires no timers, so a sync still waiting for its turn would
	// leave the old label in place and fail the test.
	QCoreApplication::sendPostedEvents();
	EXPECT_EQ(widget->text(), QString("Done"));
	Close(window);
}

TEST_F(Sync, ButtonLabelEnabledHiddenAndFrameFollowTheModel)
{
	TestWindow* window = new TestWindow;
	BButton* button = NULL;
	QPushButton* widget = ShowButton(window, &button);
	ASSERT_NE(widget, nullptr);
	EXPECT_EQ(widget->text(), QString("OK"));
	EXPECT_EQ(widget->geometry(), QRect(10, 10, 80, 25));

	ASSERT_TRUE(window->Lock());
	button->SetLabel("Tags & Attributes");
	button->SetEnabled(false);
	button->MoveTo(20, 40);
	// ResizeTo takes the distance between the edges, one less than the pixel count, so 99 by 29
	// becomes 100 by 30 in Qt.
	button->ResizeTo(99, 29);
	window->Unlock();
	Settle(window);
	// Qt reads a single & in a button's text as the mark of a shortcut key, so a literal one has
	// to reach the widget doubled.
	EXPECT_EQ(widget->text(), QString("Tags && Attributes"));
	EXPECT_FALSE(widget->isEnabled());
	EXPECT_EQ(widget->geometry(), QRect(20, 40, 100, 30));
	EXPECT_TRUE(widget->isVisible());

	ASSERT_TRUE(window->Lock());
	button->Hide();
	window->Unlock();
	Settle(window);
	EXPECT_FALSE(widget->isVisible());
	Close(window);
}

// The labels of the widget a view is shown with, in the order Qt holds them.
QStringList
label_texts(QWidget* widget)
{
	QStringList texts;
	for (QLabel* label : widget->findChildren<QLabel*>())
		texts << label->text();
	return texts;
}

TEST_F(Sync, TheStatusBarShowsItsTextsAndProgress)
{
	TestWindow* window = new TestWindow;
	BStatusBar* bar = new BStatusBar(BRect(10, 10, 289, 44), "statusBar", "0%", "100%");
	window->AddChild(bar);
	ShowWindow(window);
	QWidget* widget = BPrivate::QtDisplay::Default()->WidgetForView(bar);
	ASSERT_NE(widget, nullptr);
	QProgressBar* progress = widget->findChild<QProgressBar*>();
	ASSERT_NE(progress, nullptr);
	EXPECT_EQ(progress->value(), progress->minimum());

	ASSERT_TRUE(window->Lock());
	bar->SetMaxValue(4);
	bar->Update(1);
	// Update adds its first argument to the current value. Adding 0 changes only the texts, so the
	// value stays at 1 of 4, which is the quarter expected of the progress bar.
	bar->Update(0, "Writing", "1 of 4");
	window->Unlock();
	Settle(window);
	// The fixed labels stay and the texts join them on the inner side: the left text follows its
	// label, and the right text comes before its own.
	EXPECT_EQ(label_texts(widget), (QStringList{"0% Writing", "1 of 4 100%"}));
	// Side by side on one line, whatever the height of the bar's room.
	QList<QLabel*> labels = widget->findChildren<QLabel*>();
	ASSERT_EQ(labels.size(), 2);
	// Only the vertical part of the alignment is compared, since the two labels may differ
	// horizontally.
	EXPECT_EQ(labels[0]->alignment() & Qt::AlignVertical_Mask,
	          labels[1]->alignment() & Qt::AlignVertical_Mask);
	EXPECT_EQ(labels[0]->geometry().bottom(), labels[1]->geometry().bottom());
	EXPECT_EQ(progress->value(), progress->maximum() / 4);

	ASSERT_TRUE(window->Lock());
	bar->Reset("0%", "100%");
	window->Unlock();
	Settle(window);
	EXPECT_EQ(label_texts(widget), (QStringList{"0%", "100%"}));
	EXPECT_EQ(progress->value(), 0);
	Close(window);
}

TEST_F(Sync, StringViewsAndMenuFieldsShowTheirTexts)
{
	TestWindow* window = new TestWindow;
	BStringView* count = new BStringView(BRect(10, 10, 200, 30), "count", "0 / 0 selected");
	window->AddChild(count);
	BPopUpMenu* menu = new BPopUpMenu("pages");
	menu->AddItem(new BMenuItem("The Editor", NULL));
	menu->AddItem(new BMenuItem("Tags & Attributes", NULL));
	BMenuField* field = new BMenuField(BRect(10, 40, 250, 62), "field", "Function", menu);
	window->AddChild(field);
	ShowWindow(window);
	QLabel* label = WidgetOf<QLabel>(count);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->text(), QString("0 / 0 selected"));
	QPushButton* popUp = WidgetOf<QPushButton>(field->MenuBar());
	ASSERT_NE(popUp, nullptr);
	// No item is marked yet, so the field shows the menu's own name. Marking an item below
	// replaces it with that item's label.
	EXPECT_EQ(popUp->text(), QString("pages"));

	ASSERT_TRUE(window->Lock());
	count->SetText("3 / 12 selected");
	menu->ItemAt(1)->SetMarked(true);
	field->SetEnabled(false);
	window->Unlock();
	Settle(window);
	EXPECT_EQ(label->text(), QString("3 / 12 selected"));
	EXPECT_EQ(popUp->text(), QString("Tags && Attributes"));
	EXPECT_FALSE(popUp->isEnabled());
	Close(window);
}

TEST_F(Sync, ABoxLabelViewSitsInTheBoxsTopBorder)
{
	TestWindow* window = new TestWindow;
	BBox* box = new BBox(BRect(10, 10, 289, 189), "box");
	BPopUpMenu* menu = new BPopUpMenu("pages");
	menu->AddItem(new BMenuItem("The Editor", NULL));
	menu->ItemAt(0)->SetMarked(true);
	BMenuField* switcher = new BMenuField(BRect(0, 0, 0, 0), "switcher", NULL, menu);
	box->SetLabel(switcher);
	window->AddChild(box);
	ShowWindow(window);
	QWidget* boxWidget = BPrivate::QtDisplay::Default()->WidgetForView(box);
	QWidget* switcherWidget = BPrivate::QtDisplay::Default()->WidgetForView(switcher);
	ASSERT_NE(boxWidget, nullptr);
	ASSERT_NE(switcherWidget, nullptr);
	// Qt geometry is relative to the parent widget and Frame to the parent view, so comparing the
	// two makes sense only if the box's widget is the parent.
	EXPECT_EQ(switcherWidget->parentWidget(), boxWidget);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(switcherWidget->geometry(), BPrivate::to_qrect(switcher->Frame()));
	window->Unlock();
	EXPECT_EQ(WidgetOf<QPushButton>(switcher->MenuBar())->text(), QString("The Editor"));
	Close(window);
}

// A window thread busy for long (adding a whole library) holds its lock: the display goes
// on with other work and shows the change once the lock is free.
TEST_F(Sync, ABusyWindowDoesNotHoldUpTheDisplayAndItsChangeShowsLater)
{
	TestWindow* window = new TestWindow;
	BButton* button = NULL;
	QPushButton* widget = ShowButton(window, &button);
	ASSERT_NE(widget, nullptr);

	std::atomic<bool> changed(false);
	// The worker keeps the lock until this is set, or for 500 waits of 10 ms, about 5 seconds.
	std::atomic<bool> release(false);
	std::thread busy([&] {
		if (!window->Lock())
			return;
		button->SetLabel("Busy");
		changed = true;
		// Lets go by itself at last, so a display that waits fails instead of hanging.
		for (int i = 0; i < 500 && !release; i++)
			usleep(10000);
		window->Unlock();
	});
	// The flush must come while the worker holds the lock with the label already changed; any
	// earlier and it would prove nothing.
	while (!changed)
		usleep(1000);
	BPrivate::flush_display();
	// The old text shows that the flush returned without the change. Had it waited for the lock,
	// the new label could have come through.
	EXPECT_EQ(widget->text(), QString("OK"));

	release = true;
	// Once the worker has ended the lock is free, so the polling below measures only the display's
	// own delay.
	busy.join();
	// The display picks the change up at a later turn, so this tries up to 200 times with 5 ms
	// between flushes, at least a second in all before it gives up.
	for (int i = 0; i < 200 && widget->text() != QString("Busy"); i++) {
		usleep(5000);
		BPrivate::flush_display();
	}
	EXPECT_EQ(widget->text(), QString("Busy"));
	Close(window);
}

} // namespace
