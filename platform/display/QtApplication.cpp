#include "QtApplication.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>

#include <QApplication>

namespace BPrivate {

bool
is_main_thread()
{
	return syscall(SYS_gettid) == getpid();
}

bool
ensure_qt_application()
{
	static std::mutex sLock;
	std::lock_guard<std::mutex> guard(sLock);
	if (QCoreApplication::instance() != nullptr)
		return true;
	if (!is_main_thread())
		return false;

	// Qt keeps argc and argv for the life of the application, which is the process's.
	static int sArgc = 1;
	static char sName[] = "quorvane";
	static char* sArgv[] = {sName, nullptr};
	new QApplication(sArgc, sArgv);
	return true;
}

} // namespace BPrivate
