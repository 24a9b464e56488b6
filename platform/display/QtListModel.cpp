/*
 * Copies the texts of a list's rows and serves them to Qt together with one common row size.
 * Update is the way in: it compares change counts, resizes both text vectors, copies the texts
 * that differ and works out the row width. The rowCount and data methods answer from those copies
 * alone. The two vectors always have the same length, so one row number fits both.
 */
#include "QtListModel.h"

#include <QSize>

#include <ListItem.h>
#include <ListView.h>

namespace BPrivate {

// Room around a text in its row, as the item delegate draws it.
static const int kTextMargins = 8;

QtListModel::QtListModel(QObject* parent)
    : QAbstractListModel(parent), fRowHeight(16), fRowWidth(1), fItemsChangeCount(0), fCopied(false)
{
}

bool
QtListModel::Update(BListView* list, const QFontMetrics& metrics)
{
	// The fCopied flag lets the first call through even when the list's change count equals the
	// initial 0.
	if (fCopied && list->_ItemsChangeCount() == fItemsChangeCount)
		return false;
	fCopied = true;
	fItemsChangeCount = list->_ItemsChangeCount();

	int count = list->CountItems();
	int old = int(fTexts.size());
	// The first row's height stands for all rows; an empty list keeps the last height.
	if (count > 0)
		fRowHeight = qMax(1, int(list->ItemAt(0)->Height()));
	int oldWidth = fRowWidth;
	bool rowsChanged = _Resize(count);
	_CopyTexts(list, old, metrics);
	// Rows that went may have been the widest.
	if (count < old)
		fRowWidth = _Widest(metrics);
	return rowsChanged || fRowWidth != oldWidth;
}

// Rows come and go at the end, so Qt keeps its scroll position and selection.
bool
QtListModel::_Resize(int count)
{
	int old = int(fTexts.size());
	if (count > old) {
		// Qt takes the last row inclusively: growing from 3 to 5 rows announces rows 3 to 4.
		beginInsertRows(QModelIndex(), old, count - 1);
		fTexts.resize(count);
		fItemTexts.resize(count);
		endInsertRows();
	} else if (count < old) {
		beginRemoveRows(QModelIndex(), count, old - 1);
		fTexts.resize(count);
		fItemTexts.resize(count);
		endRemoveRows();
	}
	return count != old;
}

void
QtListModel::_CopyTexts(BListView* list, int old, const QFontMetrics& metrics)
{
	int count = int(fTexts.size());
	int firstChanged = count;
	int lastChanged = -1;
	for (int row = 0; row < count; row++) {
		BStringItem* item = dynamic_cast<BStringItem*>(list->ItemAt(row));
		const char* text = item != NULL && item->Text() != NULL ? item->Text() : "";
		// A new row must pass even when its text is empty, as its fresh copy is empty too and
		// would look unchanged.
		if (row < old && fItemTexts[row] == text)
			continue;
		fItemTexts[row] = text;
		fTexts[row] = QString::fromUtf8(text);
		fRowWidth = qMax(fRowWidth, metrics.horizontalAdvance(fTexts[row]) + kTextMargins);
		firstChanged = qMin(firstChanged, row);
		lastChanged = row;
	}
	// One signal spans all changes: if rows 2 and 7 differ, it covers 2 to 7. With no change,
	// first is count and last is -1, so nothing is sent.
	if (firstChanged <= lastChanged)
		emit dataChanged(index(firstChanged), index(lastChanged));
}

int
QtListModel::_Widest(const QFontMetrics& metrics) const
{
	int widest = 1;
	for (const QString& text : fTexts)
		widest = qMax(widest, metrics.horizontalAdvance(text) + kTextMargins);
	return widest;
}

int
QtListModel::rowCount(const QModelIndex& parent) const
{
	// A valid parent is a row, and rows of a flat list have no children.
	return parent.isValid() ? 0 : int(fTexts.size());
}

QVariant
QtListModel::data(const QModelIndex& index, int role) const
{
	if (!index.isValid() || index.row() >= int(fTexts.size()))
		return QVariant();
	switch (role) {
		case Qt::DisplayRole:
			return fTexts[index.row()];
		case Qt::SizeHintRole:
			return QSize(fRowWidth, fRowHeight);
		default:
			return QVariant();
	}
}

} // namespace BPrivate
