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
#include <Window.h>

#include "QtApplication.h"
#include "QtDisplay.h"
#include "QtWindow.h"

namespace BPrivate {

namespace {

const char* const kNoDisplayLine =
    "quorvane: cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)\n";

// Qt's own messages while it connects: kept back, and dropped when it cannot.
std::vector<std::string> sStartMessages;
QtMessageHandler sPreviousHandler = nullptr;

void
start_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
	if (type == QtFatalMsg) {
		fputs(kNoDisplayLine, stderr);
		fflush(stdout);
		_exit(1);
	}
	sStartMessages.push_back(text.toStdString());
}

bool
start_qt()
{
	if (QCoreApplication::instance() != nullptr)
		return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
	sPreviousHandler = qInstallMessageHandler(start_message_handler);
	bool started = ensure_qt_application();
	qInstallMessageHandler(sPreviousHandler);
	for (const std::string& text : sStartMessages)
		fprintf(stderr, "%s\n", text.c_str());
	sStartMessages.clear();
	return started;
}

} // namespace

void
use_display()
{
	if (display_in_use())
		return;
	if (!start_qt()) {
		fputs(kNoDisplayLine, stderr);
		exit(1);
	}
	QtDisplay* display = QtDisplay::Default();
	set_display_link(display);
	set_display_driver(display);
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
	QIcon icon = QApplication::windowIcon();
	icon.addPixmap(image);
	QApplication::setWindowIcon(icon);
	return B_OK;
}

status_t
render_window_png(BWindow* window, const char* path)
{
	if (window == NULL || path == NULL || !start_qt())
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
