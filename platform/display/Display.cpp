/*
 * Turns the display on, sets how the desktop shows the program, and renders windows or runs
 * display work on demand. Choosing the display is only noted until a Qt application exists; the
 * driver and link are attached after that, and the desktop entry and icon functions have an effect
 * only once both are there.
 */
#include "Display.h"

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <DisplayDriver.h>
#include <DisplayLink.h>
#include <GuiContext.h>
#include <Window.h>

#include "QtApplication.h"
#include "QtDisplay.h"
#include "QtWindow.h"

namespace BPrivate {

void
use_display()
{
	choose_display();
}

bool
display_in_use()
{
	return display_driver() != nullptr && display_link() != nullptr;
}

void
set_desktop_entry(const char* name)
{
	if (display_in_use())
		QGuiApplication::setDesktopFileName(QString::fromUtf8(name));
}

status_t
add_window_icon(const void* png, size_t length)
{
	if (!display_in_use())
		return B_NO_INIT;
	QPixmap image;
	if (png == nullptr || !image.loadFromData(static_cast<const uchar*>(png), (uint)length, "PNG"))
		return B_BAD_DATA;
	// Adds to the icon already set instead of replacing it, so calls with a 16 and a 48 pixel
	// image leave both sizes in it.
	QIcon icon = QApplication::windowIcon();
	icon.addPixmap(image);
	QApplication::setWindowIcon(icon);
	return B_OK;
}

status_t
render_window_png(BWindow* window, const char* path)
{
	start_gui_context();
	// The cast also gives null when start_gui_context() had to create the application but was
	// called off the main thread.
	if (window == NULL || path == NULL || qobject_cast<QApplication*>(qApp) == nullptr)
		return B_BAD_VALUE;
	QtWindow* qtWindow = QtDisplay::Default()->SyncedWindow(window);
	if (qtWindow == nullptr)
		return B_BAD_VALUE;
	// A hidden window is laid out and painted without appearing on screen.
	bool shown = qtWindow->isVisible();
	if (!shown) {
		qtWindow->setAttribute(Qt::WA_DontShowOnScreen, true);
		qtWindow->show();
	}
	// Delivers events still queued by the show, such as layout requests, before the picture is
	// taken.
	QCoreApplication::sendPostedEvents();
	QImage image = qtWindow->grab().toImage();
	if (!shown) {
		qtWindow->hide();
		qtWindow->setAttribute(Qt::WA_DontShowOnScreen, false);
	}
	return image.save(QString::fromUtf8(path), "PNG") ? B_OK : B_IO_ERROR;
}

void
flush_display()
{
	if (QCoreApplication::instance() != nullptr)
		QtDisplay::Default()->Flush();
}

} // namespace BPrivate
