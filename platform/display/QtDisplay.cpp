#include "QtDisplay.h"

#include <mutex>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <Application.h>
#include <Debug.h>
#include <Looper.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <Display.h>
#include <InputMessages.h>

#include "QtWindow.h"

namespace BPrivate {

// How long the display waits for a busy window, and when it asks again.
static const bigtime_t kSyncLockTimeout = 5000;
static const int kSyncRetryMilliseconds = 25;
// At most this often per window: changes made meanwhile go into the next sync, so rows
// pouring in cost a few dozen syncs a second, not one each.
static const bigtime_t kSyncInterval = 30000;

static std::mutex sSyncInfoLock;
static display_sync_info sSyncInfo = {};

static void
count_sync_start()
{
	std::lock_guard<std::mutex> hold(sSyncInfoLock);
	sSyncInfo.started++;
}

static void
count_sync(bigtime_t locked, bigtime_t total)
{
	std::lock_guard<std::mutex> hold(sSyncInfoLock);
	sSyncInfo.syncs++;
	sSyncInfo.lastLocked = locked;
	sSyncInfo.lastTotal = total;
	sSyncInfo.longestLocked = std::max(sSyncInfo.longestLocked, locked);
	sSyncInfo.longestTotal = std::max(sSyncInfo.longestTotal, total);
}

void
get_display_sync_info(display_sync_info* info)
{
	std::lock_guard<std::mutex> hold(sSyncInfoLock);
	*info = sSyncInfo;
}

QtDisplay*
QtDisplay::Default()
{
	// Never deleted: window threads may still queue work for it while the process ends.
	static QtDisplay* sDisplay = new QtDisplay;
	return sDisplay;
}

QtDisplay::QtDisplay()
    : QObject(nullptr), fWaitSerial(0), fStopRequested(false), fWakeUpPosted(false)
{
	QApplication::setQuitOnLastWindowClosed(false);
	connect(qApp, &QApplication::focusChanged, this,
	        [this](QWidget*, QWidget* now) { _FocusChanged(now); });
}

QtDisplay::~QtDisplay()
{
}

void
QtDisplay::WindowShown(BWindow* window)
{
	_Queue(window->Token(), &QtDisplay::_Sync);
}

void
QtDisplay::WindowHidden(BWindow* window)
{
	_Queue(window->Token(), &QtDisplay::_Sync);
}

void
QtDisplay::WindowChanged(BWindow* window)
{
	_Queue(window->Token(), &QtDisplay::_Sync);
}

void
QtDisplay::WindowFlushed(BWindow* window)
{
	_Queue(window->Token(), &QtDisplay::_SyncAtOnce);
}

void
QtDisplay::WindowQuitting(BWindow* window)
{
	_Queue(window->Token(), &QtDisplay::_Forget);
}

void
QtDisplay::Beep()
{
	_Queue(-1, &QtDisplay::_Beep);
}

void
QtDisplay::Run()
{
	_debugPrintf("QtDisplay::Run()\n");
	_ShowExistingWindows();
	// A Stop() that came before this point skips the loop altogether.
	if (!fStopRequested)
		QApplication::exec();
	// Clearing the flag lets a later Run() enter the loop. The flush comes before the deletion
	// because queued work may still use the windows.
	fStopRequested = false;
	Flush();
	// What the application left open goes with it.
	for (auto& entry : fWindows)
		delete entry.second;
	fWindows.clear();
}

void
QtDisplay::Stop()
{
	fStopRequested = true;
	_Queue(-1, &QtDisplay::_Quit);
}

void
QtDisplay::SetDesktopEntry(const char* name)
{
	set_desktop_entry(name);
}

status_t
QtDisplay::AddWindowIcon(const void* png, size_t length)
{
	return add_window_icon(png, length);
}

void
QtDisplay::Flush()
{
	// Work queued by the work done here (a sync asked for while syncing) runs too.
	for (int round = 0; round < 4; round++) {
		QCoreApplication::sendPostedEvents();
		QCoreApplication::processEvents(QEventLoop::AllEvents);
		// Syncs held back by the rate run now; their timers then find nothing to do.
		std::unordered_map<int32, uint32> waiting;
		waiting.swap(fWaiting);
		for (const auto& entry : waiting)
			_SyncNow(entry.first);
	}
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QtWindow*
QtDisplay::SyncedWindow(BWindow* window)
{
	bool hidden;
	status_t status;
	// Unlike _Sync(), this waits without limit for the window's lock and builds a Qt window even
	// for a hidden one.
	return _SyncLocked(window->Token(), true, B_INFINITE_TIMEOUT, &status, &hidden);
}

QWidget*
QtDisplay::WidgetForView(BView* view)
{
	BWindow* window = view->Window();
	if (window == NULL)
		return nullptr;
	auto found = fWindows.find(window->Token());
	if (found == fWindows.end())
		return nullptr;
	return found->second->WidgetForView(view->Token());
}

void
QtDisplay::customEvent(QEvent*)
{
	_RunQueued();
}

void
QtDisplay::_Queue(int32 token, Work work)
{
	{
		std::lock_guard<std::mutex> hold(fQueueLock);
		fQueued.push_back({token, work});
		if (fWakeUpPosted)
			return;
		fWakeUpPosted = true;
	}
	// Qt owns and frees the event; nothing of ours reads it.
	QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

// In the order queued: a window's last sync comes before its forgetting.
void
QtDisplay::_RunQueued()
{
	std::vector<QueuedWork> queued;
	{
		std::lock_guard<std::mutex> hold(fQueueLock);
		queued.swap(fQueued);
		fWakeUpPosted = false;
	}
	for (const QueuedWork& entry : queued)
		(this->*entry.work)(entry.token);
}

void
QtDisplay::_Beep(int32)
{
	QApplication::beep();
}

void
QtDisplay::_Quit(int32)
{
	QCoreApplication::quit();
}

void
QtDisplay::_Sync(int32 token)
{
	auto last = fSyncTimes.find(token);
	bigtime_t since = last != fSyncTimes.end() ? system_time() - last->second : kSyncInterval;
	if (since < kSyncInterval) {
		_SyncLater(token, int((kSyncInterval - since + 999) / 1000));
		return;
	}
	_SyncNow(token);
}

// A sync held back by the rate goes now; its timer then finds nothing to do.
void
QtDisplay::_SyncAtOnce(int32 token)
{
	fWaiting.erase(token);
	_SyncNow(token);
}

// Shows, hides and changes alike: the window's state says which.
void
QtDisplay::_SyncNow(int32 token)
{
	bool hidden = true;
	status_t status = B_OK;
	fSyncTimes[token] = system_time();
	QtWindow* window = _SyncLocked(token, false, kSyncLockTimeout, &status, &hidden);
	if (status == B_TIMED_OUT)
		_SyncLater(token, kSyncRetryMilliseconds);
	if (window == nullptr)
		return;
	if (hidden) {
		window->hide();
		return;
	}
	if (!window->isVisible()) {
		window->show();
		// The headless platform has no stacking to change, and says so on every call.
		if (QGuiApplication::platformName() != QLatin1String("offscreen"))
			window->raise();
		window->activateWindow();
	}
}

void
QtDisplay::_Forget(int32 token)
{
	fSyncTimes.erase(token);
	auto found = fWindows.find(token);
	if (found == fWindows.end())
		return;
	QtWindow* window = found->second;
	fWindows.erase(found);
	window->hide();
	window->deleteLater();
}

// One waiting sync per window at a time: it copies every change made meanwhile.
void
QtDisplay::_SyncLater(int32 token, int milliseconds)
{
	if (fWaiting.count(token) > 0)
		return;
	// A timer whose wait was ended early (by Flush) finds another serial and does nothing.
	uint32 serial = ++fWaitSerial;
	fWaiting[token] = serial;
	QTimer::singleShot(milliseconds, this, [this, token, serial] {
		auto found = fWaiting.find(token);
		if (found == fWaiting.end() || found->second != serial)
			return;
		fWaiting.erase(found);
		_SyncNow(token);
	});
}

QtWindow*
QtDisplay::_SyncLocked(int32 token, bool create, bigtime_t timeout, status_t* status, bool* hidden)
{
	BLooper* looper = NULL;
	*status = lock_looper_by_token(token, timeout, &looper);
	if (*status == B_TIMED_OUT) {
		_debugPrintf("QtDisplay::_SyncLocked(busy window)\n");
		return nullptr;
	}
	if (*status != B_OK) {
		_Forget(token);
		return nullptr;
	}
	BWindow* window = dynamic_cast<BWindow*>(looper);
	if (window == NULL) {
		looper->Unlock();
		return nullptr;
	}
	*hidden = window->IsHidden();
	auto found = fWindows.find(token);
	QtWindow* qtWindow = found != fWindows.end() ? found->second : nullptr;
	if (qtWindow == nullptr && (create || !*hidden)) {
		qtWindow = new QtWindow(window);
		fWindows[token] = qtWindow;
	}
	if (qtWindow == nullptr) {
		looper->Unlock();
		return nullptr;
	}
	bigtime_t locked = system_time();
	count_sync_start();
	qtWindow->Sync(window);
	looper->Unlock();
	bigtime_t unlocked = system_time();
	qtWindow->SyncUnlocked();
	count_sync(unlocked - locked, system_time() - locked);
	return qtWindow;
}

void
QtDisplay::_ShowExistingWindows()
{
	if (be_app == NULL)
		return;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* window = be_app->WindowAt(i);
		if (window != NULL)
			_Queue(window->Token(), &QtDisplay::_Sync);
	}
}

void
QtDisplay::_FocusChanged(QWidget* now)
{
	// Null means that no widget of this application has the focus now; the model is not told.
	if (now == nullptr)
		return;
	QtWindow* window = dynamic_cast<QtWindow*>(now->window());
	int32 viewToken = QtWindow::ViewTokenFor(now);
	if (window == nullptr || viewToken < 0 || !window->IsFocusFromUser(viewToken))
		return;
	BMessage input(kInputFocus);
	input.AddInt32(kInputViewField, viewToken);
	window->PostInput(&input);
}

} // namespace BPrivate
