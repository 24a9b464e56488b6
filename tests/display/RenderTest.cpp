// Windows rendered to PNG files: the replayed drawing of self-drawing views lands on the
// exact pixels, and a window with every kind of widget is kept as docs/widgets.png.

#include "DisplayTesting.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPushButton>

#include <Alert.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ListItem.h>
#include <ListView.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TextControl.h>

#include "common/TempDir.h"

namespace {

// Renders windows to PNG files with render_window_png and reads them back as images, so that
// drawing can be judged by its pixels. MarkedView puts marks at known places for the exact checks,
// while build_gallery fills one window with widgets for both the light and the dark picture. A
// window is settled before it is rendered, so that the drawing done by its own thread has reached
// the display. The last test opens an alert and follows it until its button has closed it.
class Render : public DisplayTest
{
};

// These colours are fully opaque, so they reach the picture unmixed and can be compared for
// equality.
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kGreen = {0, 160, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};

// Fills a 5 x 5 square at its top left and draws a line along its bottom row.
class MarkedView : public BView
{
public:
	MarkedView(BRect frame) : BView(frame, "marked", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		// The blue ground tells the view's own area apart from the window around it.
		SetViewColor(kBlue);
	}

	virtual void Draw(BRect updateRect) override
	{
		SetHighColor(kRed);
		FillRect(BRect(0, 0, 4, 4));
		SetHighColor(kGreen);
		BRect bounds = Bounds();
		// Bounds().bottom is the last row inside the view, not the one after it: in a view 20
		// pixels high it is 19.
		StrokeLine(BPoint(0, bounds.bottom), BPoint(bounds.right, bounds.bottom));
	}
};

// The corner square of the file list's scroll view, as the program draws it.
class CornerView : public BView
{
public:
	// Takes the top left corner; 14 more each way makes a square of 15 pixels, since both edges
	// count. The view follows the right and bottom edges, which keeps it in the corner when its
	// parent grows.
	CornerView(BPoint where)
	    : BView(BRect(where.x, where.y, where.x + 14, where.y + 14), NULL,
	            B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW)
	{
		SetViewColor(216, 216, 216);
		// Set once here, as a view keeps its high colour from one Draw to the next.
		SetHighColor(152, 152, 152);
	}

	virtual void Draw(BRect updateRect) override
	{
		StrokeLine(BPoint(0, 14), BPoint(14, 14));
		// Stops at 13 because the line along the bottom already covers the corner pixel (14, 14).
		StrokeLine(BPoint(14, 0), BPoint(14, 13));
	}
};

QColor
pixel(const QImage& image, int x, int y)
{
	return image.pixelColor(x, y);
}

TEST_F(Render, ReplayedDrawingLandsOnTheViewsInclusivePixels)
{
	TempDir folder;
	TestWindow* window = new TestWindow(BRect(50, 50, 149, 99));
	window->AddChild(new MarkedView(BRect(10, 10, 29, 29)));
	window->Show();
	Settle(window);
	std::string path = folder.File("marked.png");
	ASSERT_EQ(BPrivate::render_window_png(window, path.c_str()), B_OK);
	QImage image(QString::fromStdString(path));
	ASSERT_FALSE(image.isNull());
	// 50 to 149 and 50 to 99, both ends counted, make 100 by 50. The picture starts at the
	// window's corner, not at the screen's.
	EXPECT_EQ(image.size(), QSize(100, 50));
	// The view sits at (10, 10), so its red square covers 10 to 14 each way. At 15 the ground must
	// show again, which a square one pixel too large would cover.
	EXPECT_EQ(pixel(image, 10, 10), QColor(255, 0, 0));
	EXPECT_EQ(pixel(image, 14, 14), QColor(255, 0, 0));
	EXPECT_EQ(pixel(image, 15, 15), QColor(0, 0, 255));
	EXPECT_EQ(pixel(image, 15, 10), QColor(0, 0, 255));
	// The line lies in row 10 + 19 = 29 and runs from x = 10 to x = 29. The row above it is still
	// blue, and x = 30 is outside the view, where no green may appear.
	EXPECT_EQ(pixel(image, 10, 29), QColor(0, 160, 0));
	EXPECT_EQ(pixel(image, 29, 29), QColor(0, 160, 0));
	EXPECT_EQ(pixel(image, 29, 28), QColor(0, 0, 255));
	EXPECT_NE(pixel(image, 30, 29), QColor(0, 160, 0));
	Close(window);
}

TEST_F(Render, AHiddenWindowRendersWithoutAppearing)
{
	TempDir folder;
	TestWindow* window = new TestWindow(BRect(0, 0, 59, 39));
	window->AddChild(new MarkedView(BRect(0, 0, 59, 39)));
	window->Show();
	// Show starts the window's thread and Hide leaves it running, so the window can still be
	// settled and rendered.
	window->Hide();
	Settle(window);
	std::string path = folder.File("hidden.png");
	ASSERT_EQ(BPrivate::render_window_png(window, path.c_str()), B_OK);
	QImage image(QString::fromStdString(path));
	EXPECT_EQ(image.size(), QSize(60, 40));
	EXPECT_EQ(pixel(image, 2, 2), QColor(255, 0, 0));
	BPrivate::QtWindow* qtWindow = QtWindowOf(window);
	// Whether a Qt window exists at this point does not matter, as long as none is visible.
	EXPECT_TRUE(qtWindow == nullptr || !qtWindow->isVisible());
	// A path in a folder that does not exist must come back as an error.
	EXPECT_NE(BPrivate::render_window_png(window, "/nonexistent-folder/x.png"), B_OK);
	Close(window);
}

// A window with every kind of widget the program uses; the list's rows are the caller's.
BWindow*
build_gallery(std::vector<BStringItem>& rows)
{
	// 100 to 619 and 100 to 499 make 520 by 400 pixels. The window is returned unshown, so that
	// the caller decides when to show it.
	BWindow* window = new TestWindow(BRect(100, 100, 619, 499));
	window->SetTitle("Quorvane widgets");
	BView* background = new BView(window->Bounds(), "background", B_FOLLOW_ALL, B_WILL_DRAW);
	background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	window->AddChild(background);

	BMenuBar* bar = new BMenuBar(BRect(), "menuBar");
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("About...", new BMessage(B_ABOUT_REQUESTED)));
	file->AddSeparatorItem();
	file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	bar->AddItem(file);
	bar->AddItem(new BMenu("Edit"));
	bar->AddItem(new BMenu("File List"));
	bar->AddItem(new BMenu("View Selection"));
	background->AddChild(bar);
	window->SetKeyMenuBar(bar);
	// Read only now, because the bar was given an empty frame and takes its size when it joins the
	// window. Height() is one less than the pixels, so + 9 leaves 8 free below the bar.
	float top = bar->Bounds().Height() + 9;

	BListView* list =
	    new BListView(BRect(8, top, 200, top + 250), "fileList", B_MULTIPLE_SELECTION_LIST);
	const char* names[] = {"01 - Overture.mp3", "02 - Tags & Attributes.mp3", "03 - Nightfall.ogg",
	                       "04 - Über die Brücke.flac", "05 - Coda.wav"};
	// All the rows are made before an address goes to the list, because a vector that grows moves
	// its elements.
	for (const char* name : names)
		rows.emplace_back(name);
	// The list borrows these rows, so the caller's vector must outlive the window.
	for (BStringItem& row : rows)
		list->AddItem(&row);
	// Indices count from 0, so these are the second and third names, the two that the "2 / 5
	// selected" label below speaks of.
	list->Select(1, 2);
	BScrollView* scrollView =
	    new BScrollView("scrollView", list, B_FOLLOW_ALL, 0, true, true, B_FANCY_BORDER);
	background->AddChild(scrollView);
	// The corner square goes where the bars meet: its left edge is that of the vertical bar, its
	// top that of the horizontal one.
	BRect barFrame = scrollView->ScrollBar(B_VERTICAL)->Frame();
	BRect hBarFrame = scrollView->ScrollBar(B_HORIZONTAL)->Frame();
	scrollView->AddChild(new CornerView(BPoint(barFrame.left, hBarFrame.top)));
	scrollView->ScrollBar(B_VERTICAL)->SetRange(0, 100);
	scrollView->ScrollBar(B_VERTICAL)->SetProportion(0.7f);

	// Measured from the scroll view, which is wider than the list by its bar and border.
	float left = scrollView->Frame().right + 10;
	BPopUpMenu* pages = new BPopUpMenu("pages");
	pages->AddItem(new BMenuItem("The Editor", new BMessage('item')));
	pages->AddItem(new BMenuItem("Tags & Attributes", new BMessage('item')));
	pages->ItemAt(0)->SetMarked(true);
	BMenuField* switcher = new BMenuField(BRect(0, 0, 0, 0), "switcher", NULL, pages);
	BBox* box = new BBox(BRect(left, top, 511, top + 250), "panelBox");
	// The label is the menu field itself, not a text, so the box's page can be switched from its
	// border.
	box->SetLabel(switcher);
	background->AddChild(box);

	// From here on, positions count from the corner of the box, not from that of the window.
	BTextControl* artist =
	    new BTextControl(BRect(10, 30, 270, 52), "artist", "Artist", "The Nocturnes", NULL);
	artist->SetDivider(60);
	box->AddChild(artist);
	BTextControl* year = new BTextControl(BRect(10, 58, 270, 80), "year", "Year", "1999", NULL);
	year->SetDivider(60);
	year->SetEnabled(false);
	box->AddChild(year);
	BCheckBox* artistBox = new BCheckBox(BRect(10, 88, 140, 106), NULL, "Artist", NULL);
	artistBox->SetValue(B_CONTROL_ON);
	box->AddChild(artistBox);
	box->AddChild(new BCheckBox(BRect(150, 88, 270, 106), NULL, "Genre", NULL));
	BRadioButton* tags = new BRadioButton(BRect(10, 114, 140, 132), NULL, "Tags", NULL);
	tags->SetValue(B_CONTROL_ON);
	box->AddChild(tags);
	box->AddChild(new BRadioButton(BRect(150, 114, 270, 132), NULL, "Attributes", NULL));

	BPopUpMenu* genres = new BPopUpMenu("Genre");
	genres->AddItem(new BMenuItem("Blues", NULL));
	genres->AddItem(new BMenuItem("Classic Rock", NULL));
	genres->ItemAt(1)->SetMarked(true);
	BMenuField* genre = new BMenuField(BRect(10, 140, 270, 162), "genre", "Genre", genres);
	genre->SetDivider(60);
	box->AddChild(genre);

	BBox* direction = new BBox(BRect(10, 172, 270, 240), "directionBox");
	direction->SetLabel("Direction");
	box->AddChild(direction);
	BStringView* count =
	    new BStringView(BRect(10, 22, 250, 40), "count", "2 / 5 selected", B_FOLLOW_LEFT);
	direction->AddChild(count);

	float bottom = top + 262;
	BStatusBar* status =
	    new BStatusBar(BRect(8, bottom, 330, bottom + 34), "statusBar", "0%", "100%");
	status->SetMaxValue(5);
	// The first argument is a step added to the current value, so the bar goes from 0 to 2 of 5,
	// or 40 per cent.
	status->Update(2, "Writing tags", "2 of 5");
	background->AddChild(status);
	BButton* reset = new BButton(BRect(340, bottom + 8, 420, bottom + 32), "resetButton", "Reset",
	                             new BMessage('001'));
	BButton* apply = new BButton(BRect(430, bottom + 8, 511, bottom + 32), "applyButton", "Apply",
	                             new BMessage('000'));
	background->AddChild(reset);
	background->AddChild(apply);
	window->SetDefaultButton(apply);
	return window;
}

TEST_F(Render, AWindowWithEveryKindOfWidget)
{
	// Declared before the window and still alive after Close, as the list points into it. The
	// reserve keeps the five rows from being moved while they are added.
	std::vector<BStringItem> rows;
	rows.reserve(5);
	BWindow* window = build_gallery(rows);
	window->Show();
	Settle(window);
	// docs/widgets.png is this picture, copied from the build folder.
	std::string path = std::string(QUORVANE_BINARY_DIR) + "/widgets.png";
	ASSERT_EQ(BPrivate::render_window_png(window, path.c_str()), B_OK);
	QImage image(QString::fromStdString(path));
	// Just the size is checked here; how the widgets look is for a person to judge from the file.
	EXPECT_EQ(image.size(), QSize(520, 400));
	Close(window);
}

// The desktop's dark palette while a test runs, and the light one again after it.
class DarkDesktop
{
public:
	DarkDesktop() : fLight(QApplication::palette())
	{
		// Starts from the palette in use, so roles not named here, such as the highlight, keep
		// their colours. The four that are set differ from each other, so a pixel tells which role
		// painted it.
		QPalette dark = fLight;
		dark.setColor(QPalette::Window, QColor(32, 34, 36));
		dark.setColor(QPalette::WindowText, QColor(230, 228, 220));
		dark.setColor(QPalette::Base, QColor(18, 22, 30));
		dark.setColor(QPalette::Text, QColor(240, 236, 200));
		QApplication::setPalette(dark);
	}
	// Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
	~DarkDesktop() { QApplication::setPalette(fLight); }

private:
	QPalette fLight;
};

// How many pixels of a rectangle have exactly this colour.
int
count_of(const QImage& image, const QRect& area, const QColor& color)
{
	int count = 0;
	// The bottom and right of a QRect are its last pixels inside, hence <= in both loops.
	for (int y = area.top(); y <= area.bottom(); y++) {
		for (int x = area.left(); x <= area.right(); x++)
			count += image.pixelColor(x, y) == color;
	}
	return count;
}

// On a dark desktop the BeOS colours give way to the desktop's, role for role: the list's and
// the fields' white to its base, their black text to its text, the panel's grey to its
// window, a label's black to its window text.
TEST_F(Render, ADarkDesktopGivesTheListFieldsAndLabelsItsColours)
{
	// Comes before the window is built, so that the widgets are made under the dark palette, and
	// goes out of scope after the window is closed.
	DarkDesktop desktop;
	QPalette dark = QApplication::palette();
	std::vector<BStringItem> rows;
	rows.reserve(5);
	BWindow* window = build_gallery(rows);
	window->Show();
	Settle(window);
	TempDir dir;
	std::string path = std::string(dir.Path()) + "/dark.png";
	ASSERT_EQ(BPrivate::render_window_png(window, path.c_str()), B_OK);
	QImage image(QString::fromStdString(path));
	BView* list = window->FindView("fileList");
	BView* artist = window->FindView("artist");
	BView* count = window->FindView("count");
	BRect listFrame = list->ConvertToScreen(list->Bounds());
	// Takes the control's first child, the text field, so that the label beside it stays out of
	// the count.
	BRect fieldFrame = artist->ChildAt(0)->ConvertToScreen(artist->ChildAt(0)->Bounds());
	BRect labelFrame = count->ConvertToScreen(count->Bounds());
	// The frames are in screen coordinates and the picture starts at the window's corner, so this
	// is taken off each of them.
	BPoint origin = window->Frame().LeftTop();
	auto inWindow = [&](BRect frame) {
		frame.OffsetBy(-origin.x, -origin.y);
		// IntegerWidth is one less than the pixels covered: a frame from 8 to 200 gives 192 and
		// needs 193.
		return QRect(int(frame.left), int(frame.top), frame.IntegerWidth() + 1,
		             frame.IntegerHeight() + 1);
	};

	// Below the last row, and beside the field's text.
	EXPECT_EQ(
	    pixel(image, int(listFrame.left - origin.x) + 4, int(listFrame.bottom - origin.y) - 4),
	    dark.color(QPalette::Base));
	EXPECT_GT(count_of(image, inWindow(fieldFrame), dark.color(QPalette::Base)), 0);
	// Letters have smoothed edges, so only some of their pixels have the exact colour; one is
	// enough.
	EXPECT_GT(count_of(image, inWindow(listFrame), dark.color(QPalette::Text)), 0);
	EXPECT_GT(count_of(image, inWindow(fieldFrame), dark.color(QPalette::Text)), 0);
	EXPECT_GT(count_of(image, inWindow(labelFrame), dark.color(QPalette::WindowText)), 0);
	// At x = 4 the point lies left of the status bar, which starts at 8, so the bare panel shows
	// there.
	EXPECT_EQ(pixel(image, 4, int(window->Bounds().bottom) - 4), dark.color(QPalette::Window));
	// Nothing of the light colours is left (the list's selected rows are the desktop's
	// highlight, with its own text).
	for (BRect frame : {listFrame, fieldFrame, labelFrame})
		EXPECT_EQ(count_of(image, inWindow(frame), Qt::black), 0);
	// The list is left out of this check, since the text of its highlighted rows may be white.
	for (BRect frame : {fieldFrame, labelFrame})
		EXPECT_EQ(count_of(image, inWindow(frame), Qt::white), 0);
	Close(window);
}

TEST_F(Render, AnAlertIsAModalDialog)
{
	BAlert* alert =
	    new BAlert("AboutBox", "The Quorvane (2003 Remix) 3.2.0\nWritten for you.", "Rock On!");
	// With NULL, Go returns at once instead of waiting for a button, so the test can look at the
	// alert while it is open.
	ASSERT_EQ(alert->Go(NULL), B_OK);
	Settle(alert);
	// Kept for the last check: the alert deletes itself when it closes, and the token can be
	// looked up without touching it.
	int32 token = alert->Token();
	BPrivate::QtWindow* qtWindow = QtWindowOf(alert);
	ASSERT_NE(qtWindow, nullptr);
	EXPECT_TRUE(qtWindow->isVisible());
	EXPECT_TRUE(qtWindow->isModal());
	// "AboutBox" names the window, not what the desktop's title bar shows.
	EXPECT_TRUE(qtWindow->windowTitle().isEmpty());
	std::string path = std::string(QUORVANE_BINARY_DIR) + "/alert.png";
	EXPECT_EQ(BPrivate::render_window_png(alert, path.c_str()), B_OK);

	thread_id thread = alert->Thread();
	QPushButton* button = dynamic_cast<QPushButton*>(
	    BPrivate::QtDisplay::Default()->WidgetForView(alert->ButtonAt(0)));
	ASSERT_NE(button, nullptr);
	button->click();
	status_t result;
	// The thread ends once the button has closed the alert. The flush after it lets the display
	// drop the Qt window before the token is looked up.
	EXPECT_EQ(wait_for_thread(thread, &result), B_OK);
	BPrivate::flush_display();
	EXPECT_EQ(QtWindowOf(token), nullptr);
}

} // namespace
