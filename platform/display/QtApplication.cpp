#include "QtApplication.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>

#include <DisplayDriver.h>
#include <DisplayLink.h>
#include <FontTables.h>
#include <GuiContext.h>

#include "QtDisplay.h"
#include "QtRadioButton.h"

namespace BPrivate {

namespace {

const char* const kNoDisplayLine =
    "quorvane: cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)\n";

std::atomic<bool> sDisplayChosen{false};

// Qt's own messages while it connects: kept back, and dropped when it cannot.
std::vector<std::string> sStartMessages;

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

// A widget application, so that the display can use it whenever it is chosen. Qt keeps
// argc and argv for the life of the application, which is the process's.
void
make_application()
{
	static int sArgc = 1;
	static char sName[] = "quorvane";
	static char* sArgv[] = {sName, nullptr};
	QtMessageHandler previous = qInstallMessageHandler(start_message_handler);
	new QApplication(sArgc, sArgv);
	// After the application's own factory, so that it is asked first.
	QAccessible::installFactory(QtRadioButton::AccessibleFactory);
	// Names the desktop entry, so that a Wayland desktop gives the windows its icon and name.
	QGuiApplication::setDesktopFileName(QString::fromLatin1(sName));
	qInstallMessageHandler(previous);
	for (const std::string& text : sStartMessages)
		fprintf(stderr, "%s\n", text.c_str());
	sStartMessages.clear();
}

void
attach_display()
{
	if (display_driver() != nullptr)
		return;
	QtDisplay* display = QtDisplay::Default();
	set_display_link(display);
	set_display_driver(display);
}

} // namespace

bool
is_main_thread()
{
	return syscall(SYS_gettid) == getpid();
}

bool
display_chosen()
{
	return sDisplayChosen;
}

void
choose_display()
{
	sDisplayChosen = true;
	if (QCoreApplication::instance() != nullptr)
		attach_display();
}

void
start_gui_context()
{
	static std::mutex sLock;
	std::lock_guard<std::mutex> guard(sLock);
	if (QCoreApplication::instance() == nullptr) {
		if (!is_main_thread())
			return;
		make_application();
	}
	if (display_chosen())
		attach_display();
	load_font_tables();
}

} // namespace BPrivate
