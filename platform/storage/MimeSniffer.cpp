#include "MimeSniffer.h"

#include <string.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

#include "ServiceThreads.h"

namespace BPrivate {

namespace {

std::vector<std::string>
ask_qt(const void* data, size_t size)
{
	std::vector<std::string> names;
	QMimeDatabase database;
	QMimeType type = database.mimeTypeForData(
	    QByteArray::fromRawData(static_cast<const char*>(data), (qsizetype)size));
	if (!type.isValid() || type.isDefault())
		return names;
	names.push_back(type.name().toStdString());
	for (const QString& alias : type.aliases())
		names.push_back(alias.toStdString());
	return names;
}

// Qt keeps data for every thread that asks its MIME database and tears it down when that
// thread ends, racing the process's own exit. So one thread asks Qt on behalf of every
// other, and it is stopped at the exit before Qt's static objects go.
class Sniffer
{
public:
	std::vector<std::string> Sniff(const void* data, size_t size);
	void Stop();

private:
	struct Request
	{
		const void* data;
		size_t size;
		std::vector<std::string> names;
		bool done = false;
	};

	static int32 _Run(void* sniffer);
	void _Serve();

	std::mutex fLock;
	std::condition_variable fChanged;
	std::deque<Request*> fQueue;
	thread_id fThread = -1;
	bool fStarted = false;
	bool fReady = false;
	bool fStopping = false;
};

std::vector<std::string>
Sniffer::Sniff(const void* data, size_t size)
{
	Request request;
	request.data = data;
	request.size = size;
	std::unique_lock<std::mutex> lock(fLock);
	if (!fStarted && !fStopping) {
		fThread = start_service_thread("qv-sniffer", &_Run, this, this, [this] { Stop(); });
		fStarted = fThread >= 0;
		fStopping = !fStarted;
	}
	fChanged.wait(lock, [this] { return fReady || fStopping; });
	// Once stopped, content says nothing.
	if (fStopping)
		return {};
	fQueue.push_back(&request);
	fChanged.notify_all();
	fChanged.wait(lock, [&request] { return request.done; });
	return std::move(request.names);
}

void
Sniffer::Stop()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fStopping)
			return;
		fStopping = true;
		if (!fStarted)
			return;
		for (Request* request : fQueue)
			request->done = true;
		fQueue.clear();
	}
	fChanged.notify_all();
	join_thread(fThread);
}

int32
Sniffer::_Run(void* sniffer)
{
	static_cast<Sniffer*>(sniffer)->_Serve();
	return 0;
}

void
Sniffer::_Serve()
{
	// Qt's database is built first, so that this thread is stopped before it goes.
	QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream"));
	stop_service_threads_before_objects_built_so_far();
	std::unique_lock<std::mutex> lock(fLock);
	fReady = true;
	fChanged.notify_all();
	while (true) {
		fChanged.wait(lock, [this] { return !fQueue.empty() || fStopping; });
		if (fStopping)
			return;
		Request* request = fQueue.front();
		fQueue.pop_front();
		lock.unlock();
		std::vector<std::string> names = ask_qt(request->data, request->size);
		lock.lock();
		request->names = std::move(names);
		request->done = true;
		fChanged.notify_all();
	}
}

} // namespace

std::vector<std::string>
sniff_type_names(const void* data, size_t size)
{
	if (data == nullptr || size == 0)
		return {};
	// Never destroyed: its thread is stopped at the exit, and callers after that get nothing.
	static Sniffer& sSniffer = *new Sniffer;
	return sSniffer.Sniff(data, size);
}

} // namespace BPrivate
