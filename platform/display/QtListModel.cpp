#include "QtListModel.h"

#include <QSize>

#include <ListItem.h>
#include <ListView.h>

namespace BPrivate {

QtListModel::QtListModel(QObject* parent) : QAbstractListModel(parent), fRowHeight(16)
{
}

bool
QtListModel::Update(BListView* list)
{
	int count = list->CountItems();
	int old = int(fTexts.size());
	if (count > 0)
		fRowHeight = qMax(1, int(list->ItemAt(0)->Height()));

	// Rows come and go at the end, so Qt keeps its scroll position and selection.
	if (count > old) {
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
	int firstChanged = count;
	int lastChanged = -1;
	for (int row = 0; row < count; row++) {
		BStringItem* item = dynamic_cast<BStringItem*>(list->ItemAt(row));
		const char* text = item != NULL && item->Text() != NULL ? item->Text() : "";
		if (row < old && fItemTexts[row] == text)
			continue;
		fItemTexts[row] = text;
		fTexts[row] = QString::fromUtf8(text);
		firstChanged = qMin(firstChanged, row);
		lastChanged = row;
	}
	if (firstChanged <= lastChanged)
		emit dataChanged(index(firstChanged), index(lastChanged));
	return count != old;
}

int
QtListModel::rowCount(const QModelIndex& parent) const
{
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
			return QSize(1, fRowHeight);
		default:
			return QVariant();
	}
}

} // namespace BPrivate
