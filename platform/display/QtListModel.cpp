#include "QtListModel.h"

#include <algorithm>

#include <QSize>

#include <ListItem.h>
#include <ListView.h>

namespace BPrivate {

// Room around a text in its row, as the item delegate draws it.
static const int kTextMargins = 8;
// A copy buffer larger than this is given back after each sync, not kept for the next.
static const size_t kKeptChangeBytes = 64 * 1024;

QtListModel::QtListModel(QObject* parent)
    : QAbstractListModel(parent), fCopied(false), fRowHeight(16), fRowWidth(1)
{
}

void
QtListModel::Take(BListView* list)
{
	fChange.taken = true;
	fChange.count = list->CountItems();
	if (fChange.count > 0)
		fChange.height = qMax(1, int(list->ItemAt(0)->Height()));
	int32 from, to;
	list->_TakeChangedRows(&from, &to);
	if (!fCopied) {
		fCopied = true;
		from = 0;
		to = fChange.count - 1;
	}
	// Rows beyond the copy are new whatever the list says.
	from = std::min(from, int32(_Count()));
	if (fChange.count > _Count())
		to = fChange.count - 1;
	fChange.from = from;
	fChange.bytes.clear();
	fChange.ends.clear();
	for (int32 row = from; row <= to; row++) {
		BStringItem* item = dynamic_cast<BStringItem*>(list->ItemAt(row));
		if (item != NULL && item->Text() != NULL)
			fChange.bytes += item->Text();
		fChange.ends.push_back(uint32(fChange.bytes.size()));
	}
}

bool
QtListModel::Apply(const QFontMetrics& metrics)
{
	if (!fChange.taken)
		return false;
	fChange.taken = false;
	int old = _Count();
	int count = fChange.count;
	int oldWidth = fRowWidth;
	int oldHeight = fRowHeight;
	fRowHeight = fChange.height;
	int changed = int(fChange.ends.size());

	// Rows come and go at the end, so Qt keeps its scroll position and selection.
	if (count > old)
		beginInsertRows(QModelIndex(), old, count - 1);
	else if (count < old)
		beginRemoveRows(QModelIndex(), count, old - 1);
	_Splice(fChange);
	_Measure(fChange.from, fChange.from + changed - 1, metrics);
	if (count > old)
		endInsertRows();
	else if (count < old)
		endRemoveRows();

	int lastChanged = std::min(fChange.from + changed, std::min(old, count)) - 1;
	if (fChange.from <= lastChanged)
		emit dataChanged(index(fChange.from), index(lastChanged));
	if (fChange.bytes.capacity() > kKeptChangeBytes) {
		fChange.bytes = std::string();
		fChange.ends = std::vector<uint32>();
	}
	return count != old || fRowWidth != oldWidth || fRowHeight != oldHeight;
}

// The rows after the changed ones keep their texts; their ends move by the size change.
void
QtListModel::_Splice(const Change& change)
{
	int count = change.count;
	int tail = change.from + int(change.ends.size());
	uint32 head = _Start(change.from);
	uint32 tailStart = tail < count ? _Start(tail) : uint32(fBytes.size());
	uint32 tailEnd = tail < count ? fEnds[count - 1] : tailStart;
	fBytes.replace(head, tailStart - head, change.bytes);
	fBytes.resize(head + change.bytes.size() + (tailEnd - tailStart));
	int64 moved = int64(head + change.bytes.size()) - int64(tailStart);
	for (int row = tail; row < count; row++)
		fEnds[row] = uint32(fEnds[row] + moved);
	fEnds.resize(count);
	fWidths.resize(count);
	for (size_t i = 0; i < change.ends.size(); i++)
		fEnds[change.from + i] = head + change.ends[i];
	if (fBytes.capacity() > 2 * fBytes.size() + kKeptChangeBytes)
		fBytes.shrink_to_fit();
}

void
QtListModel::_Measure(int from, int to, const QFontMetrics& metrics)
{
	for (int row = from; row <= to; row++) {
		QString text = QString::fromUtf8(fBytes.data() + _Start(row), fEnds[row] - _Start(row));
		fWidths[row] = uint16(std::min(metrics.horizontalAdvance(text) + kTextMargins, 0xffff));
	}
	// Rows that went or changed may have been the widest.
	fRowWidth =
	    fWidths.empty() ? 1 : qMax(1, int(*std::max_element(fWidths.begin(), fWidths.end())));
}

int
QtListModel::rowCount(const QModelIndex& parent) const
{
	return parent.isValid() ? 0 : _Count();
}

QVariant
QtListModel::data(const QModelIndex& index, int role) const
{
	if (!index.isValid() || index.row() >= _Count())
		return QVariant();
	switch (role) {
		case Qt::DisplayRole: {
			int row = index.row();
			return QString::fromUtf8(fBytes.data() + _Start(row), fEnds[row] - _Start(row));
		}
		case Qt::SizeHintRole:
			return QSize(fRowWidth, fRowHeight);
		default:
			return QVariant();
	}
}

} // namespace BPrivate
