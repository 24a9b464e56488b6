#include "QtListModel.h"

#include <algorithm>

#include <QSize>

#include <ListItem.h>
#include <ListView.h>

namespace BPrivate {

// Room around a text in its row, as the item delegate draws it.
static const int kTextMargins = 8;

static const char*
text_of(BListView* list, int32 row)
{
	BStringItem* item = dynamic_cast<BStringItem*>(list->ItemAt(row));
	return item != NULL && item->Text() != NULL ? item->Text() : "";
}

QtListModel::QtListModel(QObject* parent)
    : QAbstractListModel(parent), fShown(0), fTakenHeight(16), fTaken(false), fCopied(false),
      fRowHeight(16), fRowWidth(1), fAdvanceMetrics(QFont())
{
	std::fill(std::begin(fAdvances), std::end(fAdvances), -1);
}

void
QtListModel::Take(BListView* list)
{
	int32 count = list->CountItems();
	if (count > 0)
		fTakenHeight = qMax(1, int(list->ItemAt(0)->Height()));
	int32 from, to;
	list->_TakeChangedRows(&from, &to);
	if (!fCopied) {
		fCopied = true;
		from = 0;
		to = count - 1;
	}
	// Rows beyond the copy are new whatever the list says.
	from = std::min(from, int32(_Stored()));
	if (count != _Stored())
		to = count - 1;
	_CopyRows(list, from, to, count);
	fChanged.Copied(fTaken, from, to, count);
	fTaken = true;
}

// Rows after the copied ones keep their texts; only their ends move.
void
QtListModel::_CopyRows(BListView* list, int32 from, int32 to, int32 count)
{
	uint32 head = _Start(from);
	if (to >= count - 1) {
		fBytes.resize(head);
		fEnds.resize(from);
		for (int32 row = from; row < count; row++) {
			fBytes += text_of(list, row);
			fEnds.push_back(uint32(fBytes.size()));
		}
		return;
	}
	if (from > to)
		return;
	std::string texts;
	std::vector<uint32> ends;
	for (int32 row = from; row <= to; row++) {
		texts += text_of(list, row);
		ends.push_back(head + uint32(texts.size()));
	}
	uint32 tailStart = fEnds[to];
	fBytes.replace(head, tailStart - head, texts);
	int64 moved = int64(head + texts.size()) - int64(tailStart);
	for (int32 row = to + 1; row < count; row++)
		fEnds[row] = uint32(fEnds[row] + moved);
	std::copy(ends.begin(), ends.end(), fEnds.begin() + from);
}

bool
QtListModel::Apply(const QFontMetrics& metrics)
{
	if (!fTaken)
		return false;
	fTaken = false;
	int old = fShown;
	int count = _Stored();
	int oldWidth = fRowWidth;
	int oldHeight = fRowHeight;
	fRowHeight = fTakenHeight;
	_Measure(metrics, old);

	// Rows come and go at the end, so Qt keeps its scroll position and selection.
	if (count > old) {
		beginInsertRows(QModelIndex(), old, count - 1);
		fShown = count;
		endInsertRows();
	} else if (count < old) {
		beginRemoveRows(QModelIndex(), count, old - 1);
		fShown = count;
		endRemoveRows();
	}
	int lastChanged = std::min(fChanged.To(), std::min(old, count) - 1);
	if (fChanged.From() <= lastChanged)
		emit dataChanged(index(fChanged.From()), index(lastChanged));
	return count != old || fRowWidth != oldWidth || fRowHeight != oldHeight;
}

// Rows as wide as the widest text. New and changed rows can only widen them; when rows went,
// every row changed or the font did, the widest is found again.
void
QtListModel::_Measure(const QFontMetrics& metrics, int old)
{
	int count = _Stored();
	int from = fChanged.From();
	int to = fChanged.To();
	if (metrics != fAdvanceMetrics || count < old || (from == 0 && to >= count - 1)) {
		fAdvanceMetrics = metrics;
		std::fill(std::begin(fAdvances), std::end(fAdvances), -1);
		fRowWidth = 1;
		from = 0;
		to = count - 1;
	}
	for (int row = from; row <= to; row++)
		fRowWidth = std::max(fRowWidth, std::min(_Width(row, metrics) + kTextMargins, 0xffff));
}

// A sorted list of 100,000 names is measured again at once: ASCII texts are summed from
// the characters' advances (what kerning changes is within the row's margins), others
// are measured whole.
int
QtListModel::_Width(int row, const QFontMetrics& metrics)
{
	int width = 0;
	for (uint32 i = _Start(row); i < fEnds[row]; i++) {
		unsigned char byte = fBytes[i];
		if (byte >= 0x80)
			return metrics.horizontalAdvance(_Text(row));
		if (fAdvances[byte] < 0)
			fAdvances[byte] = metrics.horizontalAdvance(QChar(byte));
		width += fAdvances[byte];
	}
	return width;
}

QString
QtListModel::_Text(int row) const
{
	return QString::fromUtf8(fBytes.data() + _Start(row), fEnds[row] - _Start(row));
}

int
QtListModel::rowCount(const QModelIndex& parent) const
{
	return parent.isValid() ? 0 : fShown;
}

QVariant
QtListModel::data(const QModelIndex& index, int role) const
{
	// A row Qt still shows may be gone from the copy until Apply() tells Qt so.
	if (!index.isValid() || index.row() >= fShown || index.row() >= _Stored())
		return QVariant();
	switch (role) {
		case Qt::DisplayRole:
			return _Text(index.row());
		case Qt::SizeHintRole:
			return QSize(fRowWidth, fRowHeight);
		default:
			return QVariant();
	}
}

} // namespace BPrivate
