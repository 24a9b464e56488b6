#ifndef _QT_LIST_MODEL_H
#define _QT_LIST_MODEL_H

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QString>

class BListView;

namespace BPrivate {

// The rows of a BListView for a QListView: a copy of their texts taken under the window's
// lock, so Qt can paint and scroll any number of rows without touching the model.
class QtListModel : public QAbstractListModel
{
public:
	QtListModel(QObject* parent);

	// Takes the rows' texts and height; the window is locked. True when rows came or went.
	bool Update(BListView* list);

	virtual int rowCount(const QModelIndex& parent = QModelIndex()) const override;
	virtual QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
	// The texts as the items hold them, to find the rows that changed without converting
	// every row at every sync.
	std::vector<std::string> fItemTexts;
	std::vector<QString> fTexts;
	int fRowHeight;
};

} // namespace BPrivate

#endif // _QT_LIST_MODEL_H
