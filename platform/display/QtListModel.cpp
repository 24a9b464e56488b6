#include "QtListModel.h"

#include <QSize>

#include <ListItem.h>
#include <ListView.h>

#include "QtConvert.h"

namespace BPrivate {

QtListModel::QtListModel(QObject* parent) : QAbstractListModel(parent), fRowHeight(16)
{
}

void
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
		endInsertRows();
	} else if (count < old) {
		beginRemoveRows(QModelIndex(), count, old - 1);
		fTexts.resize(count);
		endRemoveRows();
	}
	for (int row = 0; row < count; row++) {
		BStringItem* item = dynamic_cast<BStringItem*>(list->ItemAt(row));
		fTexts[row] = item != NULL ? to_qstring(item->Text()) : QString();
	}
	if (count > 0)
		emit dataChanged(index(0), index(count - 1));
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
