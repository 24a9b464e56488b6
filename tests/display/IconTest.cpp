// The program's icon and desktop entry, as the display hands them to the desktop.

#include "DisplayTesting.h"

#include <fstream>
#include <iterator>
#include <string>

#include <QGuiApplication>
#include <QIcon>

namespace {

// Feeds the bytes of a PNG from the source tree to add_window_icon, checks which sizes Qt's
// application icon then offers and which inputs are refused, and reads back the desktop file name
// after it is set.
class Icon : public DisplayTest
{
};

TEST_F(Icon, EveryPngSizeIsTakenAndAnythingElseIsRefused)
{
	std::string path = QUORVANE_SOURCE_DIR "/data/icons/hicolor/24x24/apps/quorvane.png";
	std::ifstream file(path, std::ios::binary);
	std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(png.empty()) << path;

	EXPECT_EQ(BPrivate::add_window_icon(png.data(), png.size()), B_OK);
	QList<QSize> sizes = QApplication::windowIcon().availableSizes();
	EXPECT_TRUE(sizes.contains(QSize(24, 24)));

	std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'/>";
	EXPECT_EQ(BPrivate::add_window_icon(svg.data(), svg.size()), B_BAD_DATA);
	// Forty bytes hold the PNG signature and header but not the image, so looking at the signature
	// is not enough.
	EXPECT_EQ(BPrivate::add_window_icon(png.data(), 40), B_BAD_DATA);
	EXPECT_EQ(BPrivate::add_window_icon(nullptr, 0), B_BAD_DATA);
	// The refusals must leave the icon as the good PNG made it.
	EXPECT_EQ(QApplication::windowIcon().availableSizes(), sizes);

	BPrivate::set_desktop_entry("quorvane");
	EXPECT_EQ(QGuiApplication::desktopFileName(), QString("quorvane"));
}

} // namespace
