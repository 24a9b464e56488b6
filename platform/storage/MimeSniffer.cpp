#include "MimeSniffer.h"

#include <string.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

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
// thread ends, racing the process's own exit. So one thread that never ends asks Qt on
// behalf of every other.
class Sniffer
{
public:
	std::vector<std::string> Sniff(const void* data, size_t size);

private:
	struct Request
	{
		const void* data;
		size_t size;
		std::vector<std::string> names;
		bool done = false;
	};

	void _Serve();

	std::mutex fLock;
	std::condition_variable fChanged;
	std::deque<Request*> fQueue;
	bool fStarted = false;
};

std::vector<std::string>
Sniffer::Sniff(const void* data, size_t size)
{
	Request request;
	request.data = data;
	request.size = size;
	std::unique_lock<std::mutex> lock(fLock);
	if (!fStarted) {
		std::thread(&Sniffer::_Serve, this).detach();
		fStarted = true;
	}
	fQueue.push_back(&request);
	fChanged.notify_all();
	fChanged.wait(lock, [&request] { return request.done; });
	return std::move(request.names);
}

void
Sniffer::_Serve()
{
	std::unique_lock<std::mutex> lock(fLock);
	while (true) {
		fChanged.wait(lock, [this] { return !fQueue.empty(); });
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
	// Never destroyed: its thread serves until the process ends.
	static Sniffer& sSniffer = *new Sniffer;
	return sSniffer.Sniff(data, size);
}

} // namespace BPrivate
