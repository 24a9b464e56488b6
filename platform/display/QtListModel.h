#ifndef _QT_LIST_MODEL_H
#define _QT_LIST_MODEL_H

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QString>

#include <SupportDefs.h>

class BListView;

namespace BPrivate {

// The rows of a BListView for a QListView: a copy of their texts taken under the window's
// lock, so Qt can paint and scroll any number of rows without touching the model. Every
// row is as wide as the widest text, so Qt draws whole texts and scrolls sideways.
class QtListModel : public QAbstractListModel
{
public:
	QtListModel(QObject* parent);

	// Takes the rows' texts and height when the rows changed since the last call; the
	// window is locked. True when Qt must lay the rows out again (rows came or went, or
	// the widest row changed).
	bool Update(BListView* list, const QFontMetrics& metrics);
	int RowWidth() const { return fRowWidth; }

	virtual int rowCount(const QModelIndex& parent = QModelIndex()) const override;
	virtual QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
	bool _Resize(int count);
	void _CopyTexts(BListView* list, int old, const QFontMetrics& metrics);
	int _Widest(const QFontMetrics& metrics) const;

	// The texts as the items hold them, to find the rows that changed without converting
	// every row at every sync.
	std::vector<std::string> fItemTexts;
	std::vector<QString> fTexts;
	int fRowHeight;
	int fRowWidth;
	uint32 fItemsChangeCount;
	bool fCopied;
};

} // namespace BPrivate

#endif // _QT_LIST_MODEL_H
